/*
 * Tests the saved-group file, the settings file, the migration from legacy files and the XDG
 * folder layout, each against real files under a temporary root. The group tests save and load
 * through GroupPersistence. They check that every field survives the round trip, that keys are
 * written sorted, that older and spoiled records are handled, and that an unreadable file is moved
 * aside before it is replaced. They also check that a failed save leaves the old file in place and
 * that legacy groups are copied only once. The settings tests cover writes that reach the disk at
 * once, typed reads that refuse mistyped values, and migration that never overrides a current
 * value. The folder test drives the path functions through a map of environment variables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

#include "PersistenceTestsSupport.h"
#include "app/persistence/ApplicationFolders.h"
#include "app/persistence/FileSettingsStore.h"
#include "app/persistence/GroupPersistence.h"
#include "app/persistence/LegacyDefaultsMigrator.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// Fields are given in order: window number, bundle, app name, then title. The app name is derived,
// so member(..., "Docs") gets "App Docs".
SavedWindowMember member(std::optional<std::uint32_t> number, std::string bundle, std::string title) {
    return {number, std::move(bundle), "App " + title, std::move(title)};
}

// Every optional field is set, so a round trip covers all of them. The id is random, so each call
// gives a distinct group; this is why two fullGroup() calls can stand for two different groups.
SavedTabGroup fullGroup() {
    SavedTabGroup g;
    g.id = Uuid::random();
    g.name = "Editors";
    g.customName = "Writing";
    g.members = {member(58720263, "org.gnome.TextEditor", "notes.txt"), member(std::nullopt, "firefox", "Docs")};
    g.selectedMember = g.members[1];
    g.automaticallyIncludesUngroupedWindows = true;
    g.automaticMembers = std::vector{g.members[0]};
    g.automaticRule = AutomaticGroupRule{AutomaticGroupRule::ApplicationScope::onlySelected, {"firefox", "code"}, "report 2024"};
    // Fractional values for x and height check that doubles are kept whole rather than truncated.
    g.x = 10.5;
    g.y = 40;
    g.width = 1200;
    g.height = 800.25;
    return g;
}

class SavedGroupsFile : public corvane::testing::TemporaryFolderTest {
protected:
    fs::path file() const { return root / "data" / "Velmora" / "groups.json"; }
    fs::path legacyFile() const { return root / "data" / "Corvane" / "groups.json"; }
};

// Holds only the required keys plus one unknown key, which the loader must skip (the next test
// expects this record to decode).
const char* minimalRecord = R"({"id": "e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "name": "Terminals",
    "members": [{"bundleIdentifier": "org.gnome.Terminal", "appName": "Terminal", "title": "~"}],
    "x": 0, "y": 30, "width": 800, "height": 600, "futureKey": [1, 2]})";

}  // namespace

// Saves one group with every field set and one with only an id and a name.
TEST_F(SavedGroupsFile, RoundTripsEveryFieldInFileOrderWithSortedKeys) {
    SavedTabGroup bare;
    bare.id = Uuid::random();
    bare.name = "Bare";
    std::vector groups{fullGroup(), bare};
    ASSERT_TRUE(GroupPersistence::save(groups, file()));
    EXPECT_EQ(GroupPersistence::load(file(), legacyFile()), groups);

    auto text = readText(file());
    EXPECT_NE(text.find('\n'), std::string::npos) << "pretty-printed";
    // toString gives the upper-case form; a later test reads a lower-case id back in upper case.
    EXPECT_NE(text.find(groups[0].id.toString()), std::string::npos) << "canonical upper-case id";
    auto at = [&](const char* key) { return text.find(std::string("\"") + key + "\""); };
    // Each pair of keys must appear in alphabetical order in the text.
    EXPECT_LT(at("appName"), at("bundleIdentifier"));
    EXPECT_LT(at("automaticMembers"), at("automaticRule"));
    EXPECT_LT(at("height"), at("id"));
    EXPECT_LT(at("width"), at("x"));
}

TEST_F(SavedGroupsFile, OlderRecordsWithoutOptionalKeysDecode) {
    writeText(file(), std::string("[") + minimalRecord + "]");
    auto groups = GroupPersistence::load(file(), std::nullopt);
    ASSERT_EQ(groups.size(), 1u);
    const auto& g = groups[0];
    EXPECT_EQ(g.id.toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(g.customName, std::nullopt);
    EXPECT_EQ(g.selectedMember, std::nullopt);
    EXPECT_FALSE(g.collectsAutomatically());
    EXPECT_EQ(g.automaticMembers, std::nullopt);
    EXPECT_EQ(g.ruleOrDefault(), AutomaticGroupRule{});
    EXPECT_EQ(g.frame(), Rect(0, 30, 800, 600));
    ASSERT_EQ(g.members.size(), 1u);
    EXPECT_EQ(g.members[0].windowNumber, std::nullopt);
}

TEST_F(SavedGroupsFile, ABadRecordIsKeptAsItWasWhileTheOthersAreRead) {
    // Each case spoils the second of three records; the first and the third are sound.
    const auto third = fullGroup();
    // The spoilers are: a member with no title, a window number below 0, a window number of
    // 4294967296 (one past the 32-bit maximum), an unknown scope, a rule with no titleKeywords, a
    // non-string customName, a string width, an id that does not parse, and null members.
    for (std::string bad : {
             R"("members": [{"bundleIdentifier": "a", "appName": "A"}])",                       // member without title
             R"("members": [{"bundleIdentifier": "a", "appName": "A", "title": "t", "windowNumber": -1}])",
             R"("members": [{"bundleIdentifier": "a", "appName": "A", "title": "t", "windowNumber": 4294967296}])",
             R"("members": [], "automaticRule": {"applicationScope": "some", "applicationIDs": [], "titleKeywords": ""})",
             R"("members": [], "automaticRule": {"applicationScope": "all", "applicationIDs": []})",
             R"("members": [], "customName": 7)",
             R"("members": [], "width": "800")",
             R"("members": [], "id": "not-a-uuid")",
             R"("members": null)",
         }) {
        // The leading keys make the record complete, so each case is spoiled only by the fragment
        // appended to it.
        auto second = R"({"id": "0F0E3B0A-0000-4000-8000-000000000001", "name": "N", "x": 1, "y": 2, "width": 3,
            "height": 4, )" + bad + "}";
        // A later duplicate key wins in the parser, so "id" and "width" overrides take effect.
        writeText(file(), std::string("[") + minimalRecord + ",\n" + second + ",\n" + third.toJson().dump() + "]");
        ::testing::internal::CaptureStderr();
        std::vector<nlohmann::json> unreadable;
        auto groups = GroupPersistence::load(file(), std::nullopt, &unreadable);
        // The message on stderr counts the records that could not be read.
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Could not read 1 of the tab groups"), std::string::npos);
        ASSERT_EQ(groups.size(), 2u) << bad;
        EXPECT_EQ(groups[0].name, "Terminals");
        EXPECT_EQ(groups[1], third);
        // The unreadable list holds the spoiled record as raw JSON, equal to the text that was
        // written.
        ASSERT_EQ(unreadable, std::vector{nlohmann::json::parse(second)}) << bad;

        // Handing the unreadable records back to save writes them after the good groups. The file
        // could be parsed, so nothing is moved aside.
        EXPECT_TRUE(GroupPersistence::save(groups, file(), unreadable));
        EXPECT_TRUE(filesStartingWith(file().parent_path(), "groups.json.unreadable-").empty()) << "the file was understood";
        const auto written = nlohmann::json::parse(readText(file()));
        ASSERT_EQ(written.size(), 3u);
        EXPECT_EQ(written[2], nlohmann::json::parse(second)) << "written back as it was";
        // Reloading gives the same two groups, and the spoiled record is still skipped.
        EXPECT_EQ(GroupPersistence::load(file(), std::nullopt), groups);
    }
}

TEST_F(SavedGroupsFile, AnAbsentWindowNumberIsLeftOutAndReadsBackAbsent) {
    auto g = fullGroup();
    // A window number of 0 must be kept; only an absent number is left out.
    g.members = {member(std::nullopt, "firefox", "Docs"), member(0, "firefox", "Zero")};
    g.selectedMember.reset();
    g.automaticMembers = std::vector<SavedWindowMember>{};
    ASSERT_TRUE(GroupPersistence::save({g}, file()));
    auto text = readText(file());
    // find equals rfind only when there is one occurrence (or none, which the reload below rules
    // out).
    EXPECT_EQ(text.find("\"windowNumber\""), text.rfind("\"windowNumber\"")) << "only the member numbered 0 has one";
    auto loaded = GroupPersistence::load(file(), std::nullopt);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].members[0].windowNumber, std::nullopt);
    EXPECT_EQ(loaded[0].members[1].windowNumber, 0u);
}

TEST_F(SavedGroupsFile, AnUnreadableFileIsMovedAsideByteForByteBeforeTheNextSave) {
    // The text breaks off in the middle of a record, so it cannot be parsed.
    const std::string corrupt = "[{\"id\": \"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\", \"name\": \"Half-wri";
    writeText(file(), corrupt);
    ::testing::internal::CaptureStderr();
    // The load gives nothing, and it neither changes the file nor moves it.
    EXPECT_TRUE(GroupPersistence::load(file(), legacyFile()).empty());
    EXPECT_EQ(readText(file()), corrupt) << "loading leaves it alone";
    auto groups = std::vector{fullGroup()};
    // The save moves the corrupt file aside first and then writes the new one.
    EXPECT_TRUE(GroupPersistence::save(groups, file()));
    auto log = ::testing::internal::GetCapturedStderr();

    auto aside = filesStartingWith(file().parent_path(), "groups.json.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readText(aside[0]), corrupt);
    // The log names the path the corrupt file was moved to.
    EXPECT_NE(log.find(aside[0].string()), std::string::npos) << log;
    EXPECT_EQ(GroupPersistence::load(file(), std::nullopt), groups);

    // A sound file is simply replaced; nothing more is moved aside.
    EXPECT_TRUE(GroupPersistence::save({}, file()));
    // The file replaced just before was sound, so there is still only one file moved aside.
    EXPECT_EQ(filesStartingWith(file().parent_path(), "groups.json.unreadable-").size(), 1u);
}

TEST_F(SavedGroupsFile, SomethingElseStandingAtThePathCountsAsUnreadableNotAsMissing) {
    // A directory stands at the file's path. The legacy file holds a record, but the load must not
    // copy it over the directory.
    fs::create_directories(file() / "inside");
    writeText(legacyFile(), "[" + std::string(minimalRecord) + "]");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(GroupPersistence::load(file(), legacyFile()).empty()) << "no migration over an existing entry";
    EXPECT_TRUE(GroupPersistence::save({fullGroup()}, file()));
    ::testing::internal::GetCapturedStderr();
    auto aside = filesStartingWith(file().parent_path(), "groups.json.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    // The whole directory is moved aside, together with what is inside it.
    EXPECT_TRUE(fs::is_directory(aside[0] / "inside"));
}

TEST_F(SavedGroupsFile, AnUnreadableFileThatCannotBeMovedAsideIsNeverOverwritten) {
    // The aside name would exceed the longest file name the file system allows.
    auto longFile = root / (std::string(240, 'g') + ".json");
    writeText(longFile, "{ not a list");
    ::testing::internal::CaptureStderr();
    // Because the file cannot be moved aside, the save gives up, returns false and logs the
    // reason.
    EXPECT_FALSE(GroupPersistence::save({fullGroup()}, longFile));
    auto log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(readText(longFile), "{ not a list");
    EXPECT_EQ(log.rfind("Could not save tab groups: ", 0), 0u) << log;
}

TEST_F(SavedGroupsFile, SaveFailuresAreReportedAndLeaveTheFileAsItWas) {
    auto g = fullGroup();
    ASSERT_TRUE(GroupPersistence::save({g}, file()));
    auto before = readText(file());
    // A NaN width is expected to make this save fail.
    g.width = std::numeric_limits<double>::quiet_NaN();
    // A regular file stands where the folder would go, so the second save cannot create its
    // folder.
    writeText(root / "blocked", "a file where a folder belongs");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(GroupPersistence::save({g}, file()));
    EXPECT_FALSE(GroupPersistence::save({fullGroup()}, root / "blocked" / "groups.json"));
    auto log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(readText(file()), before);
    // Two failures give two log lines, and each line starts with the same prefix.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
    EXPECT_EQ(log.rfind("Could not save tab groups: ", 0), 0u) << log;
    EXPECT_NE(log.find("\nCould not save tab groups: "), std::string::npos) << log;
    // No entry starting with a dot may remain, either in the root or in the data folder.
    EXPECT_TRUE(filesStartingWith(root, ".").empty()) << "no temporary file left behind";
    EXPECT_EQ(filesStartingWith(file().parent_path(), ".").size(), 0u);
}

TEST_F(SavedGroupsFile, LegacyGroupsAreCopiedOnceAndTheLegacyFileIsLeftAlone) {
    auto legacy = std::vector{fullGroup()};
    // The legacy file is written by the same save, so it is in the current format.
    ASSERT_TRUE(GroupPersistence::save(legacy, legacyFile()));
    auto legacyBytes = readText(legacyFile());

    // No new file exists yet, so this first load reads the legacy file and writes the new one.
    EXPECT_EQ(GroupPersistence::load(file(), legacyFile()), legacy);
    EXPECT_EQ(GroupPersistence::load(file(), std::nullopt), legacy) << "the first start wrote the new file";
    EXPECT_EQ(readText(legacyFile()), legacyBytes);

    // A second start reads the new file only, even when the legacy file changed meanwhile.
    ASSERT_TRUE(GroupPersistence::save({fullGroup(), fullGroup()}, legacyFile()));
    // The new file now exists, so the legacy file is ignored and its two new groups are not read.
    EXPECT_EQ(GroupPersistence::load(file(), legacyFile()), legacy);
}

TEST_F(SavedGroupsFile, AnEmptyOrMissingLegacyListWritesNothing) {
    // With no files at all, with an empty legacy list, and with no new path, the load gives
    // nothing, and no new file is created.
    EXPECT_TRUE(GroupPersistence::load(file(), legacyFile()).empty());
    writeText(legacyFile(), "[]");
    EXPECT_TRUE(GroupPersistence::load(file(), legacyFile()).empty());
    EXPECT_TRUE(GroupPersistence::load(std::nullopt, legacyFile()).empty());
    EXPECT_FALSE(fs::exists(file()));
}

namespace {

class SettingsFile : public corvane::testing::TemporaryFolderTest {
protected:
    fs::path file() const { return root / "config" / "Velmora" / "settings.json"; }
    fs::path legacyFile() const { return root / "config" / "Corvane" / "settings.json"; }
};

}  // namespace

// The store goes out of scope here, so the reopened one can only see what reached the disk.
TEST_F(SettingsFile, EveryChangeIsOnDiskAndMistypedValuesReadAsAbsent) {
    {
        FileSettingsStore store(file());
        EXPECT_EQ(store.value("windowPreviewStyle"), std::nullopt);
        store.setValue("windowPreviewStyle", "icons");
        store.setValue("windowPreviewIconScale", 1.25);
        store.setValue("applicationPriorityOrder", nlohmann::json::array({"firefox", "code"}));
        store.setValue("recentWindowOrderEnabled", true);
        store.removeValue("recentWindowOrderEnabled");
    }
    FileSettingsStore reopened(file());
    EXPECT_EQ(reopened.stringValue("windowPreviewStyle"), "icons");
    EXPECT_EQ(reopened.doubleValue("windowPreviewIconScale"), 1.25);
    EXPECT_EQ(reopened.stringArrayValue("applicationPriorityOrder"), (std::vector<std::string>{"firefox", "code"}));
    EXPECT_EQ(reopened.value("recentWindowOrderEnabled"), std::nullopt);
    // A stored string read as a bool or as a double gives nullopt.
    EXPECT_EQ(reopened.boolValue("windowPreviewStyle"), std::nullopt);
    EXPECT_EQ(reopened.doubleValue("windowPreviewStyle"), std::nullopt);
}

TEST_F(SettingsFile, AnUnreadableSettingsFileIsMovedAsideBeforeTheFirstChange) {
    // The two cases are a truncated object and valid JSON that is an array rather than an object.
    for (std::string corrupt : {"{\"windowPreviewStyle\": \"icons\",", "[\"not\", \"an object\"]"}) {
        fs::remove_all(file().parent_path());
        writeText(file(), corrupt);
        ::testing::internal::CaptureStderr();
        FileSettingsStore store(file());
        EXPECT_EQ(store.value("windowPreviewStyle"), std::nullopt);
        EXPECT_EQ(readText(file()), corrupt) << "reading leaves it alone";
        // This first change moves the corrupt file aside and then writes a new file.
        store.setValue("confirmBeforeClosingGroupWindow", false);
        auto log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Could not read settings: "), std::string::npos) << log;

        auto aside = filesStartingWith(file().parent_path(), "settings.json.unreadable-");
        ASSERT_EQ(aside.size(), 1u) << corrupt;
        EXPECT_EQ(readText(aside[0]), corrupt);
        // The new file holds only the change just made.
        EXPECT_EQ(FileSettingsStore(file()).boolValue("confirmBeforeClosingGroupWindow"), false);
    }
}

TEST_F(SettingsFile, DefaultsMigrationKeepsCurrentValuesAndCopiesTheRestEveryStart) {
    // previewFavoriteWindows is stored as the string "[]", not as an array, and must be copied as
    // a string.
    writeText(legacyFile(), R"({"windowPreviewStyle": "titles", "applicationPriorityEnabled": false,
                                "previewFavoriteWindows": "[]"})");
    FileSettingsStore store(file());
    store.setValue("windowPreviewStyle", "icons");
    // Copies only the keys the store does not hold yet, so windowPreviewStyle keeps "icons".
    LegacyDefaultsMigrator::migrateIfNeeded(store, LegacyDefaultsMigrator::legacyDomain(legacyFile()));
    EXPECT_EQ(store.stringValue("windowPreviewStyle"), "icons");
    EXPECT_EQ(store.boolValue("applicationPriorityEnabled"), false);
    EXPECT_EQ(store.stringValue("previewFavoriteWindows"), "[]");
    // A fresh store reading the file sees the copied key, so migration writes straight to disk.
    EXPECT_EQ(FileSettingsStore(file()).boolValue("applicationPriorityEnabled"), false) << "written to disk";

    // Later starts never overwrite what changed under the new identity.
    store.setValue("applicationPriorityEnabled", true);
    // A second migration must not reset the key that was changed after the first.
    LegacyDefaultsMigrator::migrateIfNeeded(store, LegacyDefaultsMigrator::legacyDomain(legacyFile()));
    EXPECT_EQ(store.boolValue("applicationPriorityEnabled"), true);
}

TEST_F(SettingsFile, AMissingLegacyFileMigratesNothing) {
    // An absent legacy file gives no domain, and migrating with no domain writes nothing, so no
    // settings file appears.
    EXPECT_EQ(LegacyDefaultsMigrator::legacyDomain(legacyFile()), std::nullopt);
    FileSettingsStore store(file());
    LegacyDefaultsMigrator::migrateIfNeeded(store, std::nullopt);
    EXPECT_FALSE(fs::exists(file()));
}

// The cases are: HOME only gives the defaults under HOME; all XDG variables set are used as given;
// a relative or empty XDG value falls back to HOME; without HOME, only the state folder comes from
// its variable; a relative HOME gives nothing; an empty environment gives nothing.
TEST(ApplicationFolders, FollowTheXdgVariablesWithHomeDefaults) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        std::optional<fs::path> config, data, state;
    };
    for (const auto& c : std::vector<Case>{
             {{{"HOME", "/home/ada"}}, "/home/ada/.config/Velmora", "/home/ada/.local/share/Velmora",
              "/home/ada/.local/state/Velmora"},
             {{{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/d"}, {"XDG_STATE_HOME", "/s"}},
              "/cfg/Velmora", "/d/Velmora", "/s/Velmora"},
             {{{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", "relative/cfg"}, {"XDG_DATA_HOME", ""}},
              "/home/ada/.config/Velmora", "/home/ada/.local/share/Velmora", "/home/ada/.local/state/Velmora"},
             {{{"XDG_STATE_HOME", "/s"}}, std::nullopt, std::nullopt, "/s/Velmora"},
             {{{"HOME", "home/ada"}}, std::nullopt, std::nullopt, std::nullopt},
             {{}, std::nullopt, std::nullopt, std::nullopt},
         }) {
        // The lookup returns pointers into the case's map strings, which stay valid for the whole
        // iteration.
        const EnvironmentLookup getenv = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        auto folders = appFoldersFromEnvironment(getenv);
        EXPECT_EQ(folders.config, c.config);
        // The login item lives in the session's autostart folder, beside Velmora's own.
        EXPECT_EQ(autostartEntryFile(getenv),
                  c.config ? std::optional(c.config->parent_path() / "autostart/velmora.desktop") : std::nullopt);
        EXPECT_EQ(folders.data, c.data);
        EXPECT_EQ(folders.state, c.state);
        // The legacy folders sit beside the current ones in the same parent directory.
        EXPECT_EQ(folders.legacyConfig, c.config ? std::optional(c.config->parent_path() / "Corvane") : std::nullopt);
        EXPECT_EQ(folders.legacyData, c.data ? std::optional(c.data->parent_path() / "Corvane") : std::nullopt);
    }
    auto folders = appFoldersFromEnvironment([](const char* name) -> const char* {
        return std::string_view(name) == "HOME" ? "/home/ada" : nullptr;
    });
    EXPECT_EQ(settingsFile(folders), fs::path("/home/ada/.config/Velmora/settings.json"));
    EXPECT_EQ(legacySettingsFile(folders), fs::path("/home/ada/.config/Corvane/settings.json"));
    EXPECT_EQ(groupsFile(folders), fs::path("/home/ada/.local/share/Velmora/groups.json"));
    EXPECT_EQ(legacyGroupsFile(folders), fs::path("/home/ada/.local/share/Corvane/groups.json"));
    EXPECT_EQ(lastUpdateCheckFile(folders), fs::path("/home/ada/.local/state/Velmora/last-update-check"));
    // With no data folder, there is no groups file path.
    EXPECT_EQ(groupsFile(AppFolders{}), std::nullopt);
}
