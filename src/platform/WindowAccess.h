#pragma once
// What Velmora asks of other applications' windows. Reads can fail (nullopt); a write fails at
// once only when the window is gone or control was denied. A window manager that clamps or
// ignores a request shows up in the next read.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/WindowKind.h"

namespace corvane {

// Opaque handle of one window of another application; equal handles name the same window until
// the desktop reports that window closed (DesktopEvents::windowsClosed).
struct WindowElement {
    std::uint64_t value = 0;
    friend auto operator<=>(const WindowElement&, const WindowElement&) = default;
};

enum class WriteResult {
    ok,
    failed,         // the window is gone, or the request could not be made
    controlDenied,  // the desktop refuses all control (no window manager to work with)
};

class WindowAccess {
public:
    virtual ~WindowAccess() = default;

    // The application's windows in the order the desktop reports them; nullopt when unreadable.
    virtual std::optional<std::vector<WindowElement>> windows(std::int32_t pid) = 0;
    virtual std::optional<WindowKind> kind(WindowElement) = 0;
    virtual std::optional<Rect> frame(WindowElement) = 0;
    virtual std::optional<std::string> title(WindowElement) = 0;
    virtual std::optional<bool> isMinimized(WindowElement) = 0;
    // Covering its whole screen without decoration, at the user's or the application's wish.
    virtual std::optional<bool> isFullScreen(WindowElement) = 0;
    // Whether activating the window gives it the keyboard: a clock or a monitor only shows, and
    // for it being on top is all that activation can do.
    virtual std::optional<bool> takesFocus(WindowElement) = 0;
    // The band the window manager draws across the top of the frame, its title bar; 0 when the
    // window draws its own (client-side decoration) or has none.
    virtual std::optional<double> titleBarHeight(WindowElement) = 0;
    // The window-list number, when the platform knows it exactly for this element.
    virtual std::optional<std::uint32_t> windowNumber(WindowElement) = 0;
    // The one window holding the keyboard focus on the desktop.
    virtual std::optional<WindowElement> activeWindow() = 0;

    virtual WriteResult setPosition(WindowElement, Point) = 0;
    virtual WriteResult setSize(WindowElement, Size) = 0;
    virtual WriteResult setMinimized(WindowElement, bool minimized) = 0;
    // Unminimise, focus, and bring its application forward.
    virtual WriteResult activate(WindowElement) = 0;
    virtual WriteResult raise(WindowElement) = 0;
    virtual WriteResult pressClose(WindowElement) = 0;
    virtual WriteResult pressZoom(WindowElement) = 0;

    // Virtual desktops: a window on another desktop is not minimised.
    virtual std::optional<int> desktop(WindowElement) = 0;
    virtual WriteResult moveToDesktop(WindowElement, int desktop) = 0;
    virtual std::optional<int> currentDesktop() = 0;
    // Shows virtual desktop `desktop` (counted from 0), as a pager would.
    virtual WriteResult switchToDesktop(int desktop) = 0;

    // Writes made from here to the matching endWrites() reach the desktop together, so the window
    // manager takes in one operation at once; nested pairs send at the outermost end.
    virtual void beginWrites() = 0;
    virtual void endWrites() = 0;
};

// The writes of one operation, sent together when the scope ends.
class WriteBatch {
public:
    explicit WriteBatch(WindowAccess& windows) : windows_(windows) { windows_.beginWrites(); }
    ~WriteBatch() { windows_.endWrites(); }
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

private:
    WindowAccess& windows_;
};

}  // namespace corvane

template <>
struct std::hash<corvane::WindowElement> {
    std::size_t operator()(const corvane::WindowElement& e) const noexcept { return std::hash<std::uint64_t>{}(e.value); }
};
