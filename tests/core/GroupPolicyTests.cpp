/*
 * Checks the pure policies for editing and naming a group. The first works out which ticked
 * windows make up the edited group and in what order. The second finds which members must be moved
 * when membership changes. The third joins application names into a group title.
 */
#include <gtest/gtest.h>

#include "core/GroupMembershipPolicy.h"
#include "core/GroupNamePolicy.h"

using namespace corvane;

using Keys = std::vector<std::string>;

TEST(GroupMembershipPolicy, EditedMembers) {
    // current is the group's tab order, while available is the listing order that decides where
    // newly ticked windows go.
    const Keys current{"7-window-3", "7-window-1", "9-window-5"};
    const Keys available{"7-window-1", "7-window-2", "7-window-3", "8-window-4", "9-window-5", "9-window-6"};
    struct Case {
        const char* name;
        std::set<std::string> selected, groupedElsewhere;
        std::optional<Keys> expected;
    };
    // In the third case, dropping the window held by another group leaves a single member, so the
    // edit is refused just as in the second case.
    for (const auto& c : std::vector<Case>{
             {"members keep tab order, new ones follow in list order",
              {"9-window-6", "7-window-1", "7-window-2", "7-window-3"}, {},
              Keys{"7-window-3", "7-window-1", "7-window-2", "9-window-6"}},
             {"unticking all but one is refused", {"7-window-1"}, {}, std::nullopt},
             {"a window grouped elsewhere is left out", {"7-window-1", "8-window-4"}, {"8-window-4"}, std::nullopt},
             {"a vanished member is left out", {"7-window-3", "gone", "8-window-4"}, {}, Keys{"7-window-3", "8-window-4"}},
         })
        EXPECT_EQ(GroupMembershipPolicy::editedMembers(current, c.selected, available, c.groupedElsewhere), c.expected)
            << c.name;
}

TEST(GroupMembershipPolicy, MembersNeedingMove) {
    // Only keys of the new list that are absent from the old one come back, in new-list order; a
    // key present in both, such as "b", needs no move.
    EXPECT_EQ(GroupMembershipPolicy::membersNeedingMove({"a", "b"}, {"c", "b", "d"}), (Keys{"c", "d"}));
    EXPECT_EQ(GroupMembershipPolicy::membersNeedingMove({"a", "b"}, {"b", "a"}), Keys{});
}

TEST(GroupNamePolicy, Name) {
    struct Case { Keys appNames; std::string expected; };
    // Repeated names collapse to their first occurrence and the rest are joined with " + "; no
    // names give an empty title.
    for (const auto& c : std::vector<Case>{
             {{}, ""},
             {{"Files", "Files"}, "Files"},
             {{"Firefox", "Terminal", "Firefox", "Files"}, "Firefox + Terminal + Files"},
         })
        EXPECT_EQ(GroupNamePolicy::name(c.appNames), c.expected);
}
