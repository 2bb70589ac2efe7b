// The settings window over 2,000 windows, or 2,000 saved groups, on the simulated desktop, drawn
// offscreen: the time from the manager's lists to the painted rows, and the memory the listing
// adds (heap in use and resident size).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <fstream>

#include "app/WindowManager.h"
#include "app/persistence/ApplicationFolders.h"
#include "app/persistence/GroupPersistence.h"
#include "core/L10n.h"
#include "sim/SimulatedDesktop.h"
#include "sim/VirtualScheduler.h"
#include "ui/SettingsWindow.h"

using namespace corvane;

namespace {

// Reads the second field of /proc/self/statm, the resident size in pages, and converts it to
// megabytes; for example, 25600 pages of 4096 bytes come to 100 MB.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The bytes malloc reports in use, so the difference of two readings is the heap kept by the code
// run between them.
double heapMegabytes() { return double(::mallinfo2().uordblks) / (1024.0 * 1024.0); }

// The clock is declared before the simulated desktop that takes it, and the manager last, so the
// manager is destroyed first.
struct Desktop {
    VirtualScheduler clock;
    MemorySettingsStore settings;
    SimulatedDesktop desktop{clock};
    QTemporaryDir data;
    std::unique_ptr<WindowManager> manager;

    // `savedGroups` wait for windows of an application that is not running.
    explicit Desktop(int windows, int savedGroups = 0) {
        // The search field is found by its English accessible name, so the language must be set
        // before any window is built.
        L10n::setLanguage("en");
        AppFolders folders;
        folders.data = data.path().toStdString();
        // Each group gets two identical members of an application that is never added, so every
        // group stays waiting.
        std::vector<SavedTabGroup> saved{std::size_t(savedGroups)};
        for (int g = 0; g < savedGroups; ++g) {
            saved[std::size_t(g)].id = Uuid::random();
            saved[std::size_t(g)].name = "Saved group " + std::to_string(g);
            const SavedWindowMember member{std::uint32_t(1000 + g), "org.example.gone", "Gone", "Document " + std::to_string(g)};
            saved[std::size_t(g)].members = {member, member};
            saved[std::size_t(g)].width = 800;
            saved[std::size_t(g)].height = 600;
        }
        // The file is written even with zero groups; the run aborts if writing fails, since any
        // result would then measure a different state.
        if (!GroupPersistence::save(saved, *groupsFile(folders))) std::abort();
        // Windows are spread fifty to an application: 2,000 windows make applications 0 to 39, and
        // zero windows add no application.
        for (int a = 0, opened = 0; opened < windows; ++a) {
            auto pid = desktop.addApplication(
                {.bundleIdentifier = "org.example.app" + std::to_string(a), .name = "Application " + std::to_string(a)});
            for (int w = 0; w < 50 && opened < windows; ++w, ++opened)
                desktop.openWindow({.pid = pid, .title = "Document " + std::to_string(opened) + " — a window title of usual length",
                                    .focus = false});
        }
        manager = std::make_unique<WindowManager>(desktop.platform(settings, folders));
        // Runs the work the manager queued at start, so the measurements begin from a settled
        // list.
        clock.runPending();
    }
};

QLineEdit& searchField(SettingsWindow& window) {
    for (auto* field : window.findChildren<QLineEdit*>())
        if (field->accessibleName() == "Search windows") return *field;
    std::abort();
}

// The window is open with a search that matches nothing; clearing it lists every window and
// paints the rows in view.
void ListingWindows(benchmark::State& state) {
    Desktop d(int(state.range(0)));
    SettingsWindow window(*d.manager);
    window.show();
    QLineEdit& search = searchField(window);
    // With a filter that matches nothing the list is empty, so clearing it measures building every
    // row.
    search.setText("matches no window");
    window.repaint();
    QCoreApplication::processEvents();
    const double heapBefore = heapMegabytes(), residentBefore = residentMegabytes();
    bool measured = false;
    for (auto _ : state) {
        search.clear();
        window.repaint();
        if (!measured) {
            // Growth is recorded once, after the first clear and repaint, against the baseline
            // taken before the loop.
            state.counters["heapGrowthMB"] = heapMegabytes() - heapBefore;
            state.counters["residentGrowthMB"] = residentMegabytes() - residentBefore;
            measured = true;
        }
        // Filtering back to nothing is untimed, so each timed iteration starts from an empty list.
        state.PauseTiming();
        search.setText("matches no window");
        window.repaint();
        state.ResumeTiming();
    }
    state.counters["windows"] = double(d.manager->windows().size());
}
BENCHMARK(ListingWindows)->Arg(2000)->Unit(benchmark::kMillisecond);

// Opening the window from nothing: building it, listing every window and group and painting it.
void OpeningSettingsWindow(benchmark::State& state) {
    Desktop d(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        // The counters are overwritten in each iteration, so the reported growth is that of the
        // last opening.
        const double heapBefore = heapMegabytes(), residentBefore = residentMegabytes();
        auto window = std::make_unique<SettingsWindow>(*d.manager);
        window->show();
        window->repaint();
        state.PauseTiming();
        state.counters["heapGrowthMB"] = heapMegabytes() - heapBefore;
        state.counters["residentGrowthMB"] = residentMegabytes() - residentBefore;
        window.reset();
        // Lets the events pending after destroying the window run before the next one is built.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
// Three cases: an empty manager, 2,000 open windows, and 2,000 saved groups with no windows.
BENCHMARK(OpeningSettingsWindow)
    ->ArgNames({"windows", "savedGroups"})
    ->Args({0, 0})
    ->Args({2000, 0})
    ->Args({0, 2000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Draws offscreen unless the caller already chose a Qt platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Exits with 1 when arguments remain that the benchmark library did not recognise.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
