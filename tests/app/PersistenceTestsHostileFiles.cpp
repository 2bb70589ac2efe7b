// Lasting files that are valid but hostile, or not files at all: none may crash or stall a start.
#include <gtest/gtest.h>

#include "PersistenceTestsSupport.h"
#include "app/persistence/FileSettingsStore.h"
#include "app/persistence/GroupPersistence.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

class HostileFiles : public corvane::testing::TemporaryFolderTest {
protected:
    fs::path settings() const { return root / "config" / "Velmora" / "settings.json"; }
    fs::path groups() const { return root / "data" / "Velmora" / "groups.json"; }
    fs::path legacyGroups() const { return root / "data" / "Corvane" / "groups.json"; }

    static std::string groupsText(const std::string& futureValue) {
        return R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Terminals", "members": [],
            "x": 0, "y": 30, "width": 800, "height": 600, "futureKey": )" + futureValue + "}]";
    }
    static std::string settingsText(const std::string& futureValue) {
        return R"({"windowPreviewStyle": "icons", "futureKey": )" + futureValue + "}";
    }
};

std::string nested(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }

TEST_F(HostileFiles, NestingBeyondTheBoundIsUnreadableAndMovedAsideOnTheNextSave) {
    for (int depth : {20, 200000}) {
        const bool readable = depth == 20;
        fs::remove_all(root / "config");
        fs::remove_all(root / "data");
        writeText(settings(), settingsText(nested(depth)));
        writeText(groups(), groupsText(nested(depth)));
        ::testing::internal::CaptureStderr();

        FileSettingsStore store(settings());
        EXPECT_EQ(store.stringValue("windowPreviewStyle"), readable ? std::optional<std::string>("icons") : std::nullopt);
        store.setValue("confirmBeforeClosingGroupWindow", false);
        EXPECT_EQ(GroupPersistence::load(groups(), std::nullopt).size(), readable ? 1u : 0u) << depth;
        EXPECT_TRUE(GroupPersistence::save({}, groups()));

        auto log = ::testing::internal::GetCapturedStderr();
        const std::size_t moved = readable ? 0 : 1;
        EXPECT_EQ(filesStartingWith(settings().parent_path(), "settings.json.unreadable-").size(), moved) << log;
        EXPECT_EQ(filesStartingWith(groups().parent_path(), "groups.json.unreadable-").size(), moved) << log;
        EXPECT_EQ(FileSettingsStore(settings()).boolValue("confirmBeforeClosingGroupWindow"), false);
    }
}

}  // namespace
