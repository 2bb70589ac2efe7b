/*
 * Unit tests for the value types behind persistence, with no files involved. They cover the JSON
 * form of an automatic group rule, how saved window members are matched, which windows automatic
 * membership adds, the per-group queue of members waiting to be restored, which legacy defaults
 * are migrated, and how repeated saved records are merged on read. Each test feeds literal inputs
 * and compares whole results, so ordering and duplicate handling are part of what is checked.
 */
#include <gtest/gtest.h>

#include "core/AutomaticGroupMembership.h"
#include "core/AutomaticGroupRule.h"
#include "core/GroupRestorationState.h"
#include "core/LegacyDefaultsMigrator.h"
#include "core/SavedTabGroup.h"

using namespace corvane;
using Scope = AutomaticGroupRule::ApplicationScope;
using Ids = std::vector<std::string>;

// The keyword text with a double space round-trips unchanged. Reading sorts and deduplicates
// applicationIDs, so ["b", "a", "b"] becomes ["a", "b"]. A wrongly cased scope, a missing key, a
// wrong value type or a non-object each yields nullopt.
TEST(AutomaticGroupRuleJson, RoundTripsEveryScopeAndRequiresAllThreeKeys) {
    for (auto scope : {Scope::all, Scope::onlySelected, Scope::excludingSelected}) {
        AutomaticGroupRule rule{scope, {"org.gnome.Terminal", "firefox"}, "report  2024"};
        EXPECT_EQ(AutomaticGroupRule::fromJson(rule.toJson()), rule);
    }
    EXPECT_EQ(AutomaticGroupRule{}.toJson(),
              nlohmann::json::parse(R"({"applicationScope": "all", "applicationIDs": [], "titleKeywords": ""})"));
    EXPECT_EQ(AutomaticGroupRule::fromJson(nlohmann::json::parse(
                  R"({"applicationScope": "excludingSelected", "applicationIDs": ["b", "a", "b"], "titleKeywords": "x"})")),
              (AutomaticGroupRule{Scope::excludingSelected, {"a", "b"}, "x"}));
    for (const char* bad : {
             R"({"applicationScope": "All", "applicationIDs": [], "titleKeywords": ""})",
             R"({"applicationIDs": [], "titleKeywords": ""})",
             R"({"applicationScope": "all", "applicationIDs": [1], "titleKeywords": ""})",
             R"({"applicationScope": "all", "applicationIDs": [], "titleKeywords": null})",
             R"(["all", [], ""])",
         })
        EXPECT_EQ(AutomaticGroupRule::fromJson(nlohmann::json::parse(bad)), std::nullopt) << bad;
}

TEST(SavedWindowMember, RemovedMembersAreMatchedByNumberOrElseByTitle) {
    auto m = [](std::optional<std::uint32_t> number, std::string bundle, std::string title) {
        return SavedWindowMember{number, std::move(bundle), "App", std::move(title)};
    };
    struct Case {
        SavedWindowMember old, current;
        bool same;
    };
    // When both windows have numbers, only number and bundle decide. When neither has one, bundle
    // and title decide, compared case-sensitively. A numbered window never matches an unnumbered
    // one.
    for (const auto& c : std::vector<Case>{
             {m(7, "a", "Draft"), m(7, "a", "Final"), true},  // a title change alone removes nothing
             {m(7, "a", "Draft"), m(8, "a", "Draft"), false},
             {m(7, "a", "Draft"), m(7, "b", "Draft"), false},
             {m({}, "a", "Draft"), m({}, "a", "Draft"), true},
             {m({}, "a", "Draft"), m({}, "a", "draft"), false},
             {m({}, "a", "Draft"), m(7, "a", "Draft"), false},
         })
        EXPECT_EQ(isSameSavedWindow(c.old, c.current), c.same) << c.old.title << " / " << c.current.title;
    // Old members with no match in the current list come back in their original order; number 2
    // matches despite its changed title.
    EXPECT_EQ(savedMembersNoLongerPresent({m(1, "a", "x"), m(2, "a", "y"), m({}, "b", "z")}, {m(2, "a", "y2")}),
              (std::vector{m(1, "a", "x"), m({}, "b", "z")}));
}

TEST(AutomaticGroupMembership, CollectsOnlyWhileEnabledAndHonoursExclusions) {
    AutomaticGroupMembership membership;
    EXPECT_TRUE(membership.additions({"1", "2"}, {}).empty()) << "off";

    membership.isEnabled = true;
    membership.exclude("2");
    // Excluded "2", already present "3" and the repeated "1" are dropped, leaving the rest in
    // first-seen order.
    EXPECT_EQ(membership.additions({"1", "2", "3", "1", "4"}, {"3"}), (Ids{"1", "4"}));

    // Recording a manual addition lifts the earlier exclusion.
    membership.recordManual("2");  // dragged back in by hand
    EXPECT_EQ(membership.additions({"2"}, {}), (Ids{"2"}));

    membership.recordAutomatic("5");
    membership.recordAutomatic("6");
    membership.exclude("6");
    // Known ids are renamed and unknown pairs ignored, and excluding "6" removed it from the
    // automatic set.
    membership.remapIDs({{"5", "50"}, {"9", "90"}});
    EXPECT_EQ(membership.automaticIDs, (std::set<std::string>{"50"}));

    // disable returns the given ids that are not automatic and resets the whole state.
    EXPECT_EQ(membership.disable({"2", "50", "7"}), (Ids{"2", "7"}));
    EXPECT_EQ(membership, AutomaticGroupMembership{}) << "switching off forgets exclusions too";
    membership.isEnabled = true;
    EXPECT_EQ(membership.additions({"6"}, {}), (Ids{"6"}));
}

TEST(GroupRestorationState, RemembersRestoresAndSnapshotsPerGroup) {
    auto a = Uuid::random(), b = Uuid::random();
    GroupRestorationState<std::string> state;
    EXPECT_TRUE(state.members(a).empty());

    // remember appends, duplicates included, and snapshotMembers puts the live members first.
    state.remember({"x", "y", "x"}, a);
    state.remember({"z"}, a);
    state.remember({"q"}, b);
    EXPECT_EQ(state.members(a), (Ids{"x", "y", "x", "z"}));
    EXPECT_EQ(state.snapshotMembers({"live"}, a), (Ids{"live", "x", "y", "x", "z"}));

    // Each restored id removes one waiting entry, the earliest, and ids not waiting are ignored:
    // {x, y, x, z} minus x and z leaves {y, x}.
    state.didRestore({"x", "z", "missing"}, a);
    EXPECT_EQ(state.members(a), (Ids{"y", "x"})) << "one waiting member per restored one, first first";
    state.didRestore({"y", "x"}, a);
    EXPECT_TRUE(state.members(a).empty());
    EXPECT_TRUE(state.groups.contains(a)) << "the entry stays, empty";

    state.remove(b);
    EXPECT_FALSE(state.groups.contains(b));
    EXPECT_EQ(state.snapshotMembers({"live"}, b), (Ids{"live"}));
    // didRestore on an unknown group must not create an entry for it.
    state.didRestore({"q"}, b);  // an unknown id stays unknown
    EXPECT_FALSE(state.groups.contains(b));
}

TEST(LegacyDefaultsMigrator, ValuesToMigrateAreTheLegacyEntriesWithoutACurrentValue) {
    auto legacy = nlohmann::json::parse(R"({"a": 1, "b": [true], "c": {"k": "v"}})");
    auto current = nlohmann::json::parse(R"({"a": 5})");
    auto lookup = [&](const std::string& key) -> std::optional<nlohmann::json> {
        return current.contains(key) ? std::optional(current[key]) : std::nullopt;
    };
    // Only legacy keys that the lookup cannot find are kept, so "a" is skipped; a legacy value
    // that is not an object gives an empty object.
    EXPECT_EQ(LegacyDefaultsMigrator::valuesToMigrate(legacy, lookup),
              nlohmann::json::parse(R"({"b": [true], "c": {"k": "v"}})"));
    EXPECT_EQ(LegacyDefaultsMigrator::valuesToMigrate(nlohmann::json::array({1}), lookup), nlohmann::json::object());
}

TEST(SavedTabGroup, RecordsOfOneIdAndMembersOfOneWindowAreMergedWhenRead) {
    auto m = [](std::optional<std::uint32_t> number, std::string title) {
        return SavedWindowMember{number, "org.example.editor", "Editor", std::move(title)};
    };
    auto record = [](Uuid id, std::string name, std::vector<SavedWindowMember> members) {
        SavedTabGroup r;
        r.id = id;
        r.name = std::move(name);
        r.members = std::move(members);
        return r;
    };
    const Uuid one = Uuid::random(), two = Uuid::random();
    using Members = std::vector<SavedWindowMember>;
    struct Case {
        const char* name;
        std::vector<SavedTabGroup> read;
        std::vector<SavedTabGroup> expected;
    };
    // The first record of an id keeps its name and place and gains only the members it lacks from
    // later records. A numbered member listed twice is kept once, while unnumbered look-alikes are
    // all kept.
    for (const auto& c : std::vector<Case>{
             {"nothing to merge", {record(one, "A", {m(1, "a"), m(2, "b")}), record(two, "B", {m(3, "c")})},
              {record(one, "A", {m(1, "a"), m(2, "b")}), record(two, "B", {m(3, "c")})}},
             {"one window listed twice", {record(one, "A", {m(1, "a"), m(2, "b"), m(1, "a")})}, {record(one, "A", {m(1, "a"), m(2, "b")})}},
             // Two windows of one application may share a title once their numbers are gone.
             {"look-alikes without numbers stay", {record(one, "A", {m({}, "bash"), m({}, "bash")})},
              {record(one, "A", {m({}, "bash"), m({}, "bash")})}},
             {"same id twice: the first takes what it lacks",
              {record(one, "A", {m(1, "a")}), record(two, "B", {m(3, "c")}), record(one, "Later", {m(1, "a"), m(4, "d")})},
              {record(one, "A", {m(1, "a"), m(4, "d")}), record(two, "B", {m(3, "c")})}},
         })
        EXPECT_EQ(mergedSavedGroups(c.read), c.expected) << c.name;

    // automaticMembers merge the same way: the repeated number 1 collapses and the later number 5
    // is added.
    auto automatic = record(one, "A", {m(1, "a")});
    automatic.automaticMembers = Members{m(1, "a"), m(1, "a")};
    auto later = record(one, "A", {m(5, "e")});
    later.automaticMembers = Members{m(5, "e")};
    const auto merged = mergedSavedGroups({automatic, later});
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].automaticMembers, (Members{m(1, "a"), m(5, "e")}));
}
