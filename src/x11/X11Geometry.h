#pragma once
// Pure arithmetic between what X reports and what Velmora calls a frame: decoration extents,
// client-side shadows, struts and icon data. Kept apart from the connection so tables test it.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/Geometry.h"
#include "core/Image.h"

namespace corvane::x11 {

struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
    friend bool operator==(const Extents&, const Extents&) = default;
};

// Four cardinals (left, right, top, bottom) with sane sizes, else none.
std::optional<Extents> parseExtents(std::span<const std::uint32_t> values);

// The visible frame: decoration added, client-side shadow taken away.
Rect outerFrame(const Rect& clientInRoot, const Extents& decoration, const Extents& shadow);
// What to ask of the window manager (gravity NorthWest: frame position, client size) for a frame.
Point requestedPosition(Point frameOrigin, const Extents& shadow);
Size requestedClientSize(Size frameSize, const Extents& decoration, const Extents& shadow);

// Reserved screen edges of one window, in root coordinates.
struct Strut {
    std::uint32_t left = 0, right = 0, top = 0, bottom = 0;
    std::uint32_t leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    std::uint32_t topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
};

// _NET_WM_STRUT_PARTIAL (12 values) wins over _NET_WM_STRUT (4 values, whole edges).
std::optional<Strut> parseStrut(std::span<const std::uint32_t> partial, std::span<const std::uint32_t> plain, Size root);

// A monitor minus the struts that reach into it.
Rect usableFrame(const Rect& monitor, Size root, const std::vector<Strut>& struts);

// _NET_WM_ICON holds (width, height, pixels...) repeated: the largest whose sides are at most `maxSide`.
std::optional<Image> pickIcon(std::span<const std::uint32_t> data, int maxSide = 128);

}  // namespace corvane::x11
