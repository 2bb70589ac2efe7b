/*
 * Tests the launch-at-login switch against a fake service, and the autostart desktop-entry item
 * against real files in a temporary folder. The controller tests check that setEnabled calls the
 * service only when the state would change, signals changed once per switch, keeps the service's
 * failure text, and follows whatever status the service reports on refresh. The file tests write
 * the entry, read it back through the desktop-entry parsers, and check its status and removal.
 * They also cover entries the session switched off and folders that cannot be written.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <unistd.h>

#include "PersistenceTestsSupport.h"
#include "app/LaunchAtLoginController.h"
#include "app/XdgAutostartLoginItem.h"
#include "app/persistence/ApplicationFolders.h"
#include "core/DesktopEntryCommand.h"
#include "core/DesktopEntryFile.h"

using namespace corvane;
using corvane::testing::TemporaryFolderTest;

namespace {

// A login-item service whose answers the test sets, counting what it was asked to do.
class FakeLoginItems final : public LoginItemService {
public:
    // status returns current. The two calls below change it only while failure is empty, so a set
    // failure leaves the status where it was. The counters count every call, including calls that
    // fail.
    LoginItemStatus current = LoginItemStatus::notRegistered;
    std::optional<std::string> failure;
    int registered = 0;
    int unregistered = 0;

    LoginItemStatus status() const override { return current; }
    std::optional<std::string> registerItem() override {
        ++registered;
        if (failure) return failure;
        current = LoginItemStatus::enabled;
        return std::nullopt;
    }
    std::optional<std::string> unregisterItem() override {
        ++unregistered;
        if (failure) return failure;
        current = LoginItemStatus::notRegistered;
        return std::nullopt;
    }
};

// service points into the object the controller owns, so it stays valid only as long as controller
// does; the structured bindings keep both together.
struct Controlled {
    FakeLoginItems* service;
    std::unique_ptr<LaunchAtLoginController> controller;
};

Controlled controlled(LoginItemStatus status) {
    auto service = std::make_unique<FakeLoginItems>();
    service->current = status;
    // The raw pointer is taken before the move, so the test can still steer the fake after the
    // controller has taken ownership.
    auto* raw = service.get();
    return {raw, std::make_unique<LaunchAtLoginController>(std::move(service))};
}

}  // namespace

TEST(LaunchAtLoginController, SwitchesOnlyWhenTheStateWouldChange) {
    using S = LoginItemStatus;
    // Holds the starting status, the switch the case asks for, the service calls it expects and
    // the isOn expected afterwards.
    struct Case {
        S status;
        bool on;
        int registered;
        int unregistered;
        bool isOn;
    };
    for (const auto& c : std::vector<Case>{
             {S::notRegistered, true, 1, 0, true},
             {S::notRegistered, false, 0, 0, false},
             {S::enabled, true, 0, 0, true},
             {S::enabled, false, 0, 1, false},
             {S::requiresApproval, true, 0, 0, true},  // counts as on: no second registration
             {S::requiresApproval, false, 0, 1, false},
         }) {
        auto [service, controller] = controlled(c.status);
        // Before any switch, any status other than notRegistered reads as on.
        EXPECT_EQ(controller->isOn(), c.status != S::notRegistered);
        // The spy is made after construction, so it counts only the signal from this setEnabled.
        QSignalSpy changed(controller.get(), &LaunchAtLoginController::changed);
        controller->setEnabled(c.on);
        const auto label = ::testing::Message() << int(c.status) << " switched " << c.on;
        EXPECT_EQ(service->registered, c.registered) << label;
        EXPECT_EQ(service->unregistered, c.unregistered) << label;
        EXPECT_EQ(controller->isOn(), c.isOn) << label;
        EXPECT_FALSE(controller->errorMessage()) << label;
        // The controller signals once even in cases where it made no service call.
        EXPECT_EQ(changed.count(), 1) << label;
    }
}

TEST(LaunchAtLoginController, KeepsTheServicesReasonAndFollowsTheStatusItReadsBack) {
    auto [service, controller] = controlled(LoginItemStatus::notRegistered);
    // The fake now returns this text from registerItem and keeps current at notRegistered.
    service->failure = "No space left on device";
    controller->setEnabled(true);
    EXPECT_EQ(controller->errorMessage(), "No space left on device");
    // The fake never changed its status, so the controller reads notRegistered back and reports
    // off.
    EXPECT_FALSE(controller->isOn());  // the switch goes back

    // The session changed it meanwhile: the controller reads that, not what it asked for.
    service->current = LoginItemStatus::requiresApproval;
    QSignalSpy changed(controller.get(), &LaunchAtLoginController::changed);
    // refresh signals only when the status it reads differs from the last one, so the second
    // refresh, which sees requiresApproval again, adds nothing.
    controller->refresh();
    EXPECT_EQ(controller->status(), LoginItemStatus::requiresApproval);
    EXPECT_EQ(changed.count(), 1);
    controller->refresh();
    EXPECT_EQ(changed.count(), 1);  // nothing new

    service->failure.reset();
    // From requiresApproval, switching off calls unregisterItem, as the first test's table shows,
    // and that call now succeeds.
    controller->setEnabled(false);
    EXPECT_FALSE(controller->errorMessage());  // a switch that worked clears the old reason
    EXPECT_EQ(controller->status(), LoginItemStatus::notRegistered);
}

class XdgAutostartLoginItemTest : public TemporaryFolderTest {
protected:
    // The lookup answers only XDG_CONFIG_HOME, so the entry lands under the test's root. The
    // optional is dereferenced because a config home is always given here.
    std::filesystem::path entryFile() const {
        return *autostartEntryFile([this](const char* name) -> const char* {
            return std::string_view(name) == "XDG_CONFIG_HOME" ? configHome.c_str() : nullptr;
        });
    }
    // root belongs to the base class, so it is set before this member is initialised from it.
    std::string configHome = (root / "config").string();
};

TEST_F(XdgAutostartLoginItemTest, ExecStartsTheExecutableWhateverItsPathHolds) {
    ASSERT_EQ(entryFile(), root / "config/autostart/velmora.desktop");
    // The paths hold spaces, quotes, backslashes, shell and field-code characters, a tab, a
    // newline and non-ASCII text. Each must come back as exactly one argument once Exec is parsed.
    for (const std::string executable : {
             "/usr/bin/velmora",
             "/opt/My Apps/velmora",
             "/home/o'brien/\"quoted\"/back\\slash/velmora",
             "/tmp/$HOME/`id`/100%/%f %U/velmora",
             "/tmp/ leading space/tab\there/new\nline/velmora",
             "/tmp/反馈 \\s\\n/velmora",
         }) {
        XdgAutostartLoginItem item(entryFile(), executable);
        ASSERT_EQ(item.registerItem(), std::nullopt) << executable;
        EXPECT_EQ(item.status(), LoginItemStatus::enabled) << executable;
        const auto values = DesktopEntryFile::mainGroup(readText(entryFile()));
        ASSERT_TRUE(values.contains("Exec")) << executable;
        // Parsing with no files to substitute must yield only the executable, which shows that the
        // quoting in Exec held.
        EXPECT_EQ(DesktopEntryCommand::arguments(values.at("Exec"), {}), std::vector<std::string>{executable})
            << readText(entryFile());
        EXPECT_EQ(values.at("Type"), "Application");
        ASSERT_EQ(item.unregisterItem(), std::nullopt);
        EXPECT_FALSE(std::filesystem::exists(entryFile()));
        EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    }
    // Unregistering when no entry file exists still succeeds.
    EXPECT_EQ(XdgAutostartLoginItem(entryFile(), "/usr/bin/velmora").unregisterItem(), std::nullopt);  // already gone
}

TEST_F(XdgAutostartLoginItemTest, AnEntryTheSessionSwitchedOffRequiresApproval) {
    struct Case {
        const char* addedLines;
        LoginItemStatus status;
    };
    // Hidden=true, or the autostart-enabled key set to false, in the entry's main group reads as
    // switched off. Lines under another group header are ignored.
    for (const auto& c : std::vector<Case>{
             {"", LoginItemStatus::enabled},
             {"Hidden=true\n", LoginItemStatus::requiresApproval},
             {"X-GNOME-Autostart-enabled=false\n", LoginItemStatus::requiresApproval},
             {"Hidden=false\nX-GNOME-Autostart-enabled=true\n", LoginItemStatus::enabled},
             {"[Desktop Action other]\nHidden=true\n", LoginItemStatus::enabled},  // not the entry's own group
         }) {
        XdgAutostartLoginItem item(entryFile(), "/usr/bin/velmora");
        ASSERT_EQ(item.registerItem(), std::nullopt);
        // The lines are appended to the file that registerItem just wrote.
        writeText(entryFile(), readText(entryFile()) + c.addedLines);
        EXPECT_EQ(item.status(), c.status) << c.addedLines;
        ASSERT_EQ(item.unregisterItem(), std::nullopt);
    }
}

TEST_F(XdgAutostartLoginItemTest, AFolderThatCannotBeWrittenIsReportedAndLeavesItOff) {
    struct Case {
        const char* name;
        std::function<std::optional<std::filesystem::path>()> prepare;
    };
    // Each prepare returns the path handed to the item, and nullopt stands for no config folder.
    // Directories cannot be created under /proc/self, so that path always fails.
    std::vector<Case> cases{
        {"a file where the folder should be",
         [&] {
             // A regular file sits at the autostart path, so the folder cannot be created there.
             writeText(root / "config/autostart", "not a folder");
             return entryFile();
         }},
        {"a folder no one may create", [] { return std::filesystem::path("/proc/self/velmora-autostart/velmora.desktop"); }},
        {"no configuration folder at all", [] { return std::nullopt; }},
    };
    if (::geteuid() != 0)  // the superuser writes into read-only folders
        cases.push_back({"a read-only folder", [&] {
                             std::filesystem::create_directories(root / "readonly");
                             // Read and search only, with no write bit, so the entry file cannot
                             // be created.
                             std::filesystem::permissions(root / "readonly", std::filesystem::perms::owner_read |
                                                                                 std::filesystem::perms::owner_exec);
                             return root / "readonly/velmora.desktop";
                         }});
    for (const auto& c : cases) {
        // prepare runs here, once per case, right before the item is built.
        auto item = std::make_unique<XdgAutostartLoginItem>(c.prepare(), "/usr/bin/velmora");
        LaunchAtLoginController controller(std::move(item));
        controller.setEnabled(true);
        EXPECT_TRUE(controller.errorMessage().has_value()) << c.name;
        // The reason must be present and must also be non-empty.
        EXPECT_FALSE(controller.errorMessage().value_or("").empty()) << c.name;
        EXPECT_FALSE(controller.isOn()) << c.name;
    }
    std::error_code ignored;  // lets the folder be removed
    // Restores the write bit so the fixture can delete the folder. The error is ignored because
    // the folder exists only when the read-only case ran.
    std::filesystem::permissions(root / "readonly", std::filesystem::perms::owner_all, ignored);
}
