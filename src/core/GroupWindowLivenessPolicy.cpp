/*
 * Decides liveness from optional facts, where only a definite false counts against the window.
 */
#include "GroupWindowLivenessPolicy.h"

namespace corvane::GroupWindowLivenessPolicy {

bool isLive(std::optional<bool> matchesAccessibilityElement, std::optional<bool> isApplicationRunning,
            std::optional<bool> isProcessRunning, std::optional<std::uint32_t> windowNumber,
            const std::set<std::uint32_t>& observableWindowNumbers) {
    if (isApplicationRunning == false || isProcessRunning == false) return false;
    if (matchesAccessibilityElement != false) return true;
    // Reached only when the application definitely no longer lists the window: an unknown number
    // or an empty window list means gone.
    return windowNumber && !observableWindowNumbers.empty() && observableWindowNumbers.contains(*windowNumber);
}

}  // namespace corvane::GroupWindowLivenessPolicy
