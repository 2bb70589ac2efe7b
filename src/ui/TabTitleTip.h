#pragma once
// The whole title of a tab, in a small window beside it, for titles the tab cuts short and for
// the selected tab. The window never takes the focus or a click, so hovering the strip stays
// harmless.
#include <QPointer>
#include <QString>

#include "core/Geometry.h"

class QFont;
class QWidget;

namespace corvane {

namespace TabTitleTipLayout {

// Padding around the text inside the tip.
inline constexpr double horizontalPadding = 10;
inline constexpr double verticalPadding = 8;
// Between the tab and the tip.
inline constexpr double gap = 6;

// The title laid out in `font`, wrapped: its natural width rounded up and held within 120 and
// 420, and the height of its lines at that width. In the font's pixels.
Size calculate(const QString& title, const QFont& font);

// The top-left corner of a tip of `size` for a tab at `tab` on a screen whose usable area is
// `visible`, all in one top-left system: above the tab, or below it when above would leave the
// screen; moved left or right to stay on the screen, and up from its bottom edge.
Point origin(const Rect& tab, Size size, const Rect& visible);

}  // namespace TabTitleTipLayout

class TabTitleTipPresenter {
public:
    TabTitleTipPresenter() = default;
    TabTitleTipPresenter(const TabTitleTipPresenter&) = delete;
    TabTitleTipPresenter& operator=(const TabTitleTipPresenter&) = delete;
    ~TabTitleTipPresenter();

    // Shows `title` beside `tab`, replacing a tip shown before; nothing while the tab's window is
    // not on screen.
    void show(const QString& title, QWidget& tab);
    void hide();

private:
    QPointer<QWidget> tip_;
};

}  // namespace corvane
