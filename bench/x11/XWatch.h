#pragma once
// Times a change on the X server as another client sees it: a thread on a connection of its own
// wakes on every property change on the root window and every change among its children (the
// window manager's frames), and notes when an armed condition first holds. The condition asks the
// server itself, so no cache of the process being measured is trusted.
#include <sys/socket.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvane::bench {

class XWatch {
public:
    using Clock = std::chrono::steady_clock;
    using Condition = std::function<bool(XWatch&)>;

    XWatch() : c_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        activeAtom_ = atom("_NET_ACTIVE_WINDOW");
        stackingAtom_ = atom("_NET_CLIENT_LIST_STACKING");
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
        thread_ = std::thread([this] { run(); });
    }
    ~XWatch() {
        ::shutdown(xcb_get_file_descriptor(c_), SHUT_RDWR);
        thread_.join();
        xcb_disconnect(c_);
    }
    XWatch(const XWatch&) = delete;
    XWatch& operator=(const XWatch&) = delete;

    // From now on, the first moment `condition` holds after an event.
    void arm(Condition condition) {
        std::lock_guard lock(mutex_);
        condition_ = std::move(condition);
        reached_.reset();
        mappedAny_ = mappedPlacingItself_ = false;
        placedItself_ = 0;
    }
    std::optional<Clock::time_point> reached() {
        std::lock_guard lock(mutex_);
        return reached_;
    }

    // For conditions, on the watch's thread.
    std::uint32_t activeWindow() {
        auto values = windowList(activeAtom_);
        return values.empty() ? 0 : values.front();
    }
    // Whether `window` is stacked above `other` (both managed).
    bool above(std::uint32_t window, std::uint32_t other) {
        auto order = windowList(stackingAtom_);  // bottom to top
        int w = -1, o = -1;
        for (int i = 0; i < int(order.size()); ++i) {
            if (order[std::size_t(i)] == window) w = i;
            if (order[std::size_t(i)] == other) o = i;
        }
        return w >= 0 && o >= 0 && w > o;
    }
    // Whether a top-level window was mapped since the watch was last armed; with `placesItself`,
    // only one the window manager leaves alone (override-redirect, as switcher panels are).
    bool mapped(bool placesItself = false) const { return placesItself ? mappedPlacingItself_.load() : mappedAny_.load(); }
    // The last such window that places itself, 0 for none.
    std::uint32_t placedItself() const { return placedItself_; }
    // Whether the server shows `window` (mapped, with its ancestors).
    bool viewable(std::uint32_t window) {
        auto* r = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
        const bool shown = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(r);
        return shown;
    }
    // Where a window's top-left corner is on the root.
    std::optional<std::pair<int, int>> origin(std::uint32_t window) {
        auto* r = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr);
        if (!r) return std::nullopt;
        std::pair<int, int> at{r->dst_x, r->dst_y};
        std::free(r);
        return at;
    }

private:
    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_NONE;
        std::free(r);
        return a;
    }
    std::vector<std::uint32_t> windowList(xcb_atom_t property) {
        auto* r = xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, property, XCB_ATOM_WINDOW, 0, 4096), nullptr);
        std::vector<std::uint32_t> out;
        if (r && r->format == 32) {
            auto* v = static_cast<std::uint32_t*>(xcb_get_property_value(r));
            out.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return out;
    }
    void run() {
        while (xcb_generic_event_t* event = xcb_wait_for_event(c_)) {
            // The condition is asked once for all the events already here: asking after each
            // would time the watch's own round trips behind a burst of them.
            bool map = false;
            std::uint32_t placesItself = 0;
            do {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                map = map || mapped;
                if (const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(event); mapped && m->override_redirect) placesItself = m->window;
                std::free(event);
            } while ((event = xcb_poll_for_event(c_)));
            Condition condition;
            {
                std::lock_guard lock(mutex_);
                if (!condition_ || reached_) continue;
                mappedAny_ = mappedAny_ || map;
                mappedPlacingItself_ = mappedPlacingItself_ || placesItself != 0;
                if (placesItself) placedItself_ = placesItself;
                condition = condition_;
            }
            if (!condition(*this)) continue;
            const auto at = Clock::now();
            std::lock_guard lock(mutex_);
            if (!reached_) reached_ = at;
        }
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_atom_t activeAtom_ = 0, stackingAtom_ = 0;
    std::mutex mutex_;
    Condition condition_;
    std::optional<Clock::time_point> reached_;
    std::atomic<bool> mappedAny_ = false, mappedPlacingItself_ = false;
    std::atomic<std::uint32_t> placedItself_ = 0;
    std::thread thread_;
};

}  // namespace corvane::bench
