#pragma once
// The strips as windows on the desktop: one frameless, always-on-top tool window per group that
// never takes the focus, placed just above the group's frame and moved by the user only through
// its grips. Which strips stay hidden is decided here, so a minimised group's strip is not
// brought back by a selection or a raise.
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "app/TabStripController.h"

namespace corvane {

class TabStripView;

class TabStripPanels final : public TabStripController {
public:
    TabStripPanels();
    ~TabStripPanels() override;

    void setCallbacks(TabStripCallbacks callbacks) override;
    void show(const GroupRef& group) override;
    void redraw(const GroupRef& group) override;
    void updateFrame(const TabGroup& group) override;
    void moveToDesktop(const TabGroup& group) override;
    void select(const std::string& windowID, const Uuid& groupID) override;
    void hide(const Uuid& groupID) override;
    void unhide(const Uuid& groupID) override;
    void bringToFront(const Uuid& groupID) override;
    void close(const Uuid& groupID) override;
    std::optional<Uuid> visibleGroupID(std::uint32_t windowNumber) const override;
    std::optional<Rect> visibleFrame(const Uuid& groupID) const override;

    // A tab's width before the strip caps it at 280: the title in the selected font rounded up,
    // the insets and the close button (41) and the icon (22); at least 120.
    static double idealTabWidth(const AccessibilityWindow& window);

private:
    TabStripView* find(const Uuid& groupID) const;
    // The panel's frame for a group frame, in root pixels.
    static Rect stripFrame(const Rect& groupFrame);

    TabStripCallbacks callbacks_;
    std::unordered_map<Uuid, std::unique_ptr<TabStripView>> panels_;
    std::unordered_set<Uuid> hiddenPanelIDs_;
};

}  // namespace corvane
