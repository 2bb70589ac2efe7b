#pragma once
// The member list a group editor's save produces, over membership keys.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane::GroupMembershipPolicy {

// The selected keys that are available and not grouped elsewhere: surviving current members in
// tab order, then new ones in window-list order. Nothing when fewer than two remain.
std::optional<std::vector<std::string>> editedMembers(const std::vector<std::string>& current,
                                                      const std::set<std::string>& selected,
                                                      const std::vector<std::string>& available,
                                                      const std::set<std::string>& groupedElsewhere);

// The keys of `edited`, in order, that are not yet members.
std::vector<std::string> membersNeedingMove(const std::vector<std::string>& current,
                                            const std::vector<std::string>& edited);

}  // namespace corvane::GroupMembershipPolicy
