// The switcher's applications row on the simulated desktop: usage learned from activations and
// saved at most once a minute, the tiles it makes, and opening a favourite window.
#include "ManagerFixture.h"
#include "core/SettingsKeys.h"

namespace corvane::testing {
namespace {

// Helpers for the applications row: installing without launching, reading the stored usage, and
// listing the ids of the tiles.
class ApplicationsRow : public ManagerFixture {
protected:
    void install(const std::string& id) { desktop.addInstalledApplication({.bundleIdentifier = id, .name = "App " + id}); }
    bool usageStored() const { return settings.value(std::string(SettingsKeys::frequentApplicationUsage)).has_value(); }
    std::int64_t storedCount(const std::string& id) const {
        // at() throws if the application or its count is missing from the stored usage.
        return settings.value(std::string(SettingsKeys::frequentApplicationUsage))->at(id).at("count").get<std::int64_t>();
    }
    std::vector<std::string> tileIDs() {
        std::vector<std::string> ids;
        for (const auto& tile : manager->frequentPreviewApplications()) ids.push_back(tile.id);
        return ids;
    }
};

TEST_F(ApplicationsRow, UsageIsSavedAtMostOnceAMinuteOrWithOtherSettings) {
    const auto editor = app("Editor", "org.example.editor");
    const auto viewer = app("Viewer", "org.example.viewer");
    const auto a = window(editor, "a");
    const auto photo = window(viewer, "photo");
    clock.advance(Seconds(1));  // the openings' own activations pass before Velmora listens
    start();
    EXPECT_FALSE(usageStored());
    desktop.userActivate(a);
    clock.advance(Seconds(1));
    ASSERT_TRUE(usageStored());
    EXPECT_EQ(storedCount("org.example.editor"), 1);

    // photo's first use, then editor's second, both within the minute after the first save.
    desktop.userActivate(photo);
    clock.advance(Seconds(1));
    desktop.userActivate(a);
    clock.advance(Seconds(30));
    EXPECT_EQ(storedCount("org.example.editor"), 1) << "not on every switch";
    // Changing the preview style stores settings, and the usage goes with them: editor's count
    // becomes 2.
    manager->setWindowPreviewStyle(WindowPreviewStyle::icons);
    EXPECT_EQ(storedCount("org.example.editor"), 2) << "with a save that happens anyway";

    desktop.userActivate(photo);
    clock.advance(Seconds(30));
    EXPECT_EQ(storedCount("org.example.viewer"), 1);
    desktop.userActivate(a);
    // Sixty-one seconds after the style change editor still reads 2, so nothing was saved on time
    // alone; the save comes with photo's next activation, which writes viewer's third use.
    clock.advance(Seconds(31));
    EXPECT_EQ(storedCount("org.example.editor"), 2);
    desktop.userActivate(photo);
    clock.advance(Seconds(1));
    EXPECT_EQ(storedCount("org.example.viewer"), 3) << "a minute after the last save";

    desktop.userActivate(a);
    clock.advance(Seconds(1));
    // Destroying the manager stores the fourth editor activation, made at 373.
    manager.reset();
    EXPECT_EQ(storedCount("org.example.editor"), 4) << "and before Velmora goes";
}

TEST_F(ApplicationsRow, FavouritesThenTheMostUsedInstalledApplicationsWithoutWindows) {
    const auto open = app("Open", "open");
    window(open, "w");
    install("open");
    // app4 is never installed, so its usage below points at nothing on the desktop.
    for (int i = 0; i < 11; ++i)
        if (i != 4) install("app" + std::to_string(i));
    nlohmann::json usage = nlohmann::json::object();
    // Counts run from 20 for app0 down to 10 for app10; open has 100 but also has a window.
    for (int i = 0; i < 11; ++i) usage["app" + std::to_string(i)] = {{"count", 20 - i}, {"lastUsed", 0}};
    usage["open"] = {{"count", 100}, {"lastUsed", 0}};
    settings.setValue(std::string(SettingsKeys::frequentApplicationUsage), usage);
    settings.setValue(std::string(SettingsKeys::previewFavoriteWindows),
                      nlohmann::json::parse(R"([{"applicationID":"gone","directoryPath":"/srv/a"}])"));
    start();
    // Open and uninstalled applications make room for the next ones, up to eight.
    EXPECT_EQ(tileIDs(), (std::vector<std::string>{"favorite:gone:/srv/a", "app0", "app1", "app2", "app3", "app5", "app6",
                                                   "app7", "app8"}));
    // The directory name is the last component of "/srv/a".
    EXPECT_EQ(manager->frequentPreviewApplications().front().directoryName, "a");
    settings.setValue(std::string(SettingsKeys::previewApplicationSettings),
                      nlohmann::json::parse(R"({"isEnabled":true,"source":"manual","pinnedIDs":["open","app9","gone"]})"));
    manager.reset();
    start();
    EXPECT_EQ(tileIDs(), (std::vector<std::string>{"favorite:gone:/srv/a", "open", "app9"}));
}

TEST_F(ApplicationsRow, OpensAFavouriteFolderWithItsApplication) {
    install("org.example.files");
    const auto folder = root / "my folder";
    std::filesystem::create_directories(folder);
    start();
    // The path with "." names the same folder as the next call, so these two count once; the
    // missing application and the missing folder are still kept, giving three items.
    manager->addFavoriteWindow("org.example.files", (root / "." / "my folder").string());
    manager->addFavoriteWindow("org.example.files", folder.string());
    manager->addFavoriteWindow("org.example.missing", folder.string());
    manager->addFavoriteWindow("org.example.files", (root / "gone").string());
    ASSERT_EQ(manager->favoriteWindows().items.size(), 3u);
    std::vector<std::string> failures;
    QObject::connect(manager.get(), &WindowManager::favoriteWindowFailed, [&](const std::string& m) { failures.push_back(m); });
    // Launching each favourite opens only the valid one; the other two report a failure through
    // the signal, in the order they were stored.
    for (const auto& favorite : manager->favoriteWindows().items) manager->launchPreviewApplication(favorite.id());
    EXPECT_EQ(desktop.foldersOpenedWith(),
              (std::vector<std::pair<std::string, std::string>>{{"org.example.files", folder.string()}}));
    EXPECT_EQ(failures, (std::vector<std::string>{"Application unavailable: org.example.missing",
                                                  "Directory unavailable: " + (root / "gone").string()}));
    EXPECT_EQ(manager->status(), failures.back());
    // Kept across a restart.
    manager.reset();
    start();
    EXPECT_EQ(manager->favoriteWindows().items.size(), 3u);
}

}  // namespace
}  // namespace corvane::testing
