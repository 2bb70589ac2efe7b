#pragma once
// The computed name of a group from its members' application names.
#include <string>
#include <vector>

namespace corvane::GroupNamePolicy {

// Each distinct name once, in order of first appearance, joined with " + ".
std::string name(const std::vector<std::string>& appNames);

}  // namespace corvane::GroupNamePolicy
