#pragma once
// Whether showing a tab must also bring the group's other members forward, or whether raising
// the chosen window alone is enough (rapid tab switching within the front group stays cheap).
namespace corvane::WindowRaisePolicy {

constexpr bool requiresFullGroupRaise(bool groupWasActive, bool groupAlreadyAboveOthers, bool force) {
    return force || !groupWasActive || !groupAlreadyAboveOthers;
}

}  // namespace corvane::WindowRaisePolicy
