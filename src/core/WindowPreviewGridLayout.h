#pragma once
// How the switcher's cards fill the area a screen leaves them: columns, rows, the rows that fit
// without scrolling, and the card area's size including its padding.
#include "WindowPreviewSizing.h"
#include "WindowPreviewStyle.h"

namespace corvane {

struct WindowPreviewGridLayout {
    int columnCount = 1;
    int rowCount = 0;
    int visibleRowCount = 0;
    double panelWidth = 0;
    double panelHeight = 0;

    static WindowPreviewGridLayout calculate(int itemCount, double availableWidth, double availableHeight,
                                             WindowPreviewStyle style, const WindowPreviewSizing& sizing);

    friend bool operator==(const WindowPreviewGridLayout&, const WindowPreviewGridLayout&) = default;
};

}  // namespace corvane
