#pragma once
// Reordering tabs by dropping one before another.
#include <algorithm>
#include <optional>
#include <type_traits>
#include <vector>

namespace corvane::TabOrder {

// `id` moved just before `before`, or to the end when there is no such target; unchanged when
// `id` is not listed or is its own target. ID is taken from `ids`, so `before` may be nullopt.
template <class ID>
std::vector<ID> moving(const std::type_identity_t<ID>& id, const std::optional<std::type_identity_t<ID>>& before,
                       std::vector<ID> ids) {
    auto found = std::ranges::find(ids, id);
    if (found == ids.end() || before == id) return ids;
    ID moved = std::move(*found);
    ids.erase(found);
    auto target = before ? std::ranges::find(ids, *before) : ids.end();
    ids.insert(target, std::move(moved));
    return ids;
}

}  // namespace corvane::TabOrder
