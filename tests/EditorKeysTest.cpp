// The editor's keys typed with the real keyboard while the editor sits in a host's window, as hosts
// embed it: the editor's window is a child of an X window that is not its own. The host takes the
// display's input focus back to its own window after each dialog and menu, or even at once each
// time it moves into the editor's window. Key events go through the X server, and from the
// editor's window to whichever component the framework has given the keyboard. These tests need
// the display to themselves.

#include <functional>

#include "FrameTestSupport.h"
#include "HostWindow.h"
#include "RealInput.h"

/** Names the host's focus policy in the tests' names and messages. */
static void PrintTo (HostWindow::FocusPolicy policy, std::ostream* stream)
{
    *stream << (policy == HostWindow::FocusPolicy::leavesFocus ? "ParentWindow" : "HostTakingFocusBack");
}

namespace
{
    using ViewAccess = VornaEqualizerGUITestAccess;
    using BarAccess = MenuBarTestAccess;
    using Editor = VornaEqualizerAudioProcessorEditor;

    juce::Point<int> screenCentreOf (const juce::Component& component)
    {
        return component.getScreenBounds().getCentre();
    }

    void clickAt (juce::Point<int> screenPoint, unsigned int button = 1)
    {
        realInput::clickAt (screenPoint.x, screenPoint.y, button);
    }

    void moveTo (juce::Point<int> screenPoint)
    {
        realInput::moveTo (screenPoint.x, screenPoint.y);
    }

    /** The open popup menu window (the framework's menus are modal while open), if any. */
    juce::Component* openMenu()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();

        for (int i = modal.getNumModalComponents(); --i >= 0;)
            if (auto* component = modal.getModalComponent (i); component != nullptr && test::currentDialog() != component)
                return component;

        return nullptr;
    }

    //==============================================================================
    class EditorInHostWindow;

    /** What the user does first in a fresh editor, before selecting a band and pressing a key. */
    struct FirstAction
    {
        const char* name;
        std::function<void (EditorInHostWindow&)> run;
    };

    void PrintTo (const FirstAction& action, std::ostream* stream) { *stream << action.name; }

    using FocusPolicy = HostWindow::FocusPolicy;

    std::string nameOf (FocusPolicy policy)
    {
        return ::testing::PrintToString (policy);
    }

    /** An editor in the framework's wrapper, in a host window of the policy the test gives. */
    class EditorInHostWindow : public ::testing::Test
    {
    public:
        virtual FocusPolicy focusPolicy() const = 0;

        void SetUp() override
        {
            if (! test::hasDisplay())
                GTEST_SKIP() << "needs a display";

            if (! realInput::isAvailable())
                GTEST_SKIP() << "needs the display's XTEST extension";

            test::setOnlyBands (processor, { test::makeBand (test::Type::Bell, 100.0f, 6.0f, 1.0f),
                                             test::makeBand (test::Type::Bell, 1000.0f, -6.0f, 1.0f),
                                             test::makeBand (test::Type::HighShelf, 8000.0f, 6.0f, 1.0f) });
            ASSERT_TRUE (processor.saveUserPreset ("Pad"));
            processor.setCurrentPresetInfo (PresettableProcessor::noPresetName, false, false);

            editor = std::make_unique<Editor> (processor);
            editor->setSize (1158, 724);

            // The framework's plug-in wrappers put the editor inside a component of theirs, which
            // becomes the window inside the host's.
            wrapper.setSize (editor->getWidth(), editor->getHeight());
            wrapper.addAndMakeVisible (*editor);
            host = std::make_unique<HostWindow> (wrapper.getWidth(), wrapper.getHeight(), focusPolicy());
            wrapper.setVisible (true);
            wrapper.addToDesktop (0, host->getHandle());
            ASSERT_TRUE (test::pumpUntil ([this] { return wrapper.isShowing(); }));

            hostTakesFocus();
        }

        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            editor.reset();
            wrapper.removeFromDesktop();
            host.reset();
            test::pumpUntil (test::noModalWindows);
        }

        MenuBar& bar() { return EditorTestAccess::menuBar (*editor); }
        VornaEqualizerGUI& view() { return EditorTestAccess::mainView (*editor); }

        /** The host takes the input focus back to its own window, as hosts do after a dialog or a
            menu of the plug-in's. */
        void hostTakesFocus()
        {
            host->takeFocus();
            test::pumpFor (100);
        }

        juce::Point<int> screenPointOfNode (int slot)
        {
            auto& graph = ViewAccess::graph (view());
            const auto node = nodePosition (ViewAccess::plotArea (graph), processor.getBandSnapshot (slot).parameters);
            return graph.localPointToGlobal (node).roundToInt();
        }

        juce::Point<int> screenPointOfEmptyGraphSpot()
        {
            auto& graph = ViewAccess::graph (view());
            const auto plot = ViewAccess::plotArea (graph);
            return graph.localPointToGlobal (juce::Point<float> (plot.left + 4.0f, plot.bottom() - 4.0f)).roundToInt();
        }

        /** Clicks a node, as a user selects a band, and presses a key; true when the band is gone. */
        bool clickNodeAndPress (int slot, const char* key)
        {
            clickAt (screenPointOfNode (slot));
            test::pumpFor (150);
            realInput::pressKey (key);
            return test::pumpUntil ([this, slot] { return ! processor.isBandActive (slot); }, 1000);
        }

        // The first actions

        juce::AlertWindow* waitForDialog()
        {
            test::pumpUntil ([] { return test::currentDialog() != nullptr; });
            test::pumpFor (150);
            return test::currentDialog();
        }

        void waitUntilNoModalWindows()
        {
            EXPECT_TRUE (test::pumpUntil (test::noModalWindows, 4000));
            test::pumpFor (100);
        }

        void openSaveDialogAndPress (const char* key)
        {
            clickAt (screenCentreOf (BarAccess::saveButton (bar())));
            ASSERT_NE (waitForDialog(), nullptr);
            realInput::pressKey (key);
        }

        /** Clicks the button of the notice that a save or rename announces itself with. */
        void confirmNotice()
        {
            test::pumpUntil ([] { return test::currentDialog() != nullptr
                                      && test::dialogButtonTexts (*test::currentDialog()).contains ("OK"); });
            auto* notice = waitForDialog();
            ASSERT_NE (notice, nullptr);
            clickAt (screenCentreOf (*test::dialogButtons (*notice).getFirst()));
        }

        /** Opens a popup menu with a click and closes it with the real Escape key while the pointer
            rests on the menu, as a user reads it. */
        void openMenuAndEscape (juce::Point<int> where, unsigned int button = 1)
        {
            ASSERT_TRUE (openMenuThatStaysOpen (where, button));
            EXPECT_FALSE (host->canGrabKeyboard()) << "the open menu does not hold the keyboard";
            realInput::pressKey ("Escape");
            EXPECT_TRUE (test::pumpUntil ([] { return openMenu() == nullptr; }, 1000)) << "Escape left the menu open";
            EXPECT_TRUE (test::pumpUntil ([this] { return host->canGrabKeyboard(); }, 1000)) << "the closed menu kept the keyboard";
        }

        /** The framework closes its menus when its windows lose the input focus: a host that takes
            the focus back at once may do so before the menu's first look or just after it. Only a
            menu that stayed open shows where Escape goes. */
        bool openMenuThatStaysOpen (juce::Point<int> where, unsigned int button)
        {
            for (int attempt = 0; attempt < 5; ++attempt)
            {
                clickAt (where, button);

                if (! test::pumpUntil ([] { return openMenu() != nullptr && openMenu()->isShowing(); }))
                    continue;

                moveTo (screenCentreOf (*openMenu()));
                test::pumpFor (150);

                if (openMenu() != nullptr)
                    return true;
            }

            return false;
        }

        test::TemporaryHome home;
        test::Processor processor;
        juce::Component wrapper;
        std::unique_ptr<Editor> editor;
        std::unique_ptr<HostWindow> host;
    };

    const FirstAction firstActions[] {
        { "Nothing", [] (EditorInHostWindow&) {} },
        { "SaveDialogReturn", [] (EditorInHostWindow& t)
          {
              t.openSaveDialogAndPress ("Return");
              t.confirmNotice();
          } },
        { "SaveDialogEscape", [] (EditorInHostWindow& t) { t.openSaveDialogAndPress ("Escape"); } },
        { "RenameDialogEscape", [] (EditorInHostWindow& t)
          {
              // The rename dialog is chosen from the preset menu, which the preset button opened.
              t.openMenuAndEscape (screenCentreOf (BarAccess::presetButton (t.bar())));
              t.bar().showRenamePresetDialog ("Pad");
              ASSERT_NE (t.waitForDialog(), nullptr);
              realInput::pressKey ("Escape");
          } },
        { "PresetMenu", [] (EditorInHostWindow& t) { t.openMenuAndEscape (screenCentreOf (BarAccess::presetButton (t.bar()))); } },
        { "SettingsMenu", [] (EditorInHostWindow& t) { t.openMenuAndEscape (screenCentreOf (BarAccess::settingsButton (t.bar()))); } },
        { "GraphMenu", [] (EditorInHostWindow& t) { t.openMenuAndEscape (t.screenPointOfEmptyGraphSpot(), 3); } },
    };

    const auto hostPolicies = ::testing::Values (FocusPolicy::leavesFocus, FocusPolicy::takesFocusBack);

    //==============================================================================
    struct EditorKeys : EditorInHostWindow, ::testing::WithParamInterface<std::tuple<FocusPolicy, FirstAction>>
    {
        FocusPolicy focusPolicy() const override { return std::get<FocusPolicy> (GetParam()); }
    };

    TEST_P (EditorKeys, DeleteAndBackspaceDeleteTheClickedBandAfterwards)
    {
        std::get<FirstAction> (GetParam()).run (*this);
        waitUntilNoModalWindows();
        hostTakesFocus();

        EXPECT_TRUE (clickNodeAndPress (1, "Delete")) << "Delete did not delete the band";
        hostTakesFocus();
        EXPECT_TRUE (clickNodeAndPress (2, "BackSpace")) << "Backspace did not delete the band";
        EXPECT_TRUE (processor.isBandActive (0));
    }

    INSTANTIATE_TEST_SUITE_P (Hosts, EditorKeys, ::testing::Combine (hostPolicies, ::testing::ValuesIn (firstActions)),
                              [] (const auto& test)
                              {
                                  return nameOf (std::get<FocusPolicy> (test.param)) + "_" + std::get<FirstAction> (test.param).name;
                              });

    //==============================================================================
    struct EditorMenus : EditorInHostWindow, ::testing::WithParamInterface<FocusPolicy>
    {
        FocusPolicy focusPolicy() const override { return GetParam(); }
    };

    TEST_P (EditorMenus, ClosingTheEditorWithAMenuOpenFreesTheKeyboard)
    {
        ASSERT_TRUE (openMenuThatStaysOpen (screenCentreOf (BarAccess::presetButton (bar())), 1));
        EXPECT_FALSE (host->canGrabKeyboard());
        editor.reset();
        EXPECT_TRUE (test::pumpUntil ([this] { return host->canGrabKeyboard(); }, 1000));
    }

    INSTANTIATE_TEST_SUITE_P (Hosts, EditorMenus, hostPolicies, [] (const auto& test) { return nameOf (test.param); });
}
