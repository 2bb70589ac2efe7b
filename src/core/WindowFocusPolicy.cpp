/*
 * Decides which listed window counts as focused and whether an activation landed. The desktop's
 * accessibility focus is trusted first, and the frontmost process's windows are the fallback.
 */
#include "WindowFocusPolicy.h"

#include <algorithm>

namespace corvane::WindowFocusPolicy {

std::optional<std::string> focusedWindowID(const std::optional<std::string>& accessibilityFocusedID,
                                           std::optional<std::int32_t> frontmostProcessIdentifier,
                                           const std::vector<WindowFocusCandidate>& candidates) {
    // The accessibility id is used only when it names a listed candidate; an unlisted id falls
    // through to the process-based choice.
    if (accessibilityFocusedID &&
        std::ranges::any_of(candidates, [&](const auto& c) { return c.id == *accessibilityFocusedID; }))
        return accessibilityFocusedID;
    if (!frontmostProcessIdentifier) return std::nullopt;

    const WindowFocusCandidate* first = nullptr;
    const WindowFocusCandidate* firstFocused = nullptr;
    for (const auto& c : candidates) {
        if (c.processIdentifier != *frontmostProcessIdentifier) continue;
        // A main window returns at once, even after an earlier focused candidate; first and
        // firstFocused matter only when the process has no main window.
        if (c.isMain) return c.id;
        if (!first) first = &c;
        if (c.isFocused && !firstFocused) firstFocused = &c;
    }
    if (firstFocused) return firstFocused->id;
    if (first) return first->id;
    return std::nullopt;
}

bool activationSucceeded(std::int32_t targetProcessIdentifier, std::optional<std::int32_t> frontmostProcessIdentifier,
                         bool targetIsFocused) {
    // An absent frontmost process compares unequal to every id, so it always counts as failure.
    return frontmostProcessIdentifier == targetProcessIdentifier && targetIsFocused;
}

}  // namespace corvane::WindowFocusPolicy
