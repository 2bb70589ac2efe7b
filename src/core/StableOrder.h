#pragma once
// Sorting by a computed key that keeps the input order among equal keys.
#include <algorithm>
#include <utility>
#include <vector>

namespace corvane {

// Each item's key is computed once.
template <class T, class KeyOf>
std::vector<T> stablySortedByKey(std::vector<T> items, KeyOf keyOf) {
    using Key = decltype(keyOf(items.front()));
    std::vector<std::pair<Key, std::size_t>> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) keyed.emplace_back(keyOf(items[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (auto& entry : keyed) sorted.push_back(std::move(items[entry.second]));
    return sorted;
}

}  // namespace corvane
