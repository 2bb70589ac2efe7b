#pragma once
// The Alt+Tab switcher: builds the cards (with window images when asked), places the panel
// centred on the screen under the pointer, moves the selection, and reports what the user chose.
// Window images are kept per window, so a window that shows nothing now (minimised, on another
// desktop) keeps the last image taken of it. Drawing is the display's; without one nothing is
// drawn and the switcher behaves the same.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "AccessibilityWindow.h"
#include "WindowPreviewControlAction.h"
#include "WindowPreviewDisplay.h"
#include "core/WindowPreviewModel.h"
#include "core/WindowPreviewSelectionPolicy.h"
#include "platform/Platform.h"

namespace corvane {

// One window as the switcher lists it, with what its card says beyond the window itself.
struct WindowPreviewEntry {
    WindowRef window;
    std::string groupName{};
    std::string whereabouts{};
};

struct WindowPreviewCallbacks {
    // Asks for fresh windows while card controls are in use.
    std::function<void()> onRefresh;
    std::function<void(const std::string& windowID, bool chosenByPointer)> onChoose;
    // A tile of the applications row: a favourite window's id or an application's.
    std::function<void(const std::string& id)> onLaunchApplication;
    std::function<void(const std::string& windowID, WindowPreviewControlAction action)> onControlAction;
    // The panel appeared or went away, by whatever path.
    std::function<void()> onVisibilityChanged;
};

class WindowPreviewController {
public:
    WindowPreviewController(const Platform& platform, WindowPreviewDisplay* display);
    ~WindowPreviewController();

    void setCallbacks(WindowPreviewCallbacks callbacks) { callbacks_ = std::move(callbacks); }

    // `windows` in switcher order, `applications` the row below them.
    void show(const std::vector<WindowPreviewEntry>& windows, WindowPreviewStyle style, const WindowPreviewSizing& sizing,
              bool includeThumbnails, std::vector<WindowPreviewApplication> applications);
    void refresh(const std::vector<WindowPreviewEntry>& windows, std::vector<WindowPreviewApplication> applications);
    void cancel();
    void advance(WindowPreviewSelectionDirection direction);
    void chooseCurrent();
    void beginSearch();
    // The portable arrow key codes; any other key is ignored.
    void moveSelection(std::uint16_t keyCode);
    void performControlAction(WindowPreviewControlAction action, const std::string& windowID);
    void typeInSearchField(const KeyPress& key);

    bool isVisible() const { return visible_; }
    // The window chosen last while the closed panel stays up for it to be shown.
    const std::optional<std::string>& awaitedWindow() const { return awaitedWindowID_; }
    // Takes down the panel kept up for the chosen window.
    void takeDown();
    const WindowPreviewModel& model() const { return model_; }
    // The open panel, or a menu it opened, lies at this root point.
    bool covers(Point rootPoint) const;
    // The pixels of every window image kept, in bytes.
    std::size_t thumbnailBytes() const;

private:
    // Lets go of the keyboard, runs `meanwhile` (the chosen window asked for), takes the panel
    // down; with `awaitedWindowID`, once that window is shown or a moment has passed.
    void hide(const std::function<void()>& meanwhile = {}, std::optional<std::string> awaitedWindowID = {});
    void redraw();
    // The cards with the images kept so far.
    std::vector<WindowPreviewItem> makeItems(const std::vector<WindowPreviewEntry>& windows) const;
    void showWindows(const std::vector<WindowPreviewEntry>& windows);
    void takeImages(const std::vector<WindowPreviewEntry>& windows);
    void takeNextImage();
    void stopTasks();
    Rect panelRect(int windowCount, bool withApplications);
    void setVisible(bool visible);
    void cardClicked(int index);
    void launchApplication(int index);
    void queryEdited(const std::string& query);

    Platform platform_;
    WindowPreviewDisplay* display_;
    TaskScope tasks_;
    WindowPreviewCallbacks callbacks_;
    WindowPreviewModel model_;
    std::optional<TaskId> refreshTimer_;
    std::optional<TaskId> imageTask_;
    std::optional<TaskId> takeDownTask_;
    std::optional<std::string> awaitedWindowID_;
    // The windows whose images are being taken, and how many are done.
    std::vector<WindowPreviewEntry> imagesFor_;
    std::size_t imagesTaken_ = 0;
    bool includesThumbnails_ = false;
    bool visible_ = false;
    std::optional<Rect> panelFrame_;  // root pixels; absent while closed
    double pixelsPerPoint_ = 1;
    // The last image of each window, by membership key; windows that went away are dropped.
    std::unordered_map<std::string, std::shared_ptr<const Image>> thumbnails_;
};

}  // namespace corvane
