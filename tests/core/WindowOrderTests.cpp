/*
 * Covers the window ordering rules. WindowOrderSettings keeps the recent-order and
 * application-priority flags from both being on and reports the resulting mode.
 * ApplicationPriority reads stored priorities, sorts by place in an arranged list and then by
 * value, and edits that list. RecentWindowOrder keeps a focus history. WindowPreviewOrder layers
 * these on top of stacking order. Each change returns SettingWrites, a list of key and value
 * pairs, so tests check both the in-memory state and what would be stored.
 */
#include <gtest/gtest.h>

#include "core/ApplicationPriority.h"
#include "core/RecentWindowOrder.h"
#include "core/WindowOrderSettings.h"
#include "core/WindowPreviewOrder.h"

using namespace corvane;
using nlohmann::json;
using IDs = std::vector<std::string>;

namespace {

// Carries only what the sorters read through the extractor lambdas below: an id, an application
// and an optional window number.
struct Win {
    std::string id;
    std::string app;
    std::optional<std::uint32_t> number;
};

// The sorters take these extractors instead of reading fields, so they can order any window type.
const auto appOf = [](const Win& w) { return w.app; };
const auto idOf = [](const Win& w) { return w.id; };
const auto numberOf = [](const Win& w) { return w.number; };

IDs ids(const std::vector<Win>& windows) {
    IDs out;
    for (const auto& w : windows) out.push_back(w.id);
    return out;
}

// isEnabled is left at its default. The preview-order test shows that this default applies the
// priorities, so rows that need the standard order switch it off themselves.
ApplicationPriority priorities(IDs ordered, std::map<std::string, int> values = {}) {
    ApplicationPriority p;
    p.orderedIDs = std::move(ordered);
    p.values = std::move(values);
    return p;
}

}  // namespace

// reconcile runs twice. The first call resolves stored states where recent order is on and
// priority is on or unset: it switches priority off and returns that single write. The second call
// must find nothing left to do. An unset priority reads as on, so fresh defaults give the priority
// mode.
TEST(WindowOrderSettings, StoredFlagsGiveTheMode) {
    struct Case { std::optional<bool> recent, priority; WindowOrderMode expected; SettingWrites reconcileWrites; };
    for (const auto& c : std::vector<Case>{
             // fresh defaults: priority reads as on
             {std::nullopt, std::nullopt, WindowOrderMode::applicationPriority, {}},
             {true, std::nullopt, WindowOrderMode::recent, {{"applicationPriorityEnabled", false}}},
             {true, true, WindowOrderMode::recent, {{"applicationPriorityEnabled", false}}},
             {true, false, WindowOrderMode::recent, {}},
             {false, false, WindowOrderMode::standard, {}},
         }) {
        auto recent = RecentWindowOrder::fromStored(c.recent);
        auto prio = ApplicationPriority::fromStored(c.priority, std::nullopt, std::nullopt);
        EXPECT_EQ(WindowOrderSettings::reconcile(recent, prio), c.reconcileWrites);
        EXPECT_EQ(WindowOrderSettings::mode(recent, prio), c.expected);
        EXPECT_EQ(WindowOrderSettings::reconcile(recent, prio), SettingWrites{});
    }
}

// Enabling one mode writes the other flag off first, then its own flag on. Disabling priority
// writes only its own flag and falls back to standard. select writes both flags for every mode, so
// the stored state is explicit whatever it was before.
TEST(WindowOrderSettings, ChangesKeepAtMostOneFlagAndWriteWhatChanged) {
    auto recent = RecentWindowOrder::fromStored(std::nullopt);
    auto prio = ApplicationPriority::fromStored(std::nullopt, std::nullopt, std::nullopt);

    EXPECT_EQ(WindowOrderSettings::setRecentEnabled(true, recent, prio),
              (SettingWrites{{"applicationPriorityEnabled", false}, {"recentWindowOrderEnabled", true}}));
    EXPECT_EQ(WindowOrderSettings::mode(recent, prio), WindowOrderMode::recent);

    EXPECT_EQ(WindowOrderSettings::setPriorityEnabled(true, recent, prio),
              (SettingWrites{{"recentWindowOrderEnabled", false}, {"applicationPriorityEnabled", true}}));
    EXPECT_EQ(WindowOrderSettings::mode(recent, prio), WindowOrderMode::applicationPriority);

    EXPECT_EQ(WindowOrderSettings::setPriorityEnabled(false, recent, prio),
              (SettingWrites{{"applicationPriorityEnabled", false}}));
    EXPECT_EQ(WindowOrderSettings::mode(recent, prio), WindowOrderMode::standard);

    for (auto mode : allWindowOrderModes) {
        auto writes = WindowOrderSettings::select(mode, recent, prio);
        EXPECT_EQ(WindowOrderSettings::mode(recent, prio), mode) << rawValue(mode);
        EXPECT_EQ(writes, (SettingWrites{{"recentWindowOrderEnabled", mode == WindowOrderMode::recent},
                                         {"applicationPriorityEnabled", mode == WindowOrderMode::applicationPriority}}));
    }
}

// A string that is no raw value of any mode gives nullopt rather than a default mode.
TEST(WindowOrderMode, RawValuesRoundTrip) {
    for (auto mode : allWindowOrderModes) EXPECT_EQ(windowOrderModeFromRawValue(rawValue(mode)), mode);
    EXPECT_EQ(windowOrderModeFromRawValue("Recent"), std::nullopt);
}

// Only JSON numbers survive, clamped to 1..100 with fractions dropped: 42.9 gives 42, 250.5 and
// 1e300 give 100, and 0 and -3 give 1. Strings and null are left out, so b reads as defaultValue.
// applicationIDs merges the arranged list with the valued keys.
TEST(ApplicationPriority, StoredValuesOfTheWrongTypeAreIgnored) {
    auto stored = json::parse(R"({"a": 5, "b": "7", "c": 0, "d": 250.5, "e": 1e300, "f": -3, "g": 42.9, "h": null})");
    auto p = ApplicationPriority::fromStored(std::nullopt, IDs{"x"}, stored);
    EXPECT_TRUE(p.isEnabled);
    EXPECT_EQ(p.values, (std::map<std::string, int>{{"a", 5}, {"c", 1}, {"d", 100}, {"e", 100}, {"f", 1}, {"g", 42}}));
    EXPECT_EQ(p.value("b"), ApplicationPriority::defaultValue);
    EXPECT_EQ(p.applicationIDs(), (std::set<std::string>{"a", "c", "d", "e", "f", "g", "x"}));

    // An array, string or number in place of the map yields an empty values map instead of an
    // error.
    for (const auto& notAMap : {json::array({1, 2}), json("a"), json(3)})
        EXPECT_TRUE(ApplicationPriority::fromStored(false, std::nullopt, notAMap).values.empty()) << notAMap;
}

// set clamps like stored values (0 becomes 1, 900 becomes 100). Each call writes the whole updated
// map under one key, not just the changed entry.
TEST(ApplicationPriority, SetClampsAndWritesTheWholeMap) {
    auto p = priorities({}, {{"a", 5}});
    EXPECT_EQ(p.set(0, "b"), (SettingWrites{{"applicationPriorities", {{"a", 5}, {"b", 1}}}}));
    EXPECT_EQ(p.set(900, "a"), (SettingWrites{{"applicationPriorities", {{"a", 100}, {"b", 1}}}}));
}

// Applications in orderedIDs come first in list order, and the rest follow by value. Windows of
// equal rank keep their input order, so with no configuration nothing moves. C, given value 1,
// moves ahead of applications left at the default. A duplicate in the list ranks by its first
// place, and any place outranks any value.
TEST(ApplicationPriority, SortedByConfiguredPriority) {
    const std::vector<Win> windows{{"a1", "A", {}}, {"c1", "C", {}}, {"b1", "B", {}}, {"a2", "A", {}}};
    struct Case { const char* name; ApplicationPriority p; IDs expected; };
    for (const auto& c : std::vector<Case>{
             {"no configuration keeps the order", priorities({}), {"a1", "c1", "b1", "a2"}},
             {"arranged apps first, in list order", priorities({"B", "A"}), {"b1", "a1", "a2", "c1"}},
             {"then by value", priorities({}, {{"C", 1}}), {"c1", "a1", "b1", "a2"}},
             {"the first place of a duplicate counts", priorities({"A", "B", "A"}), {"a1", "a2", "b1", "c1"}},
             {"place before value", priorities({"A"}, {{"B", 1}, {"A", 50}}), {"a1", "a2", "b1", "c1"}},
         }) {
        EXPECT_EQ(ids(c.p.sortedByConfiguredPriority(windows, appOf)), c.expected) << c.name;
        // sorted honours isEnabled, while sortedByConfiguredPriority applies the configuration
        // regardless. A disabled copy must therefore give back the input order.
        auto disabled = c.p;
        disabled.isEnabled = false;
        EXPECT_EQ(ids(disabled.sorted(windows, appOf)), ids(windows)) << c.name;
    }
}

// move takes offsets into the list passed in and a destination gap from 0 to its size, then
// replaces orderedIDs with the result. Moving offset 0 to gap 3 in A B C gives B C A. Moving
// offsets 0 and 2 to gap 2 gives B A C, with the moved items in their old relative order. An empty
// set, an offset outside 0..2 or a gap outside 0..3 keeps the stored list and writes nothing.
TEST(ApplicationPriority, Move) {
    const IDs list{"A", "B", "C"};
    struct Case { std::set<int> offsets; int to; std::optional<IDs> expected; };
    for (const auto& c : std::vector<Case>{
             {{0}, 3, IDs{"B", "C", "A"}},
             {{2}, 0, IDs{"C", "A", "B"}},
             {{1, 2}, 1, IDs{"A", "B", "C"}},
             {{0, 2}, 2, IDs{"B", "A", "C"}},
             {{}, 0, std::nullopt},
             {{3}, 0, std::nullopt},
             {{-1}, 0, std::nullopt},
             {{0}, 4, std::nullopt},
             {{0}, -1, std::nullopt},
         }) {
        auto p = priorities({"Z"});
        auto writes = p.move(c.offsets, c.to, list);
        if (c.expected) {
            EXPECT_EQ(p.orderedIDs, *c.expected) << c.to;
            EXPECT_EQ(writes, (SettingWrites{{"applicationPriorityOrder", *c.expected}}));
        } else {
            EXPECT_EQ(p.orderedIDs, IDs{"Z"}) << c.to;
            EXPECT_TRUE(writes.empty());
        }
    }
}

// record moves the id to the front and drops every id missing from the live list given. An id that
// is not live is not added, but the pruning still happens.
TEST(RecentWindowOrder, RecordKeepsOnlyLiveWindowsOnce) {
    RecentWindowOrder recent;
    recent.record("w1", {"w1", "w2", "w3"});
    recent.record("w2", {"w1", "w2", "w3"});
    recent.record("w1", {"w1", "w2", "w3"});
    EXPECT_EQ(recent.recentIDs, (IDs{"w1", "w2"}));
    recent.record("x", {"w1", "w3"});  // not live: nothing added, closed w2 forgotten
    EXPECT_EQ(recent.recentIDs, (IDs{"w1"}));
    recent.record("w1", {"w3"});
    EXPECT_EQ(recent.recentIDs, IDs{});
}

// sorted puts recent ids first, most recent first, and the rest in input order, but only while
// isEnabled is on and no navigation is running. Focus recorded during navigation is still
// remembered and takes effect after endNavigation, which puts w4 in front.
TEST(RecentWindowOrder, SortedOnlyWhenOnAndNotNavigating) {
    const std::vector<Win> windows{{"w1", "A", {}}, {"w2", "A", {}}, {"w3", "B", {}}, {"w4", "B", {}}};
    RecentWindowOrder recent;
    recent.recentIDs = {"w3", "w1"};
    EXPECT_EQ(ids(recent.sorted(windows, idOf)), ids(windows));
    recent.isEnabled = true;
    EXPECT_EQ(ids(recent.sorted(windows, idOf)), (IDs{"w3", "w1", "w2", "w4"}));
    recent.beginNavigation();
    recent.record("w4", ids(windows));  // focus moves during navigation: tabs stay where they are
    EXPECT_EQ(ids(recent.sorted(windows, idOf)), ids(windows));
    recent.endNavigation();
    EXPECT_EQ(ids(recent.sorted(windows, idOf)), (IDs{"w4", "w3", "w1", "w2"}));
}

// The base order follows each window's zOrder value, lowest first (a2 0, b1 1, a1 2). Windows with
// no number, or a number missing from zOrder such as 99, follow in input order. Priority then
// groups by application while keeping that order inside each group. Enabled recent order lifts n1
// and a1 to the front.
TEST(WindowPreviewOrder, LayeringThenPriorityThenRecent) {
    const std::vector<Win> windows{{"a1", "A", 11}, {"n1", "B", std::nullopt}, {"b1", "B", 12},
                                   {"a2", "A", 13}, {"n2", "A", std::nullopt}, {"hidden", "B", 99}};
    const WindowZOrder zOrder{{13, 0}, {12, 1}, {11, 2}};
    auto sorted = [&](const RecentWindowOrder& recent, const ApplicationPriority& p) {
        return ids(WindowPreviewOrder::sorted(windows, zOrder, p, recent, numberOf, appOf, idOf));
    };
    RecentWindowOrder recent;
    recent.recentIDs = {"n1", "a1"};
    auto standard = priorities({"B"});
    standard.isEnabled = false;
    EXPECT_EQ(sorted(recent, standard), (IDs{"a2", "b1", "a1", "n1", "n2", "hidden"}));
    EXPECT_EQ(sorted(recent, priorities({"B"})), (IDs{"b1", "n1", "hidden", "a2", "a1", "n2"}));
    recent.isEnabled = true;
    EXPECT_EQ(sorted(recent, standard), (IDs{"n1", "a1", "a2", "b1", "n2", "hidden"}));
}

// Priority is applied first and recent order last, so once recent order is on, a2 moves ahead of
// B's window even though B is arranged first.
TEST(WindowOrderSettings, SortedByApplicationPriorityAppliesPriorityThenRecent) {
    const std::vector<Win> windows{{"a1", "A", {}}, {"b1", "B", {}}, {"a2", "A", {}}};
    RecentWindowOrder recent;
    recent.recentIDs = {"a2"};
    EXPECT_EQ(ids(WindowOrderSettings::sortedByApplicationPriority(windows, recent, priorities({"B"}), appOf, idOf)),
              (IDs{"b1", "a1", "a2"}));
    recent.isEnabled = true;
    EXPECT_EQ(ids(WindowOrderSettings::sortedByApplicationPriority(windows, recent, priorities({"B"}), appOf, idOf)),
              (IDs{"a2", "b1", "a1"}));
}

// The expected list puts arranged ids first in their listed order, with gone.app named by the
// installed lookup. Then come firefox (value 3), the two unvalued Code entries in id order, and
// uninstalled (value 100) last. An id that neither lookup knows uses the id itself as its name.
TEST(ApplicationPriority, ListedApplicationsSortByNameThenConfiguredOrder) {
    auto p = priorities({"org.gnome.Nautilus", "gone.app"}, {{"firefox", 3}, {"uninstalled", 100}});
    p.isEnabled = false;  // the list is arranged even while the mode is off
    const std::map<std::string, std::string> known{
        {"org.gnome.Nautilus", "Files"}, {"firefox", "Firefox"}, {"code", "Code"}, {"code-oss", "Code"}};
    auto installed = [](const std::string& id) -> std::optional<std::string> {
        if (id == "gone.app") return "Gone";
        return std::nullopt;
    };
    EXPECT_EQ(p.listedApplications(known, installed),
              (std::vector<PriorityApplication>{{"org.gnome.Nautilus", "Files"},
                                                {"gone.app", "Gone"},
                                                {"firefox", "Firefox"},
                                                {"code", "Code"},
                                                {"code-oss", "Code"},
                                                {"uninstalled", "uninstalled"}}));
}
