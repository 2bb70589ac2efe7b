// Steps of the ticks and start-up whose behaviour arrives with later features. Each is called
// from its place in the cycle already, so filling one changes no caller.
#include "WindowManager.h"

namespace corvane {

void WindowManager::reconcileAutomaticGroupMembers() {}
void WindowManager::captureGroupingUndo() {}
void WindowManager::recordGroupingUndo() {}

}  // namespace corvane
