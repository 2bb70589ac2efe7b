// The window order the manager applies to its list and saves with the settings.
#include "ManagerFixture.h"
#include "core/WindowOrderMode.h"

using namespace corvane;
using corvane::testing::ManagerFixture;

namespace {

// Tests of the window list's order; the helpers read the list as application names and open one
// window for each of three applications.
class WindowOrder : public ManagerFixture {
protected:
    // Returns the application name of each listed window in the manager's current list order, so a
    // test can compare a whole ordering at once.
    std::vector<std::string> listedApps() const {
        std::vector<std::string> names;
        for (const auto& w : manager->windows()) names.push_back(w->appName);
        return names;
    }
    // Called before start(), so the first listing already holds Alpha, Beta and Gamma, in that
    // order.
    void openThreeApplications() {
        window(app("Alpha", "org.example.alpha"), "a");
        window(app("Beta", "org.example.beta"), "b");
        window(app("Gamma", "org.example.gamma"), "c");
    }
};

TEST_F(WindowOrder, FreshSettingsMeanApplicationPriorityThatOrdersNothing) {
    openThreeApplications();
    auto& m = start();
    EXPECT_EQ(m.windowOrderMode(), WindowOrderMode::applicationPriority);
    // Application priority with no stored priority order leaves the list in name order.
    EXPECT_EQ(listedApps(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

TEST_F(WindowOrder, BothStoredFlagsResolveToRecentAtStart) {
    settings.setValue("recentWindowOrderEnabled", true);
    settings.setValue("applicationPriorityEnabled", true);
    auto& m = start();
    // With both flags stored as true, start keeps recent and writes applicationPriorityEnabled
    // back as false, so only one mode stays on.
    EXPECT_EQ(m.windowOrderMode(), WindowOrderMode::recent);
    EXPECT_EQ(settings.boolValue("applicationPriorityEnabled"), false);
}

TEST_F(WindowOrder, RearrangingPrioritiesReordersTheListAndIsStored) {
    openThreeApplications();
    auto& m = start();
    auto ids = m.priorityApplications();
    ASSERT_EQ(ids.size(), 3u);
    // Moves the entry at index 2 to position 0: [Alpha, Beta, Gamma] becomes [Gamma, Alpha, Beta],
    // and the stored order uses bundle identifiers.
    m.moveApplicationPriority({2}, 0);  // Gamma first
    EXPECT_EQ(listedApps(), (std::vector<std::string>{"Gamma", "Alpha", "Beta"}));
    EXPECT_EQ(settings.stringArrayValue("applicationPriorityOrder"),
              (std::vector<std::string>{"org.example.gamma", "org.example.alpha", "org.example.beta"}));

    m.setWindowOrderMode(WindowOrderMode::standard);
    EXPECT_EQ(settings.boolValue("applicationPriorityEnabled"), false);
    EXPECT_EQ(settings.boolValue("recentWindowOrderEnabled"), false);
    EXPECT_EQ(listedApps(), (std::vector<std::string>{"Gamma", "Alpha", "Beta"})) << "the standard order keeps the list as it is";
    // Only a refresh under the standard mode brings back the name order.
    m.refresh();
    EXPECT_EQ(listedApps(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

}  // namespace
