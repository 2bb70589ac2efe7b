/*
 * Tests the application usage history, favourite windows and preview settings. The history counts
 * activations per id, ranks candidates and keeps only a capped number of entries. Favourites keep
 * one normalised directory per application. Preview settings choose their candidates from the
 * history or from pinned ids.
 */
#include <gtest/gtest.h>

#include "core/FrequentApplications.h"

using namespace corvane;
using namespace std::chrono_literals;
using Clock = FrequentApplications::Clock;

namespace {
// A fixed starting instant, given as seconds since the clock's epoch. The cases use offsets from
// it.
const Clock::time_point t0 = Clock::time_point(1'780'000'000s);
}

// Ranking uses the higher count first, then the later last use, then the id in ascending order. In
// the second case c has 3 uses, while a and b have 2 each and b was used later, which gives c, b,
// a. Empty ids and excluded ids never appear.
TEST(FrequentApplications, RanksByCountThenRecencyThenID) {
    struct Case {
        std::vector<std::pair<std::string, Clock::time_point>> activations;
        std::set<std::string> excluded;
        std::vector<std::string> expected;
    };
    for (const auto& c : std::vector<Case>{
             {{}, {}, {}},
             {{{"a", t0}, {"a", t0}, {"c", t0}, {"c", t0}, {"c", t0}, {"b", t0 + 1s}, {"b", t0 + 1s}}, {}, {"c", "b", "a"}},
             {{{"b", t0}, {"a", t0}, {"c", t0}}, {}, {"a", "b", "c"}},
             {{{"a", t0}, {"b", t0 + 1s}, {"c", t0 + 2s}}, {"c"}, {"b", "a"}},
             {{{"", t0}, {"a", t0}}, {}, {"a"}},
         }) {
        FrequentApplications history;
        for (const auto& [id, date] : c.activations) history.record(id, date);
        EXPECT_EQ(history.candidates(c.excluded), c.expected);
    }
}

// When the history is full, the entry used longest ago is dropped whatever its count. So heavy,
// with five uses all at t0, goes first, and then app0 goes to make room for newcomer.
TEST(FrequentApplications, KeepsTheMostRecentWithinItsCapacity) {
    FrequentApplications history;
    for (int i = 0; i < 5; ++i) history.record("heavy", t0);
    for (std::size_t i = 0; i < FrequentApplications::capacity; ++i) history.record("app" + std::to_string(i), t0 + 1s + i * 1s);
    EXPECT_EQ(history.usage.size(), FrequentApplications::capacity);
    EXPECT_FALSE(history.usage.contains("heavy"));
    history.record("newcomer", t0 + 1h);
    EXPECT_TRUE(history.usage.contains("newcomer"));
    EXPECT_FALSE(history.usage.contains("app0"));
}

TEST(FrequentApplications, StoredFormRoundTripsAndRejectsBrokenData) {
    FrequentApplications history;
    history.record("org.example.Viewer", t0 + 250ms);
    history.record("org.example.Viewer", t0 + 500ms);
    const auto json = history.toJson();
    EXPECT_EQ(json["org.example.Viewer"]["count"], 2);
    // lastUsed is stored as seconds in a double, moved by a fixed offset, so the half second
    // survives the round trip.
    EXPECT_DOUBLE_EQ(json["org.example.Viewer"]["lastUsed"].get<double>(), 1'780'000'000.5 - 978'307'200);
    EXPECT_EQ(FrequentApplications::fromStored(json).usage, history.usage);
    // The broken inputs are a missing lastUsed, a count given as a string, an entry that is not an
    // object, an array at the top and a lastUsed out of range. Any one of them yields an empty
    // history.
    for (const char* broken : {R"({"a":{"count":1}})", R"({"a":{"count":"1","lastUsed":0}})", R"({"a":3})", R"([1])",
                               R"({"a":{"count":1,"lastUsed":1e300}})"})
        EXPECT_TRUE(FrequentApplications::fromStored(nlohmann::json::parse(broken)).usage.empty()) << broken;
}

// make removes "." parts, resolves "..", merges repeated slashes and drops a trailing slash. It
// refuses relative paths and an empty application. add refuses a second favourite with the same
// application and path, and an item's name is the last path part.
TEST(FavoriteWindows, StandardisesPathsAndKeepsOneOfEach) {
    struct Case {
        std::string application, path;
        std::optional<std::string> stored;
    };
    for (const auto& c : std::vector<Case>{
             {"files", "/home/a/./b", "/home/a/b"},
             {"files", "/home/a/c/../b/", "/home/a/b"},
             {"files", "//srv//x", "/srv/x"},
             {"files", "/", "/"},
             {"files", "relative/b", std::nullopt},
             {"", "/home/a", std::nullopt},
         }) {
        auto favorite = FavoriteWindow::make(c.application, c.path);
        EXPECT_EQ(favorite ? std::optional(favorite->directoryPath) : std::nullopt, c.stored) << c.path;
    }
    FavoriteWindows favorites;
    EXPECT_TRUE(favorites.add(*FavoriteWindow::make("files", "/home/a/b")));
    EXPECT_FALSE(favorites.add(*FavoriteWindow::make("files", "/home/a/./b")));
    EXPECT_TRUE(favorites.add(*FavoriteWindow::make("term", "/home/a/b")));
    EXPECT_EQ(favorites.items.front().id(), "favorite:files:/home/a/b");
    EXPECT_EQ(favorites.items.front().name(), "b");

    // Loading drops the entry with an empty application and the repeated files entry, which leaves
    // two items.
    const auto stored = nlohmann::json::parse(R"([{"applicationID":"files","directoryPath":"/a"},
        {"applicationID":"","directoryPath":"/b"},{"applicationID":"files","directoryPath":"/a"},
        {"applicationID":"term","directoryPath":"/a"}])");
    const auto loaded = FavoriteWindows::fromStored(stored);
    ASSERT_EQ(loaded.items.size(), 2u);
    EXPECT_EQ(loaded.items[1].applicationID, "term");
    EXPECT_EQ(FavoriteWindows::fromStored(loaded.save().front().value).items, loaded.items);
    // An entry without directoryPath is refused.
    EXPECT_TRUE(FavoriteWindows::fromStored(nlohmann::json::parse(R"([{"applicationID":"files"}])")).items.empty());
}

// Null or unreadable settings fall back to automatic ranking without the excluded "open". Disabled
// automatic settings give nothing. Manual settings give the pinned ids without empties or repeats,
// and they keep "open" even though it is excluded.
TEST(PreviewApplicationSettings, CandidatesFollowTheSource) {
    FrequentApplications history;
    for (auto id : {"a", "b", "b", "open"}) history.record(id, t0);
    struct Case {
        const char* stored;
        std::vector<std::string> expected;
    };
    for (const auto& c : std::vector<Case>{
             {"null", {"b", "a"}},
             {R"({"isEnabled":false,"source":"automatic","pinnedIDs":[]})", {}},
             {R"({"isEnabled":true,"source":"manual","pinnedIDs":["open","","x","open"]})", {"open", "x"}},
             {R"({"isEnabled":false,"source":"sideways","pinnedIDs":[]})", {"b", "a"}},  // unreadable: defaults
             {R"({"isEnabled":true,"source":"manual"})", {"b", "a"}},
         }) {
        const auto settings = PreviewApplicationSettings::fromStored(nlohmann::json::parse(c.stored));
        EXPECT_EQ(settings.candidates(history, {"open"}), c.expected) << c.stored;
        // Saving and reloading the settings has to give the same candidates.
        EXPECT_EQ(PreviewApplicationSettings::fromStored(settings.save().front().value).candidates(history, {"open"}), c.expected);
    }
}
