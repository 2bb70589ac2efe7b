/*
 * Maps an arrow key to a new index in one sequence where window cards fill rows of `columns` and
 * application tiles follow as a single row. Indices below `windows` are cards and the rest are
 * tiles. Moves stop at the edges instead of wrapping.
 */
#include "WindowPreviewNavigation.h"

#include <algorithm>

namespace corvane::WindowPreviewNavigation {

std::optional<int> move(int current, int windows, int applications, int columns, Direction direction) {
    const int total = windows + applications;
    if (total <= 0) return std::nullopt;
    // An out-of-range current index is treated as the nearest valid one, and a column count below
    // 1 is treated as 1.
    const int c = std::clamp(current, 0, total - 1);
    const int cols = std::max(columns, 1);
    if (c < windows) {
        const int col = c % cols;
        const int nextRowStart = (c / cols + 1) * cols;
        switch (direction) {
        case Direction::left: return col == 0 ? c : c - 1;
        // Right stays within the current row and within the cards. With 4 columns and 6 windows,
        // index 5 gives min(6, 7, 5) = 5.
        case Direction::right: return std::min({c + 1, nextRowStart - 1, windows - 1});
        case Direction::up: return c < cols ? c : c - cols;
        case Direction::down:
            // From the last card row, down goes to the tile in the same column, or to the last
            // tile when there are fewer tiles. With no tiles it stays put.
            if (nextRowStart >= windows) return applications > 0 ? windows + std::min(col, applications - 1) : c;
            return std::min(c + cols, windows - 1);
        }
    }
    const int a = c - windows;
    switch (direction) {
    case Direction::left: return windows + std::max(a - 1, 0);
    case Direction::right: return windows + std::min(a + 1, applications - 1);
    case Direction::up: {
        if (windows == 0) return c;
        // Up from a tile lands in the last card row at the tile's column, clamped to the last
        // card. With 6 windows, 4 columns and tile 3: lastRowStart = 4, and the result is min(4 +
        // 3, 5) = 5.
        const int lastRowStart = ((windows - 1) / cols) * cols;
        return std::min(lastRowStart + std::min(cols - 1, a), windows - 1);
    }
    case Direction::down: return c;
    }
    return c;
}

}  // namespace corvane::WindowPreviewNavigation
