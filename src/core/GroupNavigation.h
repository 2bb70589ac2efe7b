#pragma once
// Stepping between tabs or groups from the keyboard.
#include <algorithm>
#include <optional>
#include <type_traits>
#include <vector>

namespace corvane::GroupNavigation {

// Next or previous element with wrap-around; the first (or last) when `current` is absent or unknown.
template <class T>
std::optional<T> destination(const std::vector<T>& items, const std::optional<std::type_identity_t<T>>& current,
                             bool forward) {
    if (items.empty()) return std::nullopt;
    auto found = current ? std::ranges::find(items, *current) : items.end();
    if (found == items.end()) return forward ? items.front() : items.back();
    const auto count = items.size();
    const auto index = static_cast<std::size_t>(found - items.begin());
    return items[forward ? (index + 1) % count : (index + count - 1) % count];
}

// The element for tab shortcut `number`, counted from 1.
template <class T>
std::optional<T> tab(const std::vector<T>& items, int number) {
    if (number < 1 || static_cast<std::size_t>(number) > items.size()) return std::nullopt;
    return items[static_cast<std::size_t>(number - 1)];
}

}  // namespace corvane::GroupNavigation
