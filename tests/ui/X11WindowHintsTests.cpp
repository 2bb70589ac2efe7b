// The hints on Velmora's own Qt windows, on a real X server under openbox and again under xfwm4:
// marked windows are never standard to the backend, and windows kept out of taskbars stay out
// however they were shown. Every wait is for the property expected, with a bound.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "QtOnX11.h"
#include "ui/X11WindowHints.h"

namespace corvane {
namespace {

using testing::waitFor;

// _NET_WM_STATE as the server has it, by atom name, read on a connection of its own.
std::vector<std::string> states(const QWidget& window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    std::vector<std::string> names;
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 13, "_NET_WM_STATE"), nullptr);
    auto* p = atom ? xcb_get_property_reply(c, xcb_get_property(c, 0, xcb_window_t(window.winId()), atom->atom,
                                                                XCB_ATOM_ATOM, 0, 64),
                                            nullptr)
                   : nullptr;
    if (p && p->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(p));
        for (int i = 0; i < xcb_get_property_value_length(p) / 4; ++i) {
            auto* name = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, values[i]), nullptr);
            if (name) names.emplace_back(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
            std::free(name);
        }
    }
    std::free(atom), std::free(p);
    xcb_disconnect(c);
    return names;
}

bool has(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool outOfTaskbars(const QWidget& window) {
    const auto s = states(window);
    return has(s, "_NET_WM_STATE_SKIP_TASKBAR") && has(s, "_NET_WM_STATE_SKIP_PAGER");
}

class WindowHintsOnX11 : public testing::QtOnX11 {
protected:
    // The window manager has taken the window into its client list.
    bool managed(const QWidget& window) { return x->kind(WindowElement{window.winId()}).has_value(); }
};

TEST_F(WindowHintsOnX11, MarkedWindowsAreNeverStandard) {
    QWidget plain, own;
    markAsOwnWindow(own);
    for (auto* w : {&plain, &own}) {
        w->resize(300, 200);
        w->show();
    }
    ASSERT_TRUE(waitFor([&] { return managed(plain) && managed(own); }));
    EXPECT_EQ(x->kind(WindowElement{plain.winId()}), WindowKind::standard);
    EXPECT_NE(x->kind(WindowElement{own.winId()}), WindowKind::standard);
}

TEST_F(WindowHintsOnX11, KeptOutOfTaskbarsWhenShownAlreadyShownOrShownAgain) {
    // A strip: Qt gives it states of its own, which must survive ours.
    QWidget strip;
    strip.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    strip.setAttribute(Qt::WA_ShowWithoutActivating);
    strip.resize(300, 28);
    keepOutOfTaskbars(strip);
    strip.show();
    EXPECT_TRUE(waitFor([&] { return managed(strip) && outOfTaskbars(strip); }));
    EXPECT_TRUE(has(states(strip), "_NET_WM_STATE_ABOVE"));

    QWidget shown;
    shown.resize(300, 200);
    shown.show();
    ASSERT_TRUE(waitFor([&] { return managed(shown); }));
    keepOutOfTaskbars(shown);
    EXPECT_TRUE(waitFor([&] { return outOfTaskbars(shown); }));
    // The window manager rewrites the states from what it knows when any of them changes.
    ASSERT_EQ(x->pressZoom(WindowElement{shown.winId()}), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return has(states(shown), "_NET_WM_STATE_MAXIMIZED_VERT"); }));
    EXPECT_TRUE(outOfTaskbars(shown));

    // Window managers forget a withdrawn window's states.
    strip.hide();
    ASSERT_TRUE(waitFor([&] { return !managed(strip); }));
    strip.show();
    EXPECT_TRUE(waitFor([&] { return managed(strip) && outOfTaskbars(strip); })) << states(strip).size();
}

}  // namespace
}  // namespace corvane
