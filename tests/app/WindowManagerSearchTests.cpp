// The quick window search on the simulated desktop: opening it over the windows in switcher
// order, closing it by the shortcut or a click elsewhere, and what the chosen window is made to
// do once the list it was chosen from is out of date.
#include "ManagerFixture.h"
#include "core/KeyCode.h"

namespace corvane::testing {
namespace {

class QuickSearch : public EditorAndViewer {
protected:
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (const auto& row : manager->windowSearch().view().rows) out.push_back(row.title + " | " + row.detail);
        return out;
    }
};

TEST_F(QuickSearch, ListsWindowsInSwitcherOrderAndClosesOnTheShortcutOrAClickElsewhere) {
    openWindows();
    start();
    auto g = makeGroup({a, b});
    manager->renameGroup(g->id, "Docs");
    desktop.userActivate(photo);
    clock.runPending();

    desktop.setModifierFlags(ModifierFlag::control | ModifierFlag::alt);
    desktop.pressKey(KeyCode::space);
    desktop.setModifierFlags(0);
    clock.runPending();
    ASSERT_TRUE(manager->windowSearch().isVisible());
    EXPECT_EQ(listed(), (std::vector<std::string>{"photo | Viewer", "a | Editor · Docs", "c | Editor", "b | Editor · Docs"}));
    EXPECT_FALSE(desktop.keyboardHeld()) << "the panel holds the keyboard itself";
    desktop.userClick({5, 5});
    clock.runPending();
    EXPECT_FALSE(manager->windowSearch().isVisible());

    manager->toggleWindowSearch();
    ASSERT_TRUE(manager->windowSearch().isVisible());
    manager->toggleWindowSearch();
    EXPECT_FALSE(manager->windowSearch().isVisible());
}

TEST_F(QuickSearch, ActionsCheckThatTheWindowAndTheGroupStillExist) {
    openWindows();
    start();
    auto g = makeGroup({a, b});
    const std::string photoID = id(photo), cID = id(c), bID = id(b);

    manager->performWindowSearchAction(photoID, {WindowSearchAction::Kind::join, g->id});
    EXPECT_EQ(titles(*g), (Titles{"a", "b", "photo"}));
    manager->performWindowSearchAction(bID, {WindowSearchAction::Kind::detach});
    EXPECT_EQ(titles(*g), (Titles{"a", "photo"}));
    manager->performWindowSearchAction(cID, {WindowSearchAction::Kind::join, Uuid::random()});
    EXPECT_EQ(manager->status(), "This group is no longer available");
    desktop.userClose(c);
    manager->performWindowSearchAction(cID, {WindowSearchAction::Kind::activate});
    EXPECT_EQ(manager->status(), "This window is no longer available");
    manager->performWindowSearchAction(bID, {WindowSearchAction::Kind::activate});
    clock.runPending();
    EXPECT_EQ(desktop.activeWindow(), std::optional(b));
}

}  // namespace
}  // namespace corvane::testing
