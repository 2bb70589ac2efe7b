// Steps of the ticks and start-up whose behaviour arrives with later features. Each is called
// from its place in the cycle already, so filling one changes no caller.
#include "WindowManager.h"

namespace corvane {

void WindowManager::recordApplicationUse(const RunningApplication&) {}

}  // namespace corvane
