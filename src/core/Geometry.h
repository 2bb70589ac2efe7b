#pragma once
// Rectangles in one top-left coordinate system (X root coordinates, y down).
#include <algorithm>
#include <cmath>
#include <ostream>

namespace corvane {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open on the far edges, so adjacent screens never both contain a point.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }

    // A shared area of positive size: touching edges do not count, an empty rect meets nothing.
    bool intersects(const Rect& o) const {
        return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() &&
               o.minY() < maxY();
    }

    // Each of minX, minY, width and height within `tolerance`, inclusive.
    bool isApproximatelyEqual(const Rect& o, double tolerance) const {
        return std::abs(minX() - o.minX()) <= tolerance && std::abs(minY() - o.minY()) <= tolerance &&
               std::abs(width() - o.width()) <= tolerance && std::abs(height() - o.height()) <= tolerance;
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// The shared area of two rects that intersect.
inline Rect intersection(const Rect& a, const Rect& b) {
    const double x = std::max(a.minX(), b.minX()), y = std::max(a.minY(), b.minY());
    return {x, y, std::min(a.maxX(), b.maxX()) - x, std::min(a.maxY(), b.maxY()) - y};
}

// |ΔminX| + |ΔminY| + |Δwidth| + |Δheight|: how windows are told apart by position.
inline double frameDistance(const Rect& a, const Rect& b) {
    return std::abs(a.minX() - b.minX()) + std::abs(a.minY() - b.minY()) + std::abs(a.width() - b.width()) +
           std::abs(a.height() - b.height());
}

inline std::ostream& operator<<(std::ostream& os, const Point& p) { return os << '(' << p.x << ", " << p.y << ')'; }
inline std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.width << 'x' << s.height; }
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << '{' << r.minX() << ", " << r.minY() << ", " << r.width() << ", " << r.height() << '}';
}

}  // namespace corvane
