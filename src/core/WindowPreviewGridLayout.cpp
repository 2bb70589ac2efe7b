/*
 * Computes the switcher card grid from the item count, the available area, the style's spacing and
 * the card size. Columns are found first, then the total rows and the rows that fit, and finally a
 * panel size clamped to the area.
 */
#include "WindowPreviewGridLayout.h"

#include <algorithm>
#include <cmath>

namespace corvane {

WindowPreviewGridLayout WindowPreviewGridLayout::calculate(int itemCount, double availableWidth, double availableHeight,
                                                           WindowPreviewStyle style, const WindowPreviewSizing& sizing) {
    // A count of zero or less gives the default layout: one column, no rows and zero size.
    if (itemCount < 1) return {};
    constexpr double bothPaddings = 2 * WindowPreviewStyleInfo::padding;
    const double w = std::max(availableWidth, 0.0);
    const double h = std::max(availableHeight, 0.0);
    const double s = WindowPreviewStyleInfo::spacing(style);
    const double cw = sizing.cardWidth(style);
    const double ch = sizing.cardHeight(style);

    int columns = 1;
    if (style != WindowPreviewStyle::titles) {
        // n cards need n*cw + (n-1)*s, so n fits when n*(cw+s) ≤ width+s. With an inner width of
        // 600, cw 180 and s 12, floor(612/192) gives 3.
        const int fit = int(std::floor((std::max(w - bothPaddings, 0.0) + s) / (cw + s)));
        // At least one column even when none fits, and never more columns than cards.
        columns = fit < 1 ? 1 : std::min(fit, itemCount);
    }
    WindowPreviewGridLayout layout;
    layout.columnCount = columns;
    // Ceiling division: 7 cards in 3 columns give 3 rows.
    layout.rowCount = (itemCount + columns - 1) / columns;
    const int fitRows = int(std::floor((s + std::max(h - bothPaddings, 0.0)) / (s + ch)));
    // At least one row shows even when the height fits none, and never more than exist.
    layout.visibleRowCount = std::min(std::max(fitRows, 1), layout.rowCount);
    // Clamped to the available width, so a card wider than the area reports the area's width.
    layout.panelWidth = std::min(cw * columns + bothPaddings + s * (columns - 1), w);
    layout.panelHeight = std::min(ch * layout.visibleRowCount + bothPaddings + s * std::max(layout.visibleRowCount - 1, 0), h);
    return layout;
}

}  // namespace corvane
