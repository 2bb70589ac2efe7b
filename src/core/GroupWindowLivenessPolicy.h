#pragma once
// Whether a group member's window still exists, from facts that may each be unknown. Doubt keeps
// the window: losing a tab by mistake is worse than keeping a dead one a little longer.
#include <cstdint>
#include <optional>
#include <set>

namespace corvane::GroupWindowLivenessPolicy {

// `matchesAccessibilityElement`: whether the application still lists the window (unknown when its
// list could not be read). A window it no longer lists stays live while the window list shows its
// number, as for a window on another desktop.
bool isLive(std::optional<bool> matchesAccessibilityElement, std::optional<bool> isApplicationRunning,
            std::optional<bool> isProcessRunning, std::optional<std::uint32_t> windowNumber,
            const std::set<std::uint32_t>& observableWindowNumbers);

}  // namespace corvane::GroupWindowLivenessPolicy
