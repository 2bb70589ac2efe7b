#pragma once

namespace corvane {

// Only standard windows (normal, managed, not modal, not skip-taskbar) can join groups.
enum class WindowKind { standard, other };

}  // namespace corvane
