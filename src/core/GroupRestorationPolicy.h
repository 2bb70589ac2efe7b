#pragma once
// Which window a member of a saved group gets back, and when enough are back to rebuild it.
// Members are remembered by application, title and window number. A restart of Velmora alone
// leaves every window its number; a relaunched application gives new numbers (or, on X, may hand
// out the old ones to other windows), so a number only counts within the member's application
// and gives way to a title that another waiting member claims.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/SavedWindowMember.h"

namespace corvane::GroupRestorationPolicy {

struct Candidate {
    std::string id;
    std::string bundleIdentifier;
    std::string title;  // the display title
    std::optional<std::uint32_t> windowNumber;
};

// The candidate for `member`, first that applies:
//  1. its own window: same application, title and number;
//  2. the first of the application with the same title that no other waiting member holds by
//     title and number;
//  3. the application's window with the same number, unless another waiting member has its title;
//  4. the application's only window, when no other member of that application waits.
// `pending` holds every waiting member (of every saved group); titles compare as whole strings.
std::optional<std::size_t> candidateIndex(const SavedWindowMember& member, const std::vector<Candidate>& candidates,
                                          const std::vector<SavedWindowMember>& pending);

// The ids of the candidates that the waiting members would take; automatic collecting leaves them.
std::set<std::string> reservedIDs(const std::vector<Candidate>& candidates, const std::vector<SavedWindowMember>& pending);

// A saved group of two or more is rebuilt once two of its windows are back, a one-member group
// with its one; a group that still lives, or collects windows itself, takes back any one.
bool canRestore(int matchedCount, int savedCount, bool hasLiveGroup, bool automaticallyIncludesUngroupedWindows);

}  // namespace corvane::GroupRestorationPolicy
