// The manager's hot paths on the simulated desktop: a full reload, and the idle tick that runs
// about three times a second and must not enumerate windows.
#include <benchmark/benchmark.h>

#include "app/WindowManager.h"
#include "sim/SimulatedDesktop.h"
#include "sim/VirtualScheduler.h"

using namespace corvane;

namespace {

struct Desktop500 {
    struct {
        VirtualScheduler clock;
        MemorySettingsStore settings;
        SimulatedDesktop desktop{clock};
        Platform platform() { return desktop.platform(settings); }
    } sim;
    std::unique_ptr<WindowManager> manager;

    Desktop500() {
        for (int a = 0; a < 50; ++a) {
            auto pid = sim.desktop.addApplication(
                {.bundleIdentifier = "org.example.app" + std::to_string(a), .name = "App " + std::to_string(a)});
            for (int w = 0; w < 10; ++w)
                sim.desktop.openWindow({.pid = pid,
                                        .frame = {double(a * 7), double(w * 11), 640, 480},
                                        .title = "Document " + std::to_string(w),
                                        .focus = false});
        }
        manager = std::make_unique<WindowManager>(sim.platform());
        sim.clock.runPending();
    }
};

void FullReload500Windows(benchmark::State& state) {
    Desktop500 d;
    for (auto _ : state) d.manager->reloadWindowListPreservingSelection();
    state.counters["windows"] = double(d.manager->windows().size());
}
BENCHMARK(FullReload500Windows)->Unit(benchmark::kMillisecond);

void IdleGroupSyncTick500Windows(benchmark::State& state) {
    Desktop500 d;
    d.sim.desktop.resetCallCounts();
    for (auto _ : state) d.sim.clock.advance(Seconds(0.35));
    if (d.sim.desktop.calls().windowsOfApplication != 0) state.SkipWithError("an idle tick enumerated windows");
    state.counters["enumerations"] = d.sim.desktop.calls().windowsOfApplication;
}
BENCHMARK(IdleGroupSyncTick500Windows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
