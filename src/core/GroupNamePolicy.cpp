#include "GroupNamePolicy.h"

#include <set>

namespace corvane::GroupNamePolicy {

std::string name(const std::vector<std::string>& appNames) {
    std::set<std::string> seen;
    std::string result;
    bool first = true;
    for (const auto& appName : appNames) {
        if (!seen.insert(appName).second) continue;
        if (!first) result += " + ";
        result += appName;
        first = false;
    }
    return result;
}

}  // namespace corvane::GroupNamePolicy
