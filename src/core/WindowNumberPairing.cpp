/*
 * Pairs a window with a desktop list entry: first by process, then by title where possible, then
 * by the nearest frame. The chosen entry is taken out of the pool.
 */
#include "WindowNumberPairing.h"

namespace corvane {

std::optional<std::uint32_t> takeMatchingCGWindow(std::int32_t pid, const std::string& title, const Rect& frame,
                                                  std::vector<CGWindowSnapshot>& pool) {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < pool.size(); ++i)
        if (pool[i].pid == pid) candidates.push_back(i);
    if (!title.empty()) {
        std::vector<std::size_t> titled;
        for (auto i : candidates)
            if (pool[i].title == title) titled.push_back(i);
        // When no entry of the process has the title, all of the process's entries remain
        // candidates rather than none.
        if (!titled.empty()) candidates = std::move(titled);
    }
    if (candidates.empty()) return std::nullopt;

    auto nearest = candidates.front();
    for (auto i : candidates)
        if (frameDistance(pool[i].frame, frame) < frameDistance(pool[nearest].frame, frame)) nearest = i;
    auto number = pool[nearest].number;
    // Removing the entry means later calls on the same pool cannot hand out this number again.
    pool.erase(pool.begin() + std::ptrdiff_t(nearest));
    return number;
}

}  // namespace corvane
