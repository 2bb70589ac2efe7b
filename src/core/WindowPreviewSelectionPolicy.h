#pragma once
// The switcher's first selection and Tab cycling over the whole sequence of cards and tiles.
#include <algorithm>
#include <optional>

namespace corvane {

enum class WindowPreviewSelectionDirection { forward, backward };

namespace WindowPreviewSelectionPolicy {

// The window behind the current one is preselected when there is one.
inline std::optional<int> initialIndex(int count) {
    if (count <= 0) return std::nullopt;
    return count == 1 ? 0 : 1;
}

inline std::optional<int> advancedIndex(int current, int count, WindowPreviewSelectionDirection direction) {
    if (count <= 0) return std::nullopt;
    const int c = std::clamp(current, 0, count - 1);
    return direction == WindowPreviewSelectionDirection::forward ? (c + 1) % count : (c - 1 + count) % count;
}

}  // namespace WindowPreviewSelectionPolicy

}  // namespace corvane
