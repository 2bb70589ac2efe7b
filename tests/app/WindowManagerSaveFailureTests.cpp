// A save that fails holds the status line over the operation's own texts until a save succeeds, and
// the next change saves again; nothing the user did is dropped from memory meanwhile.
#include <fstream>

#include "ManagerFixture.h"
#include "app/persistence/FileSettingsStore.h"
#include "app/persistence/GroupPersistence.h"
#include "core/RecentWindowOrder.h"

using namespace corvane;
using corvane::testing::ManagerFixture;
namespace fs = std::filesystem;

namespace {

class SaveFailures : public ManagerFixture {
protected:
    // A file where the folder's parent belongs fails every save into it until it is removed.
    void block(const fs::path& folder) {
        fs::create_directories(root);
        std::ofstream(folder.parent_path()) << "not a folder";
    }
    void unblock(const fs::path& folder) { fs::remove(folder.parent_path()); }
    bool showsFailure(const char* format) const {
        return manager->status().starts_with(L10n::text(format, {""}));
    }
};

TEST_F(SaveFailures, GroupsThatCouldNotBeSavedStayLiveAndAreSavedByTheNextChange) {
    const auto editor = app("Editor", "org.example.editor");
    const auto notes = window(editor, "notes", {100, 100, 800, 300});
    const auto todo = window(editor, "todo", {400, 300, 600, 500});
    block(*folders.data);
    start();
    manager->toggleSelection(listed(notes));
    manager->toggleSelection(listed(todo));
    ::testing::internal::CaptureStderr();
    manager->createGroup();
    clock.advance(Seconds(1));  // past the save and the activation check, which reports on the status line too
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(manager->groups().size(), 1u);
    EXPECT_TRUE(showsFailure("Could not save tab groups: %@")) << manager->status();

    unblock(*folders.data);
    manager->renameGroup(manager->groups().front()->id, "Work");
    EXPECT_TRUE(showsFailure("Could not save tab groups: %@")) << "not saved yet";
    clock.advance(Seconds(0.3));
    auto saved = GroupPersistence::load(*folders.data / "groups.json", std::nullopt);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].customName, "Work");
    manager->createGroup();
    EXPECT_EQ(manager->status(), L10n::text("Select at least two windows to create a tab group")) << "saved again, so no longer held";
}

TEST_F(SaveFailures, SettingsThatCouldNotBeSavedAreWrittenByTheNextChangeEvenToTheSameValue) {
    block(*folders.config);
    FileSettingsStore store(*folders.config / "settings.json");
    manager = std::make_unique<WindowManager>(desktop.platform(store, folders), &strips);
    ::testing::internal::CaptureStderr();
    manager->setWindowOrderMode(WindowOrderMode::recent);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(showsFailure("Could not save settings: %@")) << manager->status();
    EXPECT_EQ(manager->windowOrderMode(), WindowOrderMode::recent);

    // A recorded shortcut is not said to be saved when it was not.
    manager->beginRecordingGroupShortcut(GroupShortcutAction::nextTab);
    ::testing::internal::CaptureStderr();
    desktop.setModifierFlags(ModifierFlag::super | ModifierFlag::shift);
    clock.runPending();
    desktop.pressKey(40);
    clock.runPending();
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(showsFailure("Could not save settings: %@")) << manager->status();

    unblock(*folders.config);
    manager->setWindowOrderMode(WindowOrderMode::recent);
    EXPECT_EQ(FileSettingsStore(*folders.config / "settings.json").boolValue(std::string(RecentWindowOrder::enabledKey)), true);
    manager.reset();  // before the store it reads
}

}  // namespace
