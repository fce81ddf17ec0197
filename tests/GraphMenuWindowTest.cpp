// The graph's context menu as the user meets it: opened by a click, shown in its own window and
// answered by the keyboard. Menu windows need a display (the test command starts Xvfb); without
// one these tests are skipped.

#include "GraphTestSupport.h"

namespace
{
    using namespace graphtest;

    class GraphMenuWindow : public GraphFixture
    {
    protected:
        void SetUp() override
        {
            if (! test::hasDisplay())
                GTEST_SKIP() << "menu windows need a display";

            GraphFixture::SetUp();
        }

        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            runMessageLoop();
        }

        static void runMessageLoop() { juce::MessageManager::getInstance()->runDispatchLoopUntil (100); }

        /** The menu window waiting for a choice, if one is open. (Looked at before the message loop
            runs again: a menu of a process without the keyboard focus, as a test running beside
            others may be, soon closes itself.) */
        static juce::Component* openMenu()
        {
            auto& modal = *juce::ModalComponentManager::getInstance();
            return modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
        }

        /** Moves the highlight down the menu by some items (separators are skipped) and picks it. */
        static void chooseWithKeys (juce::Component& menu, int steps)
        {
            for (int i = 0; i < steps; ++i)
                menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));

            menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            runMessageLoop();
        }
    };

    TEST_F (GraphMenuWindow, RightClickOnANodeSelectsItAndItsMenuDeletesIt)
    {
        setBand (0, test::makeBand (test::Type::Bell, 300.0f, 3.0f, 1.0f));
        setBand (1, test::makeBand (test::Type::Bell, 3000.0f, -3.0f, 1.0f));
        auto& v = openView();
        ASSERT_EQ (v.getSelectedBandIndex(), 0);

        press (nodeOf (1), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (v.getSelectedBandIndex(), 1) << "selected before the menu opens";
        EXPECT_EQ (Access::draggedBandIndex (graph()), -1);

        auto* menu = openMenu();
        ASSERT_NE (menu, nullptr);
        EXPECT_TRUE (menu->isShowing());
        EXPECT_EQ (menu->getNumChildComponents(), 5) << "Add Band, a separator, Delete Band, Set Static, Set Dynamic";

        chooseWithKeys (*menu, 2);
        EXPECT_FALSE (processor.isBandActive (1));
        EXPECT_EQ (v.getSelectedBandIndex(), 0);
        EXPECT_EQ (processor.getUndoDescription(), "Delete Band");
    }

    TEST_F (GraphMenuWindow, CtrlWithTheLeftButtonOpensTheMenuAndKeepsTheSelection)
    {
        setBand (0, test::makeBand (test::Type::Bell, 300.0f, 3.0f, 1.0f));
        auto& v = openView();

        press (emptySpot(), withLeftButton (juce::ModifierKeys::ctrlModifier));

        auto* menu = openMenu();
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (menu->getNumChildComponents(), 1) << "only the Add Band sub-menu";
        EXPECT_EQ (v.getSelectedBandIndex(), 0);
        EXPECT_EQ (Access::draggedBandIndex (graph()), -1);
    }

    TEST_F (GraphMenuWindow, ChoiceMadeAfterTheEditorClosedChangesNothing)
    {
        setBand (0, test::makeBand (test::Type::Bell, 300.0f, 3.0f, 1.0f));
        openView();
        press (nodeOf (0), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        ASSERT_NE (openMenu(), nullptr);

        view.reset();

        if (auto* menu = openMenu())
            chooseWithKeys (*menu, 2);

        EXPECT_TRUE (processor.isBandActive (0));
        EXPECT_FALSE (processor.canUndo());
    }
}
