// The cost of the backend's reads with 100 client windows: an idle read (nothing changed) must
// make no round trip; a full read of the desktop is pipelined. "roundTrips" counts per iteration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "app/WindowManager.h"
#include "x11/LoopScheduler.h"
#include "x11/TestClientProcess.h"
#include "x11/TestDesktop.h"
#include "x11/X11Desktop.h"

namespace {

using namespace corvane;
constexpr int windowCount = 100;

// One desktop with 100 windows for all benchmarks; nullptr when it cannot start.
struct Bench {
    std::unique_ptr<testing::TestDesktop> desktop;
    std::unique_ptr<testing::TestClientProcess> client;
    testing::LoopScheduler scheduler;
    std::unique_ptr<X11Desktop> x;
    std::string error;
};

Bench* bench() {
    static std::unique_ptr<Bench> b = [] {
        auto b = std::make_unique<Bench>();
        b->desktop = testing::TestDesktop::start(b->error);
        if (!b->desktop) return b;
        b->client = std::make_unique<testing::TestClientProcess>();
        for (int i = 0; i < windowCount; ++i)
            b->client->open("w" + std::to_string(i), "title=window%20" + std::to_string(i) + " w=300 h=200");
        b->x = X11Desktop::connect(b->desktop->display(), b->scheduler, b->error);
        if (b->x && !b->scheduler.waitFor([&] { return b->x->allWindows()->size() == windowCount; }, Seconds(30))) {
            b->error = "the windows did not appear";
            b->x.reset();
        }
        return b;
    }();
    return b->x ? b.get() : nullptr;
}

bool ready(benchmark::State& state) {
    if (bench()) return true;
    state.SkipWithError("no test desktop");
    return false;
}

void BM_IdleWindowListRead(benchmark::State& state) {
    if (!ready(state)) return;
    auto& x = *bench()->x;
    const auto before = x.roundTrips();
    for (auto _ : state) benchmark::DoNotOptimize(x.allWindows());
    state.counters["roundTrips"] = benchmark::Counter(double(x.roundTrips() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleWindowListRead);

void BM_IdleOnScreenOrderAndFrames(benchmark::State& state) {
    if (!ready(state)) return;
    auto& x = *bench()->x;
    const auto before = x.roundTrips();
    for (auto _ : state) {
        auto shown = x.onScreenWindows();
        for (const auto& e : *shown) benchmark::DoNotOptimize(x.frame(WindowElement{e.number}));
    }
    state.counters["roundTrips"] = benchmark::Counter(double(x.roundTrips() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleOnScreenOrderAndFrames);

// Everything read afresh, as at start-up: connect, enumerate 100 windows with their properties,
// geometry, owners and ancestors, the stacking order and the monitors.
void BM_FullReread(benchmark::State& state) {
    if (!ready(state)) return;
    std::uint64_t trips = 0;
    for (auto _ : state) {
        std::string error;
        auto fresh = X11Desktop::connect(bench()->desktop->display(), bench()->scheduler, error);
        if (!fresh || fresh->allWindows()->size() != windowCount) {
            state.SkipWithError("the fresh read missed windows");
            return;
        }
        trips += fresh->roundTrips();
    }
    state.counters["roundTrips"] = benchmark::Counter(double(trips), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullReread)->Unit(benchmark::kMillisecond);

// The manager on the real desktop: the inventory check that every group-sync tick makes, and the
// full reload it makes when the inventory changed.
struct ManagerOnX11 {
    MemorySettingsStore settings;
    WindowManager manager;
    explicit ManagerOnX11(X11Desktop& x) : manager(x.platform(settings, AppFolders{})) {}
};

void BM_ManagerIdleInventoryCheck(benchmark::State& state) {
    if (!ready(state)) return;
    auto& x = *bench()->x;
    ManagerOnX11 m(x);
    const auto before = x.roundTrips();
    for (auto _ : state) m.manager.syncWindowInventory();
    state.counters["roundTrips"] = benchmark::Counter(double(x.roundTrips() - before), benchmark::Counter::kAvgIterations);
    state.counters["windows"] = double(m.manager.windows().size());
}
BENCHMARK(BM_ManagerIdleInventoryCheck);

void BM_ManagerFullReload(benchmark::State& state) {
    if (!ready(state)) return;
    auto& x = *bench()->x;
    ManagerOnX11 m(x);
    const auto before = x.roundTrips();
    for (auto _ : state) m.manager.reloadWindowListPreservingSelection();
    state.counters["roundTrips"] = benchmark::Counter(double(x.roundTrips() - before), benchmark::Counter::kAvgIterations);
    state.counters["windows"] = double(m.manager.windows().size());
}
BENCHMARK(BM_ManagerFullReload)->Unit(benchmark::kMillisecond);

// Ten groups of five windows beside the hundred others, as the strip tick sees them.
struct GroupedDesktop {
    static constexpr int groupCount = 10, membersPerGroup = 5;
    MemorySettingsStore settings;
    std::unique_ptr<testing::TestClientProcess> client = std::make_unique<testing::TestClientProcess>();
    std::unique_ptr<WindowManager> manager;
    std::vector<std::uint32_t> members;

    explicit GroupedDesktop(Bench& b) {
        for (int i = 0; i < groupCount * membersPerGroup; ++i)
            members.push_back(client->open("g" + std::to_string(i), "title=member%20" + std::to_string(i) + " w=400 h=300"));
        b.scheduler.waitFor([&] { return b.x->allWindows()->size() == windowCount + members.size(); }, Seconds(30));
        manager = std::make_unique<WindowManager>(b.x->platform(settings, AppFolders{}));
        for (int g = 0; g < groupCount; ++g) {
            std::vector<WindowRef> refs;
            for (int m = 0; m < membersPerGroup; ++m)
                for (const auto& w : manager->windows())
                    if (w->element.value == members[std::size_t(g * membersPerGroup + m)]) refs.push_back(w);
            manager->createGroup(refs);
        }
        b.scheduler.waitFor([&] { return false; }, Seconds(0.5));  // the activation checks run out
    }
};

GroupedDesktop& grouped() {
    static GroupedDesktop desktop(*bench());
    return desktop;
}

// The 0.1 s strip tick: one focused-window read and rectangle arithmetic per group, all from the
// backend's cache.
void BM_TabStripTick(benchmark::State& state) {
    if (!ready(state)) return;
    auto& x = *bench()->x;
    auto& g = grouped();
    const auto before = x.roundTrips();
    for (auto _ : state) g.manager->syncTabStripVisibility();
    state.counters["roundTrips"] = benchmark::Counter(double(x.roundTrips() - before), benchmark::Counter::kAvgIterations);
    state.counters["groups"] = double(g.manager->groups().size());
}
BENCHMARK(BM_TabStripTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
