#pragma once
// Velmora's own windows on the connection of the toolkit that made them, so every request about
// a window follows its creation in order.
#include <memory>

#include "platform/OwnWindows.h"

struct xcb_connection_t;

namespace corvane::x11 {

// Nothing when `connection` is null (the toolkit runs without X).
std::unique_ptr<OwnWindows> ownWindowsOn(xcb_connection_t* connection);

}  // namespace corvane::x11
