// Popup menus drawn with a look that goes away: the view closes the menus drawn with its own look
// when it is destroyed, and leaves menus drawn with any other look open. Needs a display.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "ui/ModalWindowDismissal.h"

namespace
{
    using Access = VornaEqualizerGUITestAccess;

    /** The open menu windows drawn with a look (the framework's menus are modal while open). */
    int countOpenMenusDrawnWith (const juce::LookAndFeel& look)
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        int count = 0;

        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* component = modal.getModalComponent (i))
                if (component->isVisible() && &component->getLookAndFeel() == &look)
                    ++count;

        return count;
    }

    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Shows a menu with a sub-menu, drawn with a look, as the graph shows its menu (the sub-menu
        window takes the look from its parent window); its result goes to `result`. */
    void showMenu (juce::LookAndFeel& look, std::shared_ptr<int> result)
    {
        juce::PopupMenu subMenu;
        subMenu.addItem (1001, "Add Bell");

        juce::PopupMenu menu;
        menu.addSubMenu ("Add Band", subMenu);
        menu.addItem (1101, "Delete Band");
        menu.setLookAndFeel (&look);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 200, 200, 1, 1 }),
                            [result] (int chosen) { *result = chosen; });
    }

    struct MenuFixture : ::testing::Test
    {
        void SetUp() override
        {
            if (! test::hasDisplay())
                GTEST_SKIP() << "needs a display";
        }
    };

    TEST_F (MenuFixture, DestroyingTheViewClosesItsMenusOnly)
    {
        juce::LookAndFeel_V4 otherLook;
        auto otherResult = std::make_shared<int> (-1);
        showMenu (otherLook, otherResult);

        test::Processor processor;
        auto view = std::make_unique<VornaEqualizerGUI> (processor);
        view->setBounds (0, 0, 960, 546);
        auto& viewLook = Access::dropdownLook (*view);
        auto viewResult = std::make_shared<int> (-1);
        showMenu (viewLook, viewResult);
        pumpMessages (50);

        ASSERT_EQ (countOpenMenusDrawnWith (viewLook), 1);
        ASSERT_EQ (countOpenMenusDrawnWith (otherLook), 1);

        view.reset();

        // Right after: the view's menu is gone, the other one is untouched. (Later, with no window
        // manager to give focus back, the framework may close the other menu by itself.)
        EXPECT_EQ (countOpenMenusDrawnWith (otherLook), 1) << "another owner's menu stays open";
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

        pumpMessages (50);
        EXPECT_EQ (*viewResult, 0) << "the view's menu reports a dismissal";

        dismissPopupMenusDrawnWith (otherLook);
        pumpMessages (50);
        EXPECT_EQ (*otherResult, 0);
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }

    TEST_F (MenuFixture, NothingOpenNothingClosed)
    {
        juce::LookAndFeel_V4 look;
        EXPECT_EQ (dismissPopupMenusDrawnWith (look), 0);
    }
}
