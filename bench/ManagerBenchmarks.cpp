// The manager's hot paths on the simulated desktop: a full reload, and a group-sync interval of a
// desktop at rest, which must not enumerate windows (once settled, the ticks sleep); with
// thousands of saved groups waiting, the desktop at rest and a window that appears cost the same
// as with a few, and the memory of the loaded groups stays near their size on disk.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>

#include "app/WindowManager.h"
#include "app/persistence/ApplicationFolders.h"
#include "app/persistence/GroupPersistence.h"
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

// `count` saved groups of two windows each, fifty per application, waiting for applications that
// have no window open,
// beside 100 open windows of ten other applications.
struct WaitingSavedGroups {
    VirtualScheduler clock;
    MemorySettingsStore settings;
    SimulatedDesktop desktop{clock};
    std::filesystem::path folder;
    std::unique_ptr<WindowManager> manager;
    std::uintmax_t fileBytes = 0;
    std::size_t heapBytesLoaded = 0;

    explicit WaitingSavedGroups(int count) {
        folder = std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        AppFolders folders;
        folders.data = folder;
        std::vector<SavedTabGroup> saved;
        for (int g = 0; g < count; ++g) {
            const std::string app = "org.example.saved" + std::to_string(g / 50);  // fifty groups per application
            SavedTabGroup group;
            group.id = Uuid::random();
            group.name = "Saved " + std::to_string(g);
            for (int m = 0; m < 2; ++m)
                group.members.push_back({std::uint32_t(100000 + 2 * g + m), app, "Saved App", "Document " + std::to_string(2 * g + m)});
            group.width = 800;
            group.height = 600;
            saved.push_back(std::move(group));
        }
        if (!GroupPersistence::save(saved, *groupsFile(folders))) std::abort();
        fileBytes = std::filesystem::file_size(*groupsFile(folders));
        saved = {};
        for (int a = 0; a < 10; ++a) {
            auto pid = desktop.addApplication(
                {.bundleIdentifier = "org.example.open" + std::to_string(a), .name = "Open " + std::to_string(a)});
            for (int w = 0; w < 10; ++w) desktop.openWindow({.pid = pid, .title = "Window " + std::to_string(w), .focus = false});
        }
        const auto before = ::mallinfo2().uordblks;
        manager = std::make_unique<WindowManager>(desktop.platform(settings, folders));
        clock.runPending();
        heapBytesLoaded = ::mallinfo2().uordblks - before;
    }
    ~WaitingSavedGroups() {
        manager.reset();
        std::filesystem::remove_all(folder);
    }
};

void IdleTickWithWaitingSavedGroups(benchmark::State& state) {
    WaitingSavedGroups d(int(state.range(0)));
    d.desktop.resetCallCounts();
    for (auto _ : state) d.clock.advance(Seconds(0.35));
    if (d.desktop.calls().windowsOfApplication != 0) state.SkipWithError("waiting groups made an idle tick reload");
    state.counters["savedGroups"] = double(d.manager->savedGroups().size());
}
BENCHMARK(IdleTickWithWaitingSavedGroups)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A window of an application that saved groups wait for opens and closes again without matching
// any of them: the passes look only at the groups of its application.
void WindowArrivalWithWaitingSavedGroups(benchmark::State& state) {
    WaitingSavedGroups d(int(state.range(0)));
    auto pid = d.desktop.addApplication({.bundleIdentifier = "org.example.saved0", .name = "Saved App"});
    for (auto _ : state) {
        auto window = d.desktop.openWindow({.pid = pid, .title = "Unsaved", .focus = false});
        d.clock.advance(Seconds(0.35));
        d.desktop.userClose(window);
        d.clock.advance(Seconds(0.35));
    }
    if (!d.manager->groups().empty()) state.SkipWithError("a group was restored from a window no member fits");
}
BENCHMARK(WindowArrivalWithWaitingSavedGroups)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void MemoryOfSavedGroupsLoaded(benchmark::State& state) {
    for (auto _ : state) {
        WaitingSavedGroups d(int(state.range(0)));
        state.counters["fileBytesPerGroup"] = double(d.fileBytes) / double(state.range(0));
        state.counters["heapBytesPerGroup"] = double(d.heapBytesLoaded) / double(state.range(0));
    }
}
BENCHMARK(MemoryOfSavedGroupsLoaded)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
