#pragma once
// Which windows may join a group: only standard ones, never dialogs, panels, menus or docks.
#include "WindowKind.h"

namespace corvane::WindowCandidatePolicy {

constexpr bool isGroupable(WindowKind kind) { return kind == WindowKind::standard; }

}  // namespace corvane::WindowCandidatePolicy
