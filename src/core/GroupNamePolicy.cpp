/*
 * Builds a group's name by joining its members' application names through joinedDistinct, with " +
 * " between them.
 */
#include "GroupNamePolicy.h"

#include "JoinedText.h"

namespace corvane::GroupNamePolicy {

std::string name(const std::vector<std::string>& appNames) { return joinedDistinct(appNames, " + "); }

}  // namespace corvane::GroupNamePolicy
