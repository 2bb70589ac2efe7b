#pragma once
// Taking one member out of a group: who stays, who is in front afterwards, and whether too few
// remain for a group.
#include <algorithm>
#include <optional>
#include <type_traits>
#include <vector>

namespace corvane {

template <class ID>
struct GroupDetachmentTransition {
    std::vector<ID> remainingMemberIDs;
    std::optional<ID> selectedID;
    bool dissolvesGroup = false;
    friend bool operator==(const GroupDetachmentTransition&, const GroupDetachmentTransition&) = default;
};

namespace GroupDetachmentPolicy {

// Nothing when `detaching` is not a member. A detached front member hands the front to the member
// that took its place, else to the new last one.
template <class ID>
std::optional<GroupDetachmentTransition<ID>> transition(const std::type_identity_t<ID>& detaching, const std::vector<ID>& from,
                                                        const std::type_identity_t<ID>& selectedID) {
    auto found = std::find(from.begin(), from.end(), detaching);
    if (found == from.end()) return std::nullopt;
    const auto position = std::size_t(found - from.begin());
    GroupDetachmentTransition<ID> result;
    result.remainingMemberIDs = from;
    result.remainingMemberIDs.erase(result.remainingMemberIDs.begin() + std::ptrdiff_t(position));
    const auto& remaining = result.remainingMemberIDs;
    if (detaching != selectedID)
        result.selectedID = selectedID;
    else if (!remaining.empty())
        result.selectedID = position < remaining.size() ? remaining[position] : remaining.back();
    result.dissolvesGroup = remaining.size() < 2;
    return result;
}

}  // namespace GroupDetachmentPolicy

}  // namespace corvane
