#include "Screenshot.h"

#include "PluginEditor.h"

namespace
{
    using Processor = VornaEqualizerAudioProcessor;

    Processor::BandParameters band (Processor::BandType type, float frequency, float gain, float q,
                                    Processor::BandMode mode = Processor::BandMode::Static)
    {
        Processor::BandParameters parameters;
        parameters.active = true;
        parameters.type = type;
        parameters.frequency = frequency;
        parameters.gain = gain;
        parameters.q = q;
        parameters.mode = mode;
        return parameters;
    }

    /** Three bands, the middle one Dynamic, with noise played through them. */
    void setUpThreeBands (Processor& processor)
    {
        processor.setBandParametersDirect (0, band (Processor::BandType::LowShelf, 120.0f, 4.0f, 0.8f));
        processor.setBandParametersDirect (1, band (Processor::BandType::Bell, 1800.0f, 6.0f, 1.4f, Processor::BandMode::Dynamic));
        processor.setBandParametersDirect (2, band (Processor::BandType::HighPass, 40.0f, 0.0f, 0.7f));
        screenshot::playNoise (processor, 2.0);
    }

    juce::Image renderEditor (int width, int height, const std::function<void (Processor&)>& setUp)
    {
        Processor processor;
        setUp (processor);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        editor->setSize (width, height);
        return screenshot::paint (*editor);
    }
}

namespace screenshot
{
    void addViewScenes (ScreenshotScenes& scenes)
    {
        scenes.push_back ({ "editor-960x600-three-bands", [] { return renderEditor (960, 600, setUpThreeBands); } });
        scenes.push_back ({ "editor-960x600-new-instance", [] { return renderEditor (960, 600, [] (Processor&) {}); } });
    }
}
