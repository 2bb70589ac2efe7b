#pragma once
// Arrow keys in the switcher: window cards in rows of `columns`, then one row of application
// tiles below them, as one sequence of navigation indices. Nothing wraps.
#include <optional>

namespace corvane::WindowPreviewNavigation {

enum class Direction { left, right, up, down };

// The new navigation index; absent when there is nothing to select.
std::optional<int> move(int current, int windows, int applications, int columns, Direction direction);

}  // namespace corvane::WindowPreviewNavigation
