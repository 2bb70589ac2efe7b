// What a person waits for, on a private Xvfb with openbox and Velmora's real strips and switcher:
// a click on a strip's tab (XTEST) until the root's _NET_ACTIVE_WINDOW names that member and it is
// stacked above the other, a drag of the strip's grip until both members stand at the new place,
// and Alt let go in the switcher until the chosen window is active and on top; each against the
// same change asked of the window manager directly, in the same run. All with no saved groups and
// with 2,000 saved groups waiting for their windows. Run by hand: build/bench/x11/bench_user_path.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>

#include "Samples.h"
#include "XWatch.h"
#include "app/QtScheduler.h"
#include "app/WindowManager.h"
#include "app/persistence/GroupPersistence.h"
#include "core/L10n.h"
#include "ui/EventLoopWait.h"
#include "ui/PixelScale.h"
#include "ui/TabStripPanels.h"
#include "ui/WindowPreviewPanel.h"
#include "ui/XTestPointer.h"
#include "x11/TestClientProcess.h"
#include "x11/TestDesktop.h"
#include "x11/X11Desktop.h"

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::unique_ptr<testing::TestDesktop> desktop;
std::string desktopError;

bool waitFor(const std::function<bool()>& done, int milliseconds = 10000) { return testing::waitOnEventLoop(done, milliseconds); }
void settle(int milliseconds) { waitFor([] { return false; }, milliseconds); }

// Groups of an application that has no window here, as a long-used Velmora keeps them.
void writeSavedGroups(const fs::path& file, int count) {
    std::vector<SavedTabGroup> groups;
    for (int i = 0; i < count; ++i) {
        SavedTabGroup g;
        g.id = Uuid::random();
        g.name = "Absent " + std::to_string(i);
        for (int m = 0; m < 3; ++m)
            g.members.push_back({std::uint32_t(0x7000000 + i * 4 + m), "org.example.absent", "Absent",
                                 "Document " + std::to_string(i) + "-" + std::to_string(m)});
        g.selectedMember = g.members.front();
        g.x = 100, g.y = 100, g.width = 700, g.height = 500;
        groups.push_back(std::move(g));
    }
    GroupPersistence::save(groups, file);
}

// Velmora as it runs: the X backend, its strips, its switcher and the manager, with its files in a
// fresh folder; two windows grouped and `others` plain windows beside them.
struct Velmora {
    QtScheduler scheduler;
    MemorySettingsStore settings;
    fs::path folder = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(std::random_device{}()));
    std::unique_ptr<X11Desktop> x;
    std::unique_ptr<TabStripPanels> strips;
    std::unique_ptr<WindowPreviewPanel> switcher;
    std::unique_ptr<WindowManager> manager;
    testing::TestClientProcess client;
    std::uint32_t alpha = 0, beta = 0;
    std::vector<std::uint32_t> plain;
    GroupRef group;
    std::string error;

    explicit Velmora(int savedGroups, int others = 0) {
        fs::create_directories(folder / "data");
        if (savedGroups > 0) writeSavedGroups(folder / "data" / "groups.json", savedGroups);
        alpha = client.open("alpha", "title=Alpha x=100 y=150 w=600 h=400");
        beta = client.open("beta", "title=Beta x=250 y=250 w=600 h=400");
        for (int i = 0; i < others; ++i)
            plain.push_back(client.open("plain" + std::to_string(i), "title=Plain%20" + std::to_string(i) + " x=" +
                                                                        std::to_string(300 + 20 * i) + " y=" +
                                                                        std::to_string(120 + 15 * i) + " w=500 h=350"));
        x = X11Desktop::connect(desktop->display(), scheduler, error);
        if (!x || !waitFor([&] {
                return x->frame({alpha}) && x->frame({beta}) &&
                       std::all_of(plain.begin(), plain.end(), [&](auto xid) { return x->frame({xid}).has_value(); });
            })) {
            error = "the windows did not appear";
            return;
        }
        strips = std::make_unique<TabStripPanels>();
        switcher = std::make_unique<WindowPreviewPanel>();
        AppFolders folders;
        folders.data = folder / "data";
        folders.state = folder / "state";
        manager = std::make_unique<WindowManager>(x->platform(settings, folders), strips.get(), switcher.get());
        std::vector<WindowRef> members;
        for (auto xid : {alpha, beta})
            for (const auto& w : manager->windows())
                if (w->element.value == xid) members.push_back(w);
        manager->createGroup(members);
        if (manager->groups().empty()) {
            error = "no group: " + manager->status();
            return;
        }
        group = manager->groups().front();
        if (!waitFor([&] { return tab("Beta") && strips->visibleFrame(group->id); })) error = "the strip did not show";
        settle(500);
    }
    ~Velmora() {
        group.reset();
        manager.reset();
        switcher.reset();
        strips.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string memberID(std::uint32_t xid) const {
        for (const auto& w : group->windows)
            if (w->element.value == xid) return w->id;
        return {};
    }
    QAbstractButton* tab(const QString& title) const {
        for (auto* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                for (auto* button : top->findChildren<QAbstractButton*>())
                    if (button->accessibleName() == title && button->isVisible()) return button;
        return nullptr;
    }
    QWidget* grip() const {
        const QString tip = QString::fromStdString(L10n::text("Drag to move the tab group"));
        QWidget* found = nullptr;
        for (auto* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                for (auto* w : top->findChildren<QWidget*>())
                    if (w->toolTip() == tip && w->isVisible()) found = w;  // the fixed grip comes last
        return found;
    }
    static Point centre(QWidget* widget) {
        return PixelScale::toRoot(widget->mapToGlobal(QPointF(widget->width() / 2.0, widget->height() / 2.0)),
                                  PixelScale::currentScreens());
    }
};

std::unique_ptr<Velmora> velmora;

Velmora* start(benchmark::State& state, int others = 0) {
    if (!desktop) {
        state.SkipWithError(desktopError.c_str());
        return nullptr;
    }
    velmora.reset();
    velmora = std::make_unique<Velmora>(int(state.range(0)), others);
    if (!velmora->error.empty()) {
        state.SkipWithError(velmora->error.c_str());
        return nullptr;
    }
    return velmora.get();
}

// Milliseconds from `start` until the watch saw its condition; none when it never held.
std::optional<double> waitReached(bench::XWatch& watch, Clock::time_point start) {
    if (!waitFor([&] { return watch.reached().has_value(); }, 3000)) return std::nullopt;
    return std::chrono::duration<double, std::milli>(*watch.reached() - start).count();
}

// Medians of the run, and their ratio.
void report(benchmark::State& state, std::vector<double> direct, std::vector<double> user, const char* userName) {
    const double d = bench::median(std::move(direct)), u = bench::median(std::move(user));
    state.counters["directMs"] = d;
    state.counters[userName] = u;
    state.counters["ratio"] = d > 0 ? u / d : 0;
}

// A click on the other tab, against _NET_ACTIVE_WINDOW for the same window.
void BM_TabClick(benchmark::State& state) {
    auto* v = start(state);
    if (!v) return;
    bench::XWatch watch;
    testing::XTestPointer pointer;
    auto shows = [&](std::uint32_t window, std::uint32_t other) {
        return [=](bench::XWatch& w) { return w.activeWindow() == window && w.above(window, other); };
    };
    // Back to alpha through the manager's own call: its round trips are the activation path's.
    std::uint64_t activationTrips = 0;
    auto showAlpha = [&] {
        watch.arm(shows(v->alpha, v->beta));
        const auto before = v->x->roundTrips();
        v->manager->activate(v->group->id, v->memberID(v->alpha), false);
        activationTrips += v->x->roundTrips() - before;
        waitFor([&] { return watch.reached().has_value(); });
        settle(400);  // past the activation checks and the save
    };
    std::vector<double> direct, click;
    std::uint64_t trips = 0;
    for (auto _ : state) {
        showAlpha();
        watch.arm(shows(v->beta, v->alpha));
        auto begin = Clock::now();
        v->x->activate({v->beta});
        auto took = waitReached(watch, begin);
        if (!took) return state.SkipWithError("the direct request did not show beta");
        direct.push_back(*took);

        showAlpha();
        const Point at = Velmora::centre(v->tab("Beta"));
        watch.arm(shows(v->beta, v->alpha));
        const auto tripsBefore = v->x->roundTrips();
        begin = Clock::now();
        pointer.click(at);
        took = waitReached(watch, begin);
        if (!took) return state.SkipWithError("the click did not show beta");
        click.push_back(*took);
        trips += v->x->roundTrips() - tripsBefore;
    }
    report(state, direct, click, "clickMs");
    // Velmora's replies waited for from the click until the member showed, events' reads included.
    state.counters["roundTrips"] = double(trips) / double(state.iterations());
    state.counters["activateRoundTrips"] = double(activationTrips) / double(2 * state.iterations());
}
BENCHMARK(BM_TabClick)->Arg(0)->Arg(2000)->Iterations(20)->Unit(benchmark::kMillisecond);

// The grip pressed and moved 40 px right and 30 px down in one motion, until both members stand
// there, against _NET_MOVERESIZE_WINDOW of both members by the same distance.
void BM_GripDrag(benchmark::State& state) {
    auto* v = start(state);
    if (!v) return;
    bench::XWatch watch;
    testing::XTestPointer pointer;
    auto both = [&](std::pair<int, int> a, std::pair<int, int> b) {
        return [=](bench::XWatch& w) { return w.origin(v->alpha) == a && w.origin(v->beta) == b; };
    };
    auto shifted = [](std::optional<Point> p, int dx, int dy) {
        return std::pair<int, int>{int(p->x) + dx, int(p->y) + dy};
    };
    std::vector<double> direct, drag;
    int sign = 1;
    for (auto _ : state) {
        const int dx = 40 * sign, dy = 30 * sign;
        auto a = pointer.origin(v->alpha), b = pointer.origin(v->beta);
        if (!a || !b) return state.SkipWithError("the members are gone");
        watch.arm(both(shifted(a, dx, dy), shifted(b, dx, dy)));
        auto begin = Clock::now();
        for (auto xid : {v->alpha, v->beta}) {
            auto frame = v->x->frame({xid});
            v->x->setPosition({xid}, {frame->minX() + dx, frame->minY() + dy});
        }
        auto took = waitReached(watch, begin);
        if (!took) return state.SkipWithError("the direct moves did not arrive");
        direct.push_back(*took);
        settle(300);
        // A person presses the grip where they see the strip: once the server shows it above the
        // moved members.
        if (!waitFor([&] {
                auto strip = v->strips->visibleFrame(v->group->id);
                auto front = v->x->frame({v->alpha});
                auto* grip = v->grip();
                auto shown = grip ? pointer.shownOrigin(std::uint32_t(grip->window()->winId())) : std::nullopt;
                return strip && front && std::abs(strip->minX() - front->minX()) <= 1 && shown == strip->origin;
            }, 3000))
            return state.SkipWithError("the strip did not follow the direct moves");

        // Back by the grip, so the group's own frame is where its members are.
        a = pointer.origin(v->alpha), b = pointer.origin(v->beta);
        const Point from = Velmora::centre(v->grip());
        pointer.press(from);
        settle(50);
        watch.arm(both(shifted(a, -dx, -dy), shifted(b, -dx, -dy)));
        begin = Clock::now();
        pointer.motion({from.x - dx, from.y - dy});
        took = waitReached(watch, begin);
        pointer.release();
        if (!took) return state.SkipWithError("the members did not follow the grip");
        drag.push_back(*took);
        settle(400);
        sign = -sign;
    }
    report(state, direct, drag, "dragMs");
}
BENCHMARK(BM_GripDrag)->Arg(0)->Arg(2000)->Iterations(20)->Unit(benchmark::kMillisecond);

// Alt+Tab from a plain window opens the switcher on the group's front member, the window used
// before; once the panel is on screen and its images are in, as when a person looks before letting
// go, Alt is let go until that member is active and stacked above the plain window and the panel is
// gone. Against _NET_ACTIVE_WINDOW for the same member from the same plain window, and against
// openbox's own switcher (Super+grave) let go the same way, its popup gone. Twenty plain windows
// beside.
void BM_AltTabRelease(benchmark::State& state) {
    auto* v = start(state, 20);
    if (!v) return;
    constexpr xcb_keysym_t altKey = 0xffe9, tabKey = 0xff09, superKey = 0xffeb, graveKey = 0x60;
    bench::XWatch watch;
    testing::XTestPointer keyboard;
    const std::uint32_t from = v->plain.back();
    auto shows = [](std::uint32_t window, std::uint32_t other) {
        return [=](bench::XWatch& w) { return w.activeWindow() == window && w.above(window, other); };
    };
    auto showFrom = [&] {
        watch.arm(shows(from, v->alpha));
        v->x->activate({from});
        waitFor([&] { return watch.reached().has_value(); });
        settle(400);  // past the activation checks and the save
    };
    std::vector<double> direct, released, windowManagers;
    for (auto _ : state) {
        showFrom();
        keyboard.key(altKey, true);
        keyboard.tapKey(tabKey);
        if (!waitFor([&] { return v->manager->windowPreview().isVisible(); })) return state.SkipWithError("the switcher did not open");
        settle(400);
        const auto& model = v->manager->windowPreview().model();
        const auto chosenWindow = v->manager->windowPreview().model().items().at(std::size_t(model.selectedIndex)).id;
        std::uint32_t chosen = 0;
        for (const auto& w : v->manager->windows())
            if (w->id == chosenWindow) chosen = std::uint32_t(w->element.value);
        // The switch is seen once the panel is gone too.
        const auto panel = std::uint32_t(v->switcher->window()->winId());
        watch.arm([&, chosen, panel](bench::XWatch& w) { return shows(chosen, from)(w) && !w.viewable(panel); });
        auto begin = Clock::now();
        keyboard.key(altKey, false);
        auto took = waitReached(watch, begin);
        if (!took) return state.SkipWithError("the chosen window did not come");
        released.push_back(*took);
        if (chosen != v->alpha) return state.SkipWithError("the switcher chose another window than the group's front member");
        // Past Velmora's checks of the choice, which would take the member back from a window
        // shown before them.
        settle(400);

        showFrom();
        watch.arm(shows(chosen, from));
        begin = Clock::now();
        v->x->activate({chosen});
        took = waitReached(watch, begin);
        if (!took) return state.SkipWithError("the direct request did not show the member");
        direct.push_back(*took);
        settle(400);

        // The member was focused right before the plain window, so openbox's cycle starts on it.
        showFrom();
        watch.arm([](bench::XWatch& w) { return w.placedItself() != 0; });
        keyboard.key(superKey, true);
        keyboard.tapKey(graveKey);
        if (!waitFor([&] { return watch.reached().has_value(); })) return state.SkipWithError("openbox's switcher did not open");
        const auto popup = watch.placedItself();
        settle(400);
        watch.arm([&, chosen, popup](bench::XWatch& w) { return shows(chosen, from)(w) && !w.viewable(popup); });
        begin = Clock::now();
        keyboard.key(superKey, false);
        took = waitReached(watch, begin);
        if (!took) return state.SkipWithError("openbox's switcher did not show the member");
        windowManagers.push_back(*took);
        settle(400);
    }
    report(state, direct, released, "releaseMs");
    const double own = bench::median(windowManagers);
    state.counters["openboxSwitcherMs"] = own;
    state.counters["ratioToOpenbox"] = own > 0 ? state.counters["releaseMs"] / own : 0;
}
BENCHMARK(BM_AltTabRelease)->Arg(0)->Arg(2000)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

// The desktop comes first: Qt connects to its display when the application is made.
int main(int argc, char** argv) {
    desktop = testing::TestDesktop::start(desktopError);
    qputenv("QT_QPA_PLATFORM", desktop ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    velmora.reset();
    return 0;
}
