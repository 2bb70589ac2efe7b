#pragma once
// The panels the manager's controllers draw through, besides the strips and the switcher. Any of
// them may be absent (the window listing draws nothing); the controllers behave the same.
namespace corvane {

class GroupWindowCloseController;
class RegionOutline;
class WindowBadgeDisplay;

struct FloatingPanels {
    WindowBadgeDisplay* badge = nullptr;
    RegionOutline* dropFeedback = nullptr;
    RegionOutline* layoutPreview = nullptr;
    // Without it nothing is closed while confirmation is asked for.
    GroupWindowCloseController* closeConfirmation = nullptr;
};

}  // namespace corvane
