#pragma once
// Which listed window is the focused one, and whether an activation took effect.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct WindowFocusCandidate {
    std::string id;
    std::int32_t processIdentifier = 0;
    bool isMain = false;
    bool isFocused = false;
    friend bool operator==(const WindowFocusCandidate&, const WindowFocusCandidate&) = default;
};

namespace WindowFocusPolicy {

// The candidate with the desktop's focused id; else, among the frontmost process's candidates in
// order, the first main one, else the first focused one, else the first; else nothing.
std::optional<std::string> focusedWindowID(const std::optional<std::string>& accessibilityFocusedID,
                                           std::optional<std::int32_t> frontmostProcessIdentifier,
                                           const std::vector<WindowFocusCandidate>& candidates);

// True exactly when the target's process is frontmost and the target window holds the focus.
bool activationSucceeded(std::int32_t targetProcessIdentifier, std::optional<std::int32_t> frontmostProcessIdentifier,
                         bool targetIsFocused);

}  // namespace WindowFocusPolicy

}  // namespace corvane
