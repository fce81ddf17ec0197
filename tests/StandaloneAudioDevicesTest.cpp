#include <gtest/gtest.h>

#include <juce_audio_devices/juce_audio_devices.h>

// The Standalone app offers the audio systems of the framework's device manager as the plug-in's
// shared code builds it. On Linux: ALSA first, so that with no JACK server running the app starts
// on ALSA, then JACK, for a JACK server or PipeWire's JACK.
TEST (StandaloneAudioDevices, OfferAlsaThenJackOnLinux)
{
   #if JUCE_LINUX
    juce::AudioDeviceManager manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    manager.createAudioDeviceTypes (types);

    juce::StringArray names;

    for (const auto* type : types)
        names.add (type->getTypeName());

    EXPECT_EQ (names.joinIntoString (", ").toStdString(), "ALSA, JACK");
   #else
    GTEST_SKIP() << "the audio systems are Linux's";
   #endif
}
