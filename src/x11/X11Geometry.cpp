/*
 * Turns raw X property arrays into frame extents, struts and icons, and converts between a
 * window's client rectangle and its outer frame. Decoration extents are added around the client
 * and shadow extents taken back off, so requestedClientSize undoes outerFrame's size, floored at
 * 1.
 */
#include "x11/X11Geometry.h"

#include <algorithm>

namespace corvane::x11 {

std::optional<Extents> parseExtents(std::span<const std::uint32_t> v) {
    if (v.size() < 4) return std::nullopt;
    constexpr std::uint32_t limit = 4096;
    // One value above 4096 rejects the whole property; the bound also keeps the int casts below
    // from wrapping.
    if (std::any_of(v.begin(), v.begin() + 4, [](std::uint32_t e) { return e > limit; })) return std::nullopt;
    return Extents{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

Rect outerFrame(const Rect& c, const Extents& d, const Extents& s) {
    return Rect(c.minX() - d.left + s.left, c.minY() - d.top + s.top, c.width() + d.left + d.right - s.left - s.right,
                c.height() + d.top + d.bottom - s.top - s.bottom);
}

// Only the shadow is removed, so the result is the decorated frame's corner: outerFrame's origin
// minus the shadow equals the client origin minus the decoration.
Point requestedPosition(Point frameOrigin, const Extents& s) { return {frameOrigin.x - s.left, frameOrigin.y - s.top}; }

Size requestedClientSize(Size f, const Extents& d, const Extents& s) {
    // Decorations wider than the asked frame give a negative size: a frame width of 10 with 20 of
    // decoration yields 1.
    return {std::max(1.0, f.width - d.left - d.right + s.left + s.right),
            std::max(1.0, f.height - d.top - d.bottom + s.top + s.bottom)};
}

std::optional<Strut> parseStrut(std::span<const std::uint32_t> partial, std::span<const std::uint32_t> plain, Size root) {
    Strut s;
    if (partial.size() >= 12) {
        s = {partial[0], partial[1], partial[2], partial[3], partial[4],  partial[5],
             partial[6], partial[7], partial[8], partial[9], partial[10], partial[11]};
    } else if (plain.size() >= 4) {
        const auto w = std::uint32_t(root.width), h = std::uint32_t(root.height);
        // A four-value strut becomes full-length bands, covering 0..height for left/right and
        // 0..width for top/bottom.
        s = {plain[0], plain[1], plain[2], plain[3], 0, h, 0, h, 0, w, 0, w};
    } else {
        return std::nullopt;
    }
    if (s.left + s.right + s.top + s.bottom == 0) return std::nullopt;
    return s;
}

Rect usableFrame(const Rect& m, Size root, const std::vector<Strut>& struts) {
    double minX = m.minX(), minY = m.minY(), maxX = m.maxX(), maxY = m.maxY();
    // A strut's band [start, end] (inclusive) overlaps the monitor's span [lo, hi).
    auto overlaps = [](double start, double end, double lo, double hi) { return start < hi && end + 1 > lo; };
    for (const auto& s : struts) {
        // Struts count from the root's edges, so a 30-wide left strut never narrows a monitor
        // starting at x 1920.
        if (s.left && overlaps(s.leftStartY, s.leftEndY, m.minY(), m.maxY()) && s.left > m.minX())
            minX = std::max(minX, double(s.left));
        if (s.right && overlaps(s.rightStartY, s.rightEndY, m.minY(), m.maxY()) && root.width - s.right < m.maxX())
            maxX = std::min(maxX, root.width - s.right);
        if (s.top && overlaps(s.topStartX, s.topEndX, m.minX(), m.maxX()) && s.top > m.minY())
            minY = std::max(minY, double(s.top));
        if (s.bottom && overlaps(s.bottomStartX, s.bottomEndX, m.minX(), m.maxX()) && root.height - s.bottom < m.maxY())
            maxY = std::min(maxY, root.height - s.bottom);
    }
    if (maxX <= minX || maxY <= minY) return m;  // a strut swallowing the monitor is a broken strut
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

std::optional<Image> pickIcon(std::span<const std::uint32_t> data, int maxSide) {
    std::optional<Image> best;
    std::size_t i = 0;
    // Entries are width, height, then width×height pixels. A malformed entry ends the scan but
    // keeps the best found so far. Among icons fitting maxSide the largest area wins, and ties
    // keep the first.
    while (i + 2 <= data.size()) {
        const std::uint32_t w = data[i], h = data[i + 1];
        if (w == 0 || h == 0 || w > 4096 || h > 4096) break;
        const std::size_t pixels = std::size_t(w) * h;
        if (pixels > data.size() - i - 2) break;
        if (int(w) <= maxSide && int(h) <= maxSide && (!best || int(w * h) > best->width * best->height)) {
            best = Image{int(w), int(h), std::vector<std::uint32_t>(data.begin() + i + 2, data.begin() + i + 2 + pixels)};
        }
        i += 2 + pixels;
    }
    return best;
}

}  // namespace corvane::x11
