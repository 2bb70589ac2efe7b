// Lasting files that are valid but hostile, or not files at all: none may crash or stall a start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

#include "PersistenceTestsSupport.h"
#include "app/persistence/FileSettingsStore.h"
#include "app/persistence/GroupPersistence.h"
#include "core/TextTrimming.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// Each test gets paths for the settings file, the groups file and a groups file in a legacy
// folder, all under the per-test root. The two text builders produce a valid document in which one
// unknown key, "futureKey", holds an arbitrary JSON value, so that value alone decides whether the
// file can be read.
class HostileFiles : public corvane::testing::TemporaryFolderTest {
protected:
    fs::path settings() const { return root / "config" / "Velmora" / "settings.json"; }
    fs::path groups() const { return root / "data" / "Velmora" / "groups.json"; }
    fs::path legacyGroups() const { return root / "data" / "Corvane" / "groups.json"; }

    // The value is spliced in raw, so it must itself be JSON for the whole text to parse.
    static std::string groupsText(const std::string& futureValue) {
        return R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Terminals", "members": [],
            "x": 0, "y": 30, "width": 800, "height": 600, "futureKey": )" + futureValue + "}]";
    }
    static std::string settingsText(const std::string& futureValue) {
        return R"({"windowPreviewStyle": "icons", "futureKey": )" + futureValue + "}";
    }
};

// Runs `read` on another thread. Whenever it waits for a writer on `fifo` past a bound it is released
// (opening the writing end and closing it gives the reader end of file), and then counts as stalled.
std::optional<bool> readWithoutStalling(const fs::path& fifo, const std::function<bool()>& read) {
    // std::launch::async forces a separate thread, so wait_for can time out even while `read` is
    // blocked inside an open of the FIFO.
    auto result = std::async(std::launch::async, read);
    bool stalled = false;
    // The first wait is 2000 ms and each later one is 100 ms. The loop only ends once `read` has
    // returned, and any timeout at all marks the call as stalled.
    for (auto bound = std::chrono::milliseconds(2000); result.wait_for(bound) != std::future_status::ready;
         bound = std::chrono::milliseconds(100)) {
        stalled = true;
        // A non-blocking open for writing fails on a FIFO that no reader has open yet, so this is
        // retried each round until the reader is blocked in its open. Opening and closing the
        // writing end then hands that reader end of file.
        if (int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); writer >= 0) ::close(writer);
    }
    // get() runs even after a stall, so the thread is always joined and an exception thrown by
    // `read` is raised again here.
    auto value = result.get();
    if (stalled) return std::nullopt;
    return value;
}

// For example, nested(3) is "[[[]]]", and depth 200000 yields 400000 bytes of brackets.
std::string nested(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }

TEST_F(HostileFiles, NestingBeyondTheBoundIsUnreadableAndMovedAsideOnTheNextSave) {
    // 20 levels is expected to be read normally, and 200000 is expected to count as unreadable.
    for (int depth : {20, 200000}) {
        const bool readable = depth == 20;
        // Both trees are cleared each round, so aside copies left by the previous depth are not
        // counted again.
        fs::remove_all(root / "config");
        fs::remove_all(root / "data");
        writeText(settings(), settingsText(nested(depth)));
        writeText(groups(), groupsText(nested(depth)));
        ::testing::internal::CaptureStderr();

        FileSettingsStore store(settings());
        EXPECT_EQ(store.stringValue("windowPreviewStyle"), readable ? std::optional<std::string>("icons") : std::nullopt);
        // For the deep case, exactly one aside copy of each file is expected after this write and
        // the groups save below. For depth 20, the write only adds a key.
        store.setValue("confirmBeforeClosingGroupWindow", false);
        EXPECT_EQ(GroupPersistence::load(groups(), std::nullopt).size(), readable ? 1u : 0u) << depth;
        EXPECT_TRUE(GroupPersistence::save({}, groups()));

        auto log = ::testing::internal::GetCapturedStderr();
        const std::size_t moved = readable ? 0 : 1;
        EXPECT_EQ(filesStartingWith(settings().parent_path(), "settings.json.unreadable-").size(), moved) << log;
        EXPECT_EQ(filesStartingWith(groups().parent_path(), "groups.json.unreadable-").size(), moved) << log;
        // A fresh store must see the value written above in both rounds, so the save goes through
        // even after an unreadable file.
        EXPECT_EQ(FileSettingsStore(settings()).boolValue("confirmBeforeClosingGroupWindow"), false);
    }
}

// Each store's lasting path is made a FIFO, a link to a FIFO or a link to a regular file. Values
// must be read only through the link to a regular file, and saving must succeed and reread
// correctly in all three cases. Every entry that is not a regular file is expected to be moved
// aside with a "not a regular file" message.
TEST_F(HostileFiles, OnlyARegularFileIsReadAndAnythingElseIsMovedAsideWithoutStalling) {
    struct Kind {
        fs::path file;
        std::string text;
        std::function<bool()> readsValues;
        std::function<bool()> saves;
    };
    const std::vector<Kind> kinds{
        {settings(), settingsText("1"), [&] { return FileSettingsStore(settings()).value("windowPreviewStyle").has_value(); },
         [&] {
             FileSettingsStore store(settings());
             store.setValue("windowPreviewStyle", "titles");
             return FileSettingsStore(settings()).stringValue("windowPreviewStyle") == "titles";
         }},
        {groups(), groupsText("1"), [&] { return !GroupPersistence::load(groups(), std::nullopt).empty(); },
         [&] { return GroupPersistence::save({}, groups()) && GroupPersistence::load(groups(), std::nullopt).empty(); }},
    };
    enum class Entry { fifo, linkToFifo, linkToRegularFile };
    for (const auto& kind : kinds) {
        for (auto entry : {Entry::fifo, Entry::linkToFifo, Entry::linkToRegularFile}) {
            fs::remove_all(kind.file.parent_path());
            fs::create_directories(kind.file.parent_path());
            // The link targets live directly under root, outside the folder that is removed each
            // round, so the previous round's target is deleted explicitly next.
            auto target = entry == Entry::fifo ? kind.file : root / ("target-" + kind.file.filename().string());
            fs::remove(target);
            if (entry == Entry::linkToRegularFile) {
                writeText(target, kind.text);
            } else {
                ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
            }
            if (entry != Entry::fifo) fs::create_symlink(target, kind.file);
            const bool regular = entry == Entry::linkToRegularFile;

            ::testing::internal::CaptureStderr();
            // The helper is given the target, so a reader blocked on the FIFO can be released. No
            // stall is allowed, and values must come back only in the regular-file case.
            EXPECT_EQ(readWithoutStalling(target, kind.readsValues), std::optional(regular)) << kind.file;
            EXPECT_EQ(readWithoutStalling(target, kind.saves), std::optional(true)) << kind.file;
            auto log = ::testing::internal::GetCapturedStderr();
            auto aside = filesStartingWith(kind.file.parent_path(), kind.file.filename().string() + ".unreadable-");
            // For the link to a regular file nothing is moved aside, so the link itself stays in
            // place.
            EXPECT_EQ(aside.size(), regular ? 0u : 1u) << log;
            if (!regular) {
                EXPECT_NE(log.find("not a regular file"), std::string::npos) << log;
            }
        }
    }
}

// One legacy groups file is saved first. For each malformed current file, load must return the
// legacy groups and keep a byte-for-byte aside copy of the malformed file. A second load without
// the legacy path must still return them, so the carried-over groups were written to the current
// file.
TEST_F(HostileFiles, FormerGroupsTakeThePlaceOfAMalformedFile) {
    SavedTabGroup former;
    former.id = Uuid::random();
    former.name = "Former";
    ASSERT_TRUE(GroupPersistence::save({former}, legacyGroups()));
    // The malformed texts are a cut-off record, an object instead of an array, and nesting of 100.
    // With the depth test above, this places the nesting bound between 20 and 100 levels.
    for (const auto& malformed : {std::string("[{\"id\": \"E621E1F8-C36C-"), std::string("{}"), groupsText(nested(100))}) {
        // Only the current folder is cleared, so the legacy file is carried over again in every
        // round.
        fs::remove_all(groups().parent_path());
        writeText(groups(), malformed);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(GroupPersistence::load(groups(), legacyGroups()), std::vector{former}) << malformed;
        auto log = ::testing::internal::GetCapturedStderr();

        auto aside = filesStartingWith(groups().parent_path(), "groups.json.unreadable-");
        ASSERT_EQ(aside.size(), 1u) << log;
        EXPECT_EQ(readText(aside[0]), malformed);
        EXPECT_EQ(GroupPersistence::load(groups(), std::nullopt), std::vector{former}) << "carried over once, for good";
    }
}

// Each of five text fields holds 3 MiB of 'n' followed by the two-byte UTF-8 é. Every field is
// expected back as exactly maximumTitleBytes of 'n', while bundleIdentifier stays whole and the
// file on disk is left as it was.
TEST_F(HostileFiles, HugeNamesAndTitlesAreCutToTheTitleBoundWhenRead) {
    const std::string huge = std::string(3 * 1024 * 1024, 'n') + "\u00E9";
    const auto text = R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": ")" + huge + R"(", "customName": ")" + huge +
                      R"(", "members": [{"bundleIdentifier": "org.example.Notes", "appName": ")" + huge + R"(", "title": ")" +
                      huge + R"("}], "selectedMember": {"bundleIdentifier": "org.example.Notes", "appName": "Notes", "title": ")" +
                      huge + R"("}, "x": 0, "y": 30, "width": 800, "height": 600}])";
    writeText(groups(), text);
    const auto loaded = GroupPersistence::load(groups(), std::nullopt);
    ASSERT_EQ(loaded.size(), 1u);
    const auto& group = loaded.front();
    const std::string bounded(maximumTitleBytes, 'n');
    EXPECT_EQ(group.name, bounded);
    EXPECT_EQ(group.customName, bounded);
    ASSERT_EQ(group.members.size(), 1u);
    EXPECT_EQ(group.members[0].appName, bounded);
    EXPECT_EQ(group.members[0].title, bounded);
    ASSERT_TRUE(group.selectedMember);
    EXPECT_EQ(group.selectedMember->title, bounded);
    EXPECT_EQ(group.selectedMember->bundleIdentifier, "org.example.Notes");
    EXPECT_EQ(readText(groups()), text) << "reading leaves the file as it was";
}

// Opening the settings store and loading the groups must delete, in each folder, only the entry
// named for that folder's own file. Every other entry is expected to stay: fresh files, folders,
// links, files with mode 0644, random parts of the wrong length or with a '-', names without the
// leading dot, other files' names, and another user's file.
TEST_F(HostileFiles, OnlyOurOwnStaleTemporariesAreRemovedAtStart) {
    enum class Kind { file, freshFile, folder, link };
    struct Entry {
        std::string name;
        Kind kind;
        mode_t mode = 0600;
        bool anotherUser = false;
    };
    // Only root can give a file to another user; elsewhere that row is left out.
    const bool canChown = ::geteuid() == 0;
    std::vector<Entry> entries{
        {".settings.json.velmora-save-Zz9yX8", Kind::file},
        {".groups.json.velmora-save-a1B2c3", Kind::file},
        {".groups.json.velmora-save-q7W8e9", Kind::freshFile},  // a save still running
        {".groups.json.velmora-save-d1r2c3", Kind::folder},
        {".groups.json.velmora-save-l1n2k3", Kind::link},
        {".groups.json.velmora-save-m0d3x4", Kind::file, 0644},  // not made by mkostemp
        {".groups.json.velmora-save-a1B2c", Kind::file},
        {".groups.json.velmora-save-a1B2c34", Kind::file},
        {".groups.json.velmora-save-a1-2c3", Kind::file},
        {".groups.json.backup", Kind::file},  // a person's own copy, six letters like the random part
        {".groups.json.a1B2c3", Kind::file},
        {"groups.json.velmora-save-a1B2c3", Kind::file},
        {".other.json.velmora-save-a1B2c3", Kind::file},
    };
    if (canChown) entries.push_back({".groups.json.velmora-save-0th3r5", Kind::file, 0600, true});
    // Two hours back makes the files count as stale; fresh files and links keep their current
    // times.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const auto& folder : {settings().parent_path(), groups().parent_path()}) {
        fs::create_directories(folder);
        for (const auto& e : entries) {
            auto path = folder / e.name;
            if (e.kind == Kind::folder) fs::create_directory(path);
            else if (e.kind == Kind::link) fs::create_symlink(root / "elsewhere", path);
            else writeText(path, "{\"half\": ");
            // Only files get a mode, so the 0644 row differs from the 0600 rows only in that mode.
            if (e.kind == Kind::file || e.kind == Kind::freshFile) ::chmod(path.c_str(), e.mode);
            if (e.anotherUser) {
                ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
            }
            // last_write_time follows a link, so links are skipped rather than touching or failing
            // on their target.
            if (e.kind != Kind::freshFile && e.kind != Kind::link) fs::last_write_time(path, longAgo);
        }
        // The link target is written after the first folder's entries, so links there were made
        // while it did not exist yet.
        writeText(root / "elsewhere", "");
    }

    ::testing::internal::CaptureStderr();
    FileSettingsStore store(settings());
    GroupPersistence::load(groups(), std::nullopt);
    auto log = ::testing::internal::GetCapturedStderr();

    // The settings folder also holds the groups temporary and the reverse, and those are expected
    // to stay, because each store removes only entries named for its own file.
    for (const auto& [folder, ours] : {std::pair{settings().parent_path(), ".settings.json.velmora-save-Zz9yX8"},
                                       std::pair{groups().parent_path(), ".groups.json.velmora-save-a1B2c3"}}) {
        for (const auto& e : entries)
            EXPECT_EQ(fs::exists(fs::symlink_status(folder / e.name)), e.name != ours) << folder / e.name;
        // The removed path is expected to be named on standard error.
        EXPECT_NE(log.find((folder / ours).string()), std::string::npos) << log;
    }
}

}  // namespace
