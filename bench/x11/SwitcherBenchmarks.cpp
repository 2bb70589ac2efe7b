// The switcher on a private Xvfb with openbox and 50 client windows: the time from Alt+Tab
// pressed (XTEST) to the panel mapped, as another client sees it, with window images and with
// icons only, against rofi's window switcher mapping its window on the same desktop; and the
// memory that stays after ten openings. Run by hand: build/bench/x11/bench_switcher.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <vector>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Samples.h"
#include "XWatch.h"
#include "app/QtScheduler.h"
#include "app/WindowManager.h"
#include "ui/WindowPreviewPanel.h"
#include "x11/TestClientProcess.h"
#include "ui/EventLoopWait.h"
#include "x11/TestDesktop.h"
#include "x11/X11Desktop.h"

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;
constexpr int windowCount = 50;
constexpr xcb_keysym_t altKey = 0xffe9, tabKey = 0xff09, escapeKey = 0xff1b;

std::unique_ptr<testing::TestDesktop> desktop;
std::string desktopError;

bool waitFor(const std::function<bool()>& done, int milliseconds = 10000) { return testing::waitOnEventLoop(done, milliseconds); }

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

class Keyboard {
public:
    Keyboard() : c_(xcb_connect(nullptr, nullptr)) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* map = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, std::uint8_t(count)), nullptr);
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int i = count * map->keysyms_per_keycode - 1; i >= 0; --i)
            if (syms[i]) codes_[syms[i]] = xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
        std::free(map);
    }
    ~Keyboard() { xcb_disconnect(c_); }
    void fake(std::uint8_t type, xcb_keysym_t sym) {
        xcb_test_fake_input(c_, type, codes_.at(sym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }

private:
    xcb_connection_t* c_;
    std::map<xcb_keysym_t, xcb_keycode_t> codes_;
};

struct Bench {
    std::unique_ptr<testing::TestClientProcess> client;
    QtScheduler scheduler;
    MemorySettingsStore settings;
    std::unique_ptr<X11Desktop> x;
    std::unique_ptr<WindowPreviewPanel> panel;
    std::unique_ptr<WindowManager> manager;
    std::unique_ptr<Keyboard> keyboard;
    std::string error;
};

Bench* bench() {
    static std::unique_ptr<Bench> b = [] {
        auto b = std::make_unique<Bench>();
        if (!desktop) {
            b->error = desktopError;
            return b;
        }
        b->client = std::make_unique<testing::TestClientProcess>();
        for (int i = 0; i < windowCount; ++i)
            b->client->open("w" + std::to_string(i), "title=window%20" + std::to_string(i) + " x=" + std::to_string(20 * (i % 20)) +
                                                         " y=" + std::to_string(15 * (i % 20)) + " w=640 h=420");
        b->x = X11Desktop::connect(desktop->display(), b->scheduler, b->error);
        if (!b->x) return b;
        if (!waitFor([&] { return b->x->allWindows()->size() == windowCount; })) {
            b->error = "the windows did not appear";
            b->x.reset();
            return b;
        }
        b->panel = std::make_unique<WindowPreviewPanel>();
        b->manager = std::make_unique<WindowManager>(b->x->platform(b->settings, AppFolders{}), nullptr, b->panel.get());
        b->keyboard = std::make_unique<Keyboard>();
        waitFor([] { return false; }, 300);  // grabs made, window contents drawn into their pixmaps
        return b;
    }();
    return b->manager ? b.get() : nullptr;
}

bool panelOnScreen(const Bench& b) {
    auto* window = b.panel->window();
    return window && window->windowHandle() && window->windowHandle()->isExposed();
}

double medianMilliseconds(std::vector<double> samples) { return bench::median(std::move(samples)) * 1000; }

// The median from Alt+Tab to the panel mapped with window images, for the comparison with rofi.
double switcherMedian = 0;

// What keeping the images of 50 windows costs: their pixels, and the process's resident memory
// before the first opening and after the first and the tenth, each time once the panel closed.
void BM_MemoryOfTenOpenings(benchmark::State& state) {
    auto* b = bench();
    if (!b) return state.SkipWithError(desktopError.empty() ? "no test desktop" : desktopError.c_str());
    b->manager->setWindowPreviewStyle(WindowPreviewStyle::thumbnails);
    std::size_t before = 0, afterFirst = 0, afterTenth = 0;
    for (auto _ : state) {
        before = residentBytes();
        for (int opening = 1; opening <= 10; ++opening) {
            b->keyboard->fake(XCB_KEY_PRESS, altKey);
            b->keyboard->fake(XCB_KEY_PRESS, tabKey);
            b->keyboard->fake(XCB_KEY_RELEASE, tabKey);
            // Every image taken, as they come once the panel showed.
            const bool taken = waitFor([&] {
                const auto& items = b->manager->windowPreview().model().items();
                return panelOnScreen(*b) && std::all_of(items.begin(), items.end(), [](const auto& item) { return item.thumbnail; });
            });
            if (!taken) return state.SkipWithError("the panel did not show with every window's image");
            b->keyboard->fake(XCB_KEY_PRESS, escapeKey);
            b->keyboard->fake(XCB_KEY_RELEASE, escapeKey);
            b->keyboard->fake(XCB_KEY_RELEASE, altKey);
            waitFor([&] { return !b->manager->windowPreview().isVisible(); });
            waitFor([] { return false; }, 100);  // the closed panel's widgets deleted
            if (opening == 1) afterFirst = residentBytes();
        }
        afterTenth = residentBytes();
    }
    state.counters["images"] = double(b->manager->windowPreview().model().items().size());
    state.counters["imageMiB"] = double(b->manager->windowPreview().thumbnailBytes()) / (1024 * 1024);
    state.counters["residentBeforeMiB"] = double(before) / (1024 * 1024);
    state.counters["growthAfterFirstMiB"] = (double(afterFirst) - double(before)) / (1024 * 1024);
    state.counters["growthAfterTenthMiB"] = (double(afterTenth) - double(before)) / (1024 * 1024);
}
BENCHMARK(BM_MemoryOfTenOpenings)->Iterations(1)->Unit(benchmark::kMillisecond);

// Alt+Tab (XTEST) until another client sees the panel mapped; Escape and Alt let go between
// the runs, untimed.
void BM_AltTabToPanelMapped(benchmark::State& state) {
    auto* b = bench();
    if (!b) return state.SkipWithError(desktopError.empty() ? "no test desktop" : desktopError.c_str());
    const auto style = WindowPreviewStyle(state.range(0));
    b->manager->setWindowPreviewStyle(style);
    waitFor([] { return false; }, 300);
    bench::XWatch watch;
    std::vector<double> samples;
    for (auto _ : state) {
        watch.arm([](bench::XWatch& w) { return w.mapped(true); });
        const auto start = Clock::now();
        b->keyboard->fake(XCB_KEY_PRESS, altKey);
        b->keyboard->fake(XCB_KEY_PRESS, tabKey);
        b->keyboard->fake(XCB_KEY_RELEASE, tabKey);
        if (!waitFor([&] { return watch.reached() && panelOnScreen(*b); })) return state.SkipWithError("the panel did not show");
        samples.push_back(std::chrono::duration<double>(*watch.reached() - start).count());
        state.SetIterationTime(samples.back());
        b->keyboard->fake(XCB_KEY_PRESS, escapeKey);
        b->keyboard->fake(XCB_KEY_RELEASE, escapeKey);
        b->keyboard->fake(XCB_KEY_RELEASE, altKey);
        waitFor([&] { return !b->manager->windowPreview().isVisible(); });
        waitFor([] { return false; }, 20);
    }
    state.counters["cards"] = double(b->manager->windowPreview().model().items().size());
    state.counters["withImages"] = b->manager->windowPreview().model().items().front().thumbnail ? 1 : 0;
    state.counters["medianMs"] = medianMilliseconds(samples);
    if (style == WindowPreviewStyle::thumbnails) switcherMedian = state.counters["medianMs"];
}
BENCHMARK(BM_AltTabToPanelMapped)
    ->Arg(int(WindowPreviewStyle::thumbnails))
    ->Arg(int(WindowPreviewStyle::icons))
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Alt let go with the switcher open on the next window, until the root's _NET_ACTIVE_WINDOW names
// that window, it is stacked above the one that was active and the panel is gone; against
// _NET_ACTIVE_WINDOW asked directly for the window that was active before, in the same run.
void BM_AltTabReleaseToActive(benchmark::State& state) {
    auto* b = bench();
    if (!b) return state.SkipWithError(desktopError.empty() ? "no test desktop" : desktopError.c_str());
    b->manager->setWindowPreviewStyle(WindowPreviewStyle::thumbnails);
    bench::XWatch watch;
    auto shows = [](std::uint32_t window, std::uint32_t other) {
        return [=](bench::XWatch& w) { return w.activeWindow() == window && w.above(window, other); };
    };
    auto element = [&](const std::string& id) -> std::uint32_t {
        for (const auto& w : b->manager->windows())
            if (w->id == id) return std::uint32_t(w->element.value);
        return 0;
    };
    double released = 0, direct = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto active = b->x->activeWindow();
        b->keyboard->fake(XCB_KEY_PRESS, altKey);
        b->keyboard->fake(XCB_KEY_PRESS, tabKey);
        b->keyboard->fake(XCB_KEY_RELEASE, tabKey);
        if (!active || !waitFor([&] { return panelOnScreen(*b); })) return state.SkipWithError("the panel did not show");
        const auto& model = b->manager->windowPreview().model();
        const auto chosen = element(model.items().at(std::size_t(model.selectedIndex)).id);
        const auto before = std::uint32_t(active->value);
        // The switch is seen once the panel is gone too.
        const auto panel = std::uint32_t(b->panel->window()->winId());
        watch.arm([&, chosen, before, panel](bench::XWatch& w) { return shows(chosen, before)(w) && !w.viewable(panel); });
        state.ResumeTiming();
        auto begin = Clock::now();
        b->keyboard->fake(XCB_KEY_RELEASE, altKey);
        if (!waitFor([&] { return watch.reached().has_value(); })) return state.SkipWithError("the chosen window did not come");
        released += std::chrono::duration<double, std::milli>(*watch.reached() - begin).count();
        waitFor([] { return false; }, 300);

        watch.arm(shows(before, chosen));
        begin = Clock::now();
        b->x->activate({before});
        if (!waitFor([&] { return watch.reached().has_value(); })) return state.SkipWithError("the window did not come back");
        direct += std::chrono::duration<double, std::milli>(*watch.reached() - begin).count();
        waitFor([] { return false; }, 300);
    }
    const double n = double(state.iterations());
    state.counters["releaseMs"] = released / n;
    state.counters["directMs"] = direct / n;
    state.counters["ratio"] = direct > 0 ? released / direct : 0;
}
BENCHMARK(BM_AltTabReleaseToActive)->Iterations(20)->Unit(benchmark::kMillisecond);

// The same moment for another switcher on the same desktop: `rofi -show window` started until its
// window is mapped, seen the same way. Skipped when rofi is not installed.
void BM_RofiWindowSwitcherToMapped(benchmark::State& state) {
    if (!bench()) return state.SkipWithError(desktopError.empty() ? "no test desktop" : desktopError.c_str());
    bench::XWatch watch;
    std::vector<double> samples;
    for (auto _ : state) {
        watch.arm([](bench::XWatch& w) { return w.mapped(); });
        const auto start = Clock::now();
        const pid_t rofi = fork();
        if (rofi == 0) {
            freopen("/dev/null", "w", stderr);  // rofi complains about windows without a title
            execlp("rofi", "rofi", "-show", "window", static_cast<char*>(nullptr));
            _exit(127);
        }
        bool exited = false;
        waitFor([&] { return watch.reached() || (exited = waitpid(rofi, nullptr, WNOHANG) == rofi); });
        const auto mapped = watch.reached();
        if (!exited) {
            kill(rofi, SIGTERM);
            waitpid(rofi, nullptr, 0);
        }
        if (!mapped) {
            state.SkipWithError("rofi did not map a window (is it installed?)");
            break;
        }
        samples.push_back(std::chrono::duration<double>(*mapped - start).count());
        state.SetIterationTime(samples.back());
        waitFor([] { return false; }, 20);  // its window gone before the next
    }
    state.counters["medianMs"] = medianMilliseconds(samples);
    // Velmora's Alt+Tab with window images against rofi, medians of the same run.
    if (switcherMedian > 0 && !samples.empty()) state.counters["switcherToRofi"] = switcherMedian / state.counters["medianMs"];
}
BENCHMARK(BM_RofiWindowSwitcherToMapped)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);


}  // namespace

// The desktop comes first: Qt connects to its display when the application is made.
int main(int argc, char** argv) {
    desktop = testing::TestDesktop::start(desktopError);
    qputenv("QT_QPA_PLATFORM", desktop ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
