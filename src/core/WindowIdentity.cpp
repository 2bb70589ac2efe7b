/*
 * Finds chosen windows again in a rebuilt list by greedy matching on bundle identifier, title and
 * nearest frame.
 */
#include "WindowIdentity.h"

#include <optional>

namespace corvane::WindowIdentityMatcher {

std::set<std::string> remapIDs(const std::vector<WindowIdentitySnapshot>& selected,
                               const std::vector<WindowIdentitySnapshot>& current) {
    // Marks current windows already claimed, so no two selected windows take the same one.
    std::vector<bool> available(current.size(), true);
    std::set<std::string> result;
    for (const auto& chosen : selected) {
        std::optional<std::size_t> nearest;
        for (std::size_t i = 0; i < current.size(); ++i) {
            const auto& candidate = current[i];
            if (!available[i] || candidate.bundleIdentifier != chosen.bundleIdentifier || candidate.title != chosen.title)
                continue;
            // Strict < keeps the earliest candidate on ties. Matching follows selected's order, so
            // an earlier selected window may take a window a later one was nearer to.
            if (!nearest || frameDistance(candidate.frame, chosen.frame) < frameDistance(current[*nearest].frame, chosen.frame))
                nearest = i;
        }
        // A selected window with no remaining match adds no id, so the result can be smaller than
        // selected.
        if (!nearest) continue;
        available[*nearest] = false;
        result.insert(current[*nearest].id);
    }
    return result;
}

}  // namespace corvane::WindowIdentityMatcher
