#pragma once
// X root pixels against Qt's logical pixels. The manager and the desktop speak root pixels; Qt
// places windows in logical ones, which differ under a scale factor. Under scaling Qt keeps each
// screen's top-left corner where X has it and divides only the distances from that corner, so
// the conversion depends on the screen a point lies on. Every widget that is placed in root
// pixels or reports them converts here.
#include <QPointF>
#include <QRect>
#include <span>
#include <vector>

#include "core/Geometry.h"

class QWidget;

namespace corvane::PixelScale {

struct ScreenScale {
    QRect logicalGeometry;  // as QScreen::geometry() reports it
    double devicePixelRatio = 1;

    Rect rootGeometry() const;
};

// Qt's screens now; empty before the application has any.
std::vector<ScreenScale> currentScreens();

// The root-pixel point on the screen that holds it; a point off every screen goes with the nearest
// one. Without screens the two systems are the same.
QPointF toLogical(Point root, std::span<const ScreenScale> screens);
Point toRoot(QPointF logical, std::span<const ScreenScale> screens);

// A window rectangle on the screen of its top-left corner. Qt places windows on whole logical
// pixels: the corner rounds up and left, so a strip meant to end just above a window never
// covers it.
QRect toLogical(const Rect& root, std::span<const ScreenScale> screens);
Rect toRoot(const QRect& logical, std::span<const ScreenScale> screens);

// Whether a top-level widget is shown and covers this root point.
bool showsAt(const QWidget& window, Point root);

// Root pixels per logical pixel (a point of Velmora's own panels) at a root point: the scale of
// the screen holding it, else of the first screen; 1 without screens.
double rootPixelsPerPoint(Point root, std::span<const ScreenScale> screens);

}  // namespace corvane::PixelScale
