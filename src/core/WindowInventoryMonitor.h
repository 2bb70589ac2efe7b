#pragma once
// The cheap fingerprint of the desktop: the set of window numbers. A full window-list reload is
// needed only when it changes.
#include <cstdint>
#include <set>

namespace corvane {

struct WindowInventoryMonitor {
    std::set<std::uint32_t> windowNumbers;

    // Stores `numbers` and returns true when they differ from the stored set.
    bool observe(const std::set<std::uint32_t>& numbers) {
        if (numbers == windowNumbers) return false;
        windowNumbers = numbers;
        return true;
    }
};

}  // namespace corvane
