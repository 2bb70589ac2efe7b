#pragma once
// The search rule of the settings window's window list.
#include <QString>
#include <vector>

#include "app/AccessibilityWindow.h"

namespace corvane {

// With an empty search every window, in order; otherwise the windows whose application name, one
// space and title contain the whole search text, ignoring case.
std::vector<WindowRef> filteredWindows(const std::vector<WindowRef>& windows, const QString& search);

}  // namespace corvane
