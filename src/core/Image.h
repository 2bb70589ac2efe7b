#pragma once
// An application icon as plain pixels, so the logic layer carries icons without a toolkit.
#include <cstdint>
#include <vector>

namespace corvane {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // row-major, premultiplied is not assumed

    bool isNull() const { return width <= 0 || height <= 0 || argb.size() != std::size_t(width) * std::size_t(height); }
    friend bool operator==(const Image&, const Image&) = default;
};

}  // namespace corvane
