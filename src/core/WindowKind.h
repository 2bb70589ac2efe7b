#pragma once

namespace corvane {

// Only standard windows (normal, managed, not modal, not skip-taskbar) can join groups. A window
// that is switcherOnly never joins one but is listed in the switcher: a dialog that stands on its
// own, Velmora's settings window.
enum class WindowKind { standard, switcherOnly, other };

}  // namespace corvane
