/*
 * Checks how saved group members are matched to windows when a group comes back, and how the
 * members still waiting are tracked. candidateIndex picks at most one window for one saved member,
 * weighing the other pending members. reservedIDs lists the windows already claimed, and
 * canRestore judges whether enough members matched. GroupRestorationState holds the waiting
 * members of each group and indexes the waiting groups by application. Its didRestore takes
 * matched members off, so the index shrinks as windows are restored.
 */
#include <gtest/gtest.h>

#include "core/GroupRestorationPolicy.h"
#include "core/GroupRestorationState.h"

using namespace corvane;
using Candidate = GroupRestorationPolicy::Candidate;
using Members = std::vector<SavedWindowMember>;

namespace {
// Builds a saved member with the given title, an optional window number and an application id. The
// application defaults to the same one window() uses, and the second text is fixed, so cases
// differ only where they mean to.
SavedWindowMember member(std::string title, std::optional<std::uint32_t> number = std::nullopt, std::string app = "org.example.term") {
    return {number, std::move(app), "Term", std::move(title)};
}
// Builds a candidate window as id, application, title and optional number; the fields are in a
// different order from member().
Candidate window(std::string id, std::string title, std::optional<std::uint32_t> number, std::string app = "org.example.term") {
    return {std::move(id), std::move(app), std::move(title), number};
}
}  // namespace

TEST(GroupRestorationPolicy, CandidateIndex) {
    struct Case {
        const char* name;
        SavedWindowMember member;
        std::vector<Candidate> candidates;
        Members otherPending;
        std::optional<std::size_t> expected;
    };
    // The table expects an exact, whole title match to win, with ties broken by the member's own
    // number and otherwise by the first window. A window whose title matches but whose number
    // belongs to another pending member is left to that member. A number alone matches only within
    // the same application, and not when another pending member claims that window by title. The
    // only window is taken by default only when a single member waits.
    for (const auto& c : std::vector<Case>{
             {"same title", member("notes"), {window("1", "todo", 7), window("2", "notes", 8)}, {}, 1},
             {"first of equal titles", member("shell"), {window("1", "shell", 7), window("2", "shell", 8)}, {}, 0},
             {"its own number among equal titles", member("shell", 8), {window("1", "shell", 7), window("2", "shell", 8)}, {}, 1},
             {"a title held by another member's number is left to it", member("shell", 5),
              {window("1", "shell", 7), window("2", "shell", 8)}, {member("shell", 7)}, 1},
             {"title changed while away, number kept", member("old", 8), {window("1", "a", 7), window("2", "b", 8)}, {member("a")}, 1},
             {"a reused number gives way to another member's title", member("old", 8),
              {window("1", "x", 7), window("2", "b", 8)}, {member("b")}, std::nullopt},
             {"the number of another application", member("old", 8), {window("1", "b", 8, "org.example.other")}, {}, std::nullopt},
             {"the only window, the only member waiting", member("old"), {window("1", "new", 7)}, {}, 0},
             {"the only window, two members waiting", member("old"), {window("1", "new", 7)}, {member("older")}, std::nullopt},
             {"two windows, no title", member("old"), {window("1", "a", 7), window("2", "b", 8)}, {}, std::nullopt},
             {"titles are whole and exact", member("Notes"), {window("1", "notes ", 7), window("2", "x", 9)}, {}, std::nullopt},
             {"another application only", member("notes"), {window("1", "notes", 7, "org.example.other")}, {}, std::nullopt},
         }) {
        // The member itself is put first in the pending list, so a case with no other pending
        // members has exactly one member waiting.
        Members pending{c.member};
        pending.insert(pending.end(), c.otherPending.begin(), c.otherPending.end());
        EXPECT_EQ(GroupRestorationPolicy::candidateIndex(c.member, c.candidates, pending), c.expected) << c.name;
    }
}

TEST(GroupRestorationPolicy, ReservedIDs) {
    const std::vector<Candidate> candidates{window("1", "shell", 7), window("2", "mail", 8, "org.example.mail"),
                                            window("3", "free", 9), window("4", "shell", 10)};
    // Window "1" is claimed by title by the shell member, and window "2" by the mail member's
    // number 8 within its own application. The second shell window "4" and the free window "3"
    // stay unreserved.
    EXPECT_EQ(GroupRestorationPolicy::reservedIDs(candidates, {member("shell"), member("inbox", 8, "org.example.mail")}),
              (std::set<std::string>{"1", "2"}));
    EXPECT_TRUE(GroupRestorationPolicy::reservedIDs(candidates, {}).empty());
}

TEST(GroupRestorationPolicy, CanRestore) {
    struct Case {
        int matched, saved;
        bool live, automatic, expected;
    };
    // The table expects zero matches to be refused in every case and one of one to be accepted.
    // One of three is expected to be too few on its own but enough when live or automatic is set,
    // while two of three is enough.
    for (const auto& c : std::vector<Case>{
             {0, 1, false, false, false},
             {1, 1, false, false, true},
             {1, 3, false, false, false},
             {2, 3, false, false, true},
             {1, 3, true, false, true},
             {1, 3, false, true, true},
             {0, 3, true, true, false},
         })
        EXPECT_EQ(GroupRestorationPolicy::canRestore(c.matched, c.saved, c.live, c.automatic), c.expected)
            << c.matched << " of " << c.saved << (c.live ? " live" : "") << (c.automatic ? " automatic" : "");
}

TEST(GroupRestorationState, RemembersRestoresAndSnapshots) {
    const Uuid id = Uuid::random();
    GroupRestorationState<SavedWindowMember> state;
    // The saved list holds "a" twice, so two equal members wait.
    state.remember({member("a"), member("b"), member("a")}, id);
    state.didRestore({member("a"), member("x")}, id);
    // One restored "a" removes just one waiting "a", and "x", which never waited, changes nothing;
    // "b" and the second "a" remain in order.
    EXPECT_EQ(state.members(id), (Members{member("b"), member("a")})) << "one restored member takes one equal waiting member";
    // The snapshot puts the given live members first, followed by those still waiting.
    EXPECT_EQ(state.snapshotMembers({member("live")}, id), (Members{member("live"), member("b"), member("a")}));
    state.didRestore({member("b"), member("a")}, id);
    EXPECT_TRUE(state.members(id).empty());
    // Restoring every member empties the waiting list but keeps the group entry until remove is
    // called.
    EXPECT_TRUE(state.groups.contains(id));
    state.remove(id);
    EXPECT_FALSE(state.groups.contains(id));
}

TEST(GroupRestorationState, IndexesWaitingGroupsByApplication) {
    const Uuid first = Uuid::random(), second = Uuid::random();
    using Waiting = std::map<Uuid, std::size_t>;
    auto waitingFor = [](const GroupRestorationState<SavedWindowMember>& state, const std::string& app) {
        const auto* groups = state.groupsWaitingFor(app);
        return groups ? *groups : Waiting{};
    };
    GroupRestorationState<SavedWindowMember> state;
    state.remember({member("a"), member("b"), member("mail", 3, "org.example.mail")}, first);
    state.remember({member("a")}, second);
    // For each application the index counts how many waiting members each group has: two terminal
    // members in the first group and one in the second.
    EXPECT_EQ(waitingFor(state, "org.example.term"), (Waiting{{first, 2}, {second, 1}}));
    EXPECT_EQ(waitingFor(state, "org.example.mail"), (Waiting{{first, 1}}));

    state.didRestore({member("a"), member("mail", 3, "org.example.mail"), member("never", 1, "org.example.other")}, first);
    EXPECT_EQ(waitingFor(state, "org.example.term"), (Waiting{{first, 1}, {second, 1}}));
    // A count that reaches zero removes the application's entry entirely, so the lookup yields
    // nullptr rather than an empty map.
    EXPECT_EQ(state.groupsWaitingFor("org.example.mail"), nullptr) << "nothing waits for mail any more";
    EXPECT_EQ(state.groupsWaitingFor("org.example.other"), nullptr) << "restoring an unknown member indexes nothing";

    state.remove(second);
    EXPECT_EQ(waitingFor(state, "org.example.term"), (Waiting{{first, 1}}));
    state.didRestore({member("b")}, first);
    // Once the last waiting member is restored, the application index is empty while the group
    // itself is still known.
    EXPECT_TRUE(state.waitingByKey.empty());
    EXPECT_TRUE(state.groups.contains(first));
}
