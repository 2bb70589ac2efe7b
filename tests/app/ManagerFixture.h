#pragma once
// A manager on the simulated desktop, with its folders in a fresh temporary directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "RecordingPanels.h"
#include "RecordingTabStrips.h"
#include "app/WindowManager.h"
#include "app/persistence/GroupPersistence.h"
#include "core/L10n.h"
#include "sim/SimulatedDesktop.h"
#include "sim/VirtualScheduler.h"

namespace corvane::testing {

class ManagerFixture : public ::testing::Test {
protected:
    ManagerFixture() {
        L10n::setLanguage("en");
        root = std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(std::random_device{}()));
        folders.config = root / "config" / "Velmora";
        folders.data = root / "data" / "Velmora";
        folders.state = root / "state" / "Velmora";
        folders.legacyConfig = root / "config" / "Corvane";
        folders.legacyData = root / "data" / "Corvane";
    }
    ~ManagerFixture() override {
        manager.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    WindowManager& start() {
        manager = std::make_unique<WindowManager>(desktop.platform(settings, folders), &strips, nullptr, panels.floating());
        return *manager;
    }
    // Velmora quits and starts again; strips belong to the manager's run, so a new run starts
    // without any.
    void restart() {
        manager.reset();
        strips.strips.clear();
        start();
        clock.runPending();
    }

    std::int32_t app(const std::string& name, const std::string& identifier) {
        return desktop.addApplication({.bundleIdentifier = identifier, .name = name});
    }
    WindowElement window(std::int32_t pid, const std::string& title, Rect frame = {100, 200, 800, 600}) {
        return desktop.openWindow({.pid = pid, .frame = frame, .title = title});
    }
    WindowRef listed(WindowElement element) const {
        for (const auto& w : manager->windows())
            if (w->element == element) return w;
        return nullptr;
    }
    GroupRef makeGroup(std::initializer_list<WindowElement> members) {
        std::vector<WindowRef> refs;
        for (auto e : members) refs.push_back(listed(e));
        manager->createGroup(refs);
        return manager->groups().back();
    }
    std::string id(WindowElement e) const { return listed(e)->id; }
    void tick(int count = 1) { clock.advance(Seconds(0.35 * count)); }
    // The file as it is once the changes made so far are saved.
    std::vector<SavedTabGroup> savedFile() const {
        if (manager) manager->savePendingGroups();
        return GroupPersistence::load(folders.data.value() / "groups.json", std::nullopt);
    }

    VirtualScheduler clock;
    SimulatedDesktop desktop{clock};
    MemorySettingsStore settings;
    AppFolders folders;
    RecordingTabStrips strips;
    RecordingPanels panels;
    std::filesystem::path root;
    std::unique_ptr<WindowManager> manager;
};

// Two applications: Editor with windows a, b and c, and Viewer with photo; and the titles of
// windows, of members and of saved members, in order.
class EditorAndViewer : public ManagerFixture {
protected:
    using Titles = std::vector<std::string>;

    void openWindows() {
        editor = app("Editor", "org.example.editor");
        viewer = app("Viewer", "org.example.viewer");
        a = window(editor, "a", {100, 100, 800, 600});
        b = window(editor, "b", {150, 150, 800, 600});
        c = window(editor, "c", {200, 200, 800, 600});
        photo = window(viewer, "photo", {300, 300, 600, 400});
    }
    static Titles titles(const std::vector<WindowRef>& windows) {
        Titles out;
        for (const auto& w : windows) out.push_back(w->title);
        return out;
    }
    static Titles titles(const TabGroup& g) { return titles(g.windows); }
    static Titles titles(const SavedTabGroup& s) {
        Titles out;
        for (const auto& m : s.members) out.push_back(m.title);
        return out;
    }

    std::int32_t editor = 0, viewer = 0;
    WindowElement a, b, c, photo;
};

}  // namespace corvane::testing
