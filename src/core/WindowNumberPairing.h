#pragma once
// Pairing a window with its entry in the desktop's window list, for a platform that cannot tell a
// window's number directly.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"

namespace corvane {

// One entry of the desktop's window list.
struct CGWindowSnapshot {
    std::uint32_t number = 0;
    std::int32_t pid = 0;
    std::string title;  // empty when the entry has no name
    Rect frame;
    friend bool operator==(const CGWindowSnapshot&, const CGWindowSnapshot&) = default;
};

// The number of the entry of `pid` nearest to `frame`, among those titled `title` when any is (an
// empty title matches every entry of the process). The entry is removed from `pool`, so no two
// windows get one number; on equal distance the earlier entry wins.
std::optional<std::uint32_t> takeMatchingCGWindow(std::int32_t pid, const std::string& title, const Rect& frame,
                                                  std::vector<CGWindowSnapshot>& pool);

}  // namespace corvane
