/*
 * Matches a waiting saved member to a live candidate window in four passes of falling strictness,
 * each limited to the member's application, and decides when enough matches exist to rebuild a
 * group. reservedIDs runs the matcher for each pending member against the same candidates, so two
 * members may name one candidate.
 */
#include "GroupRestorationPolicy.h"

#include <algorithm>

namespace corvane::GroupRestorationPolicy {

namespace {
// Two absent numbers never match, so a window without a number is found only by title or as its
// application's only window.
bool sameNumber(const std::optional<std::uint32_t>& a, const std::optional<std::uint32_t>& b) { return a && b && *a == *b; }
}  // namespace

std::optional<std::size_t> candidateIndex(const SavedWindowMember& member, const std::vector<Candidate>& candidates,
                                          const std::vector<SavedWindowMember>& pending) {
    std::vector<const SavedWindowMember*> others;
    std::size_t waitingOfApplication = 0;
    for (const auto& p : pending) {
        if (p.bundleIdentifier != member.bundleIdentifier) continue;
        ++waitingOfApplication;
        // Every copy equal to member is left out, so an identical duplicate never counts as
        // another claimant, though it still raises waitingOfApplication.
        if (p != member) others.push_back(&p);
    }
    auto claimed = [&](const Candidate& c, bool byNumberToo) {
        return std::any_of(others.begin(), others.end(), [&](const SavedWindowMember* o) {
            return o->title == c.title && (!byNumberToo || sameNumber(o->windowNumber, c.windowNumber));
        });
    };
    auto first = [&](auto&& fits) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (candidates[i].bundleIdentifier == member.bundleIdentifier && fits(candidates[i])) return i;
        return std::nullopt;
    };

    if (auto own = first([&](const Candidate& c) { return c.title == member.title && sameNumber(c.windowNumber, member.windowNumber); }))
        return own;
    if (auto titled = first([&](const Candidate& c) { return c.title == member.title && !claimed(c, true); })) return titled;
    if (auto numbered = first([&](const Candidate& c) { return sameNumber(c.windowNumber, member.windowNumber) && !claimed(c, false); }))
        return numbered;

    std::optional<std::size_t> only;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].bundleIdentifier != member.bundleIdentifier) continue;
        if (only) return std::nullopt;
        only = i;
    }
    // Example: two members of one application wait and one window of it is open with neither title
    // nor number matching: waitingOfApplication is 2, so nothing is returned.
    return waitingOfApplication == 1 ? only : std::nullopt;
}

std::set<std::string> reservedIDs(const std::vector<Candidate>& candidates, const std::vector<SavedWindowMember>& pending) {
    std::set<std::string> ids;
    for (const auto& member : pending)
        if (auto index = candidateIndex(member, candidates, pending)) ids.insert(candidates[*index].id);
    return ids;
}

bool canRestore(int matchedCount, int savedCount, bool hasLiveGroup, bool automaticallyIncludesUngroupedWindows) {
    // Example: savedCount 3 without a live group or automatic collecting gives threshold 2;
    // savedCount 1 gives 1; savedCount 0 gives 0, but matchedCount > 0 still demands one.
    const int threshold = hasLiveGroup || automaticallyIncludesUngroupedWindows ? 1 : std::min(savedCount, 2);
    return matchedCount > 0 && matchedCount >= threshold;
}

}  // namespace corvane::GroupRestorationPolicy
