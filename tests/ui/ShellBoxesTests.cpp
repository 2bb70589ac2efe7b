/*
 * Drives the shell's settings boxes and tray menu as a user would, finding real widgets by their
 * visible text and checking what they show. Each test builds a controller over a temporary folder
 * or a feed nobody answers, wraps it in its box or menu, then clicks or triggers a control.
 * Afterwards it checks the controller's state and which labels are visible. Update checks go to
 * loopback port 1, so they fail quickly and their error text becomes the shown result; tests wait
 * on checkFinished before expecting the control to be enabled again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include "UiTestSupport.h"
#include "app/BuildConfiguration.h"
#include "app/LaunchAtLoginController.h"
#include "app/PersistenceTestsSupport.h"
#include "app/UpdateController.h"
#include "app/WindowManager.h"
#include "app/XdgAutostartLoginItem.h"
#include "sim/SimulatedDesktop.h"
#include "sim/VirtualScheduler.h"
#include "ui/FeedbackBox.h"
#include "ui/LaunchAtLoginBox.h"
#include "ui/TrayMenu.h"
#include "ui/UiText.h"
#include "ui/UpdateSettingsBox.h"

using namespace corvane;
using corvane::testing::named;

namespace {

// English is set in the constructor so that strings built with L10n::text match the widgets' text
// exactly.
class ShellBoxesTest : public corvane::testing::TemporaryFolderTest {
protected:
    ShellBoxesTest() { L10n::setLanguage("en"); }

    // Matches on exact text and visibility only. Callers compare the count with 1, so a duplicated
    // label fails as surely as a missing one, and an empty list means hidden or absent.
    QList<QLabel*> visibleLabels(const QWidget& root, const QString& text) {
        QList<QLabel*> found;
        for (auto* label : root.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text) found.append(label);
        return found;
    }

    // Member initializers run after the base constructor, so `root` already names this test's
    // temporary folder.
    std::filesystem::path entryFile = root / "autostart/velmora.desktop";
};

}  // namespace

TEST_F(ShellBoxesTest, LaunchAtLoginSwitchWritesAndRemovesTheAutostartEntry) {
    LaunchAtLoginController controller(std::make_unique<XdgAutostartLoginItem>(entryFile, "/opt/Velmora Build/velmora"));
    LaunchAtLoginBox box(controller);
    box.show();
    auto* toggle = named<QCheckBox>(box, "Launch at login");
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isChecked());

    // One click writes the entry on disk and leaves the switch on.
    toggle->click();
    EXPECT_TRUE(std::filesystem::exists(entryFile));
    EXPECT_TRUE(toggle->isChecked());

    // The session switched it off meanwhile: when Velmora is active again, the box says what to do.
    writeText(entryFile, readText(entryFile) + "Hidden=true\n");
    const QString approval = qtext(L10n::text("Allow Velmora in System Settings to enable launch at login."));
    EXPECT_TRUE(visibleLabels(box, approval).empty());
    // Simulates Velmora becoming active, which makes the box re-read the login item.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(visibleLabels(box, approval).size(), 1);
    EXPECT_TRUE(toggle->isChecked());

    // And when it is shown again.
    std::filesystem::remove(entryFile);
    box.hide();
    // Showing the box again also re-reads the entry: with the file gone the switch turns off.
    box.show();
    EXPECT_FALSE(toggle->isChecked());
    // An entry disabled through X-GNOME-Autostart-enabled=false is treated like Hidden=true: on,
    // but needing approval.
    writeText(entryFile, "[Desktop Entry]\nType=Application\nExec=velmora\nX-GNOME-Autostart-enabled=false\n");
    box.hide();
    box.show();
    EXPECT_EQ(visibleLabels(box, approval).size(), 1);
    EXPECT_TRUE(toggle->isChecked());

    // Switching off removes the file, and the approval hint goes with it.
    toggle->click();
    EXPECT_FALSE(std::filesystem::exists(entryFile));
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(visibleLabels(box, approval).empty());
}

TEST_F(ShellBoxesTest, LaunchAtLoginFailureIsShownAndTheSwitchStaysOff) {
    // A plain file where the autostart folder belongs makes writing the entry fail.
    writeText(root / "autostart", "a file where the folder should be");
    LaunchAtLoginController controller(std::make_unique<XdgAutostartLoginItem>(entryFile, "/usr/bin/velmora"));
    LaunchAtLoginBox box(controller);
    box.show();
    auto* toggle = named<QCheckBox>(box, "Launch at login");
    ASSERT_TRUE(toggle);
    toggle->click();
    EXPECT_FALSE(toggle->isChecked());
    ASSERT_TRUE(controller.errorMessage());
    // %@ is filled with the controller's own message, so the label must carry that exact wording.
    const QString shown = qtext(L10n::text("Could not update login item: %@", *controller.errorMessage()));
    EXPECT_EQ(visibleLabels(box, shown).size(), 1) << shown.toStdString();
    EXPECT_TRUE(named<QLabel>(box, shown));
}

TEST_F(ShellBoxesTest, UpdateBoxWithoutConfigurationOnlyShowsTheVersion) {
    VirtualScheduler scheduler;
    // A missing configuration is what marks a development build.
    UpdateController updates(std::nullopt, BuildConfiguration::version(), scheduler, std::nullopt);
    UpdateSettingsBox box(updates, [](const QUrl&) { return true; });
    box.show();
    EXPECT_EQ(visibleLabels(box, "Updates are unavailable in this development build.").size(), 1);
    EXPECT_EQ(visibleLabels(box, qtext(UpdateController::currentVersionText(BuildConfiguration::version(),
                                                                            BuildConfiguration::buildNumber())))
                  .size(),
              1);
    EXPECT_FALSE(named<QPushButton>(box, "Check for Updates…"));
}

TEST_F(ShellBoxesTest, UpdateBoxDisablesItsButtonWhileCheckingAndShowsTheResult) {
    VirtualScheduler scheduler;
    // Nothing listens on port 1 of loopback: the check fails at once, without leaving the machine.
    UpdateController updates(UpdateConfiguration::make("https://127.0.0.1:1/feed.json",
                                                       "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="),
                             "1.0.0", scheduler, std::nullopt);
    UpdateSettingsBox box(updates, [](const QUrl&) { return true; });
    box.show();
    auto* check = named<QPushButton>(box, "Check for Updates…");
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isEnabled());
    EXPECT_EQ(visibleLabels(box, "Velmora checks for updates automatically once a day.").size(), 1);
    // The spy is attached before the click so a quick failure cannot emit before anyone listens.
    QSignalSpy finished(&updates, &UpdateController::checkFinished);
    check->click();
    // The button is disabled synchronously by the click, before any network result.
    EXPECT_FALSE(check->isEnabled());
    ASSERT_TRUE(finished.wait(15'000));
    EXPECT_TRUE(check->isEnabled());
    ASSERT_TRUE(updates.errorMessage());
    EXPECT_EQ(visibleLabels(box, qtext(*updates.errorMessage())).size(), 1);
    // A failed check offers no release page.
    EXPECT_FALSE(named<QPushButton>(box, "Open release page")->isVisible());
}

TEST_F(ShellBoxesTest, FeedbackOpensTheMailOrNamesTheAddress) {
    // Runs once with an opener that succeeds and once with one that fails.
    for (const bool opens : {true, false}) {
        std::vector<QUrl> opened;
        FeedbackBox box([&](const QUrl& url) {
            opened.push_back(url);
            return opens;
        });
        box.show();
        auto* send = named<QPushButton>(box, "Send feedback");
        ASSERT_TRUE(send);
        send->click();
        ASSERT_EQ(opened.size(), 1u);
        // FullyEncoded turns spaces into %20, which the prefix relies on.
        EXPECT_TRUE(opened.front().toString(QUrl::FullyEncoded).startsWith("mailto:feedback@velmora.app?subject=Velmora%20feedback&body="))
            << opened.front().toString(QUrl::FullyEncoded).toStdString();
        const auto alerts = box.findChildren<QMessageBox*>();
        if (opens) {
            EXPECT_TRUE(alerts.empty());
            continue;
        }
        // Only a failed open raises an alert, and it names the address so the user can write by
        // hand.
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts.front()->isVisible());
        EXPECT_EQ(alerts.front()->text(), "Could not open feedback page");
        EXPECT_TRUE(alerts.front()->informativeText().contains("feedback@velmora.app"));
    }
}

TEST_F(ShellBoxesTest, TrayMenuOffersTheUpdateCheckOnlyInConfiguredBuilds) {
    VirtualScheduler clock;
    SimulatedDesktop desktop{clock};
    MemorySettingsStore settings;
    WindowManager manager(desktop.platform(settings, AppFolders{}));
    // Action texts in menu order; separators contribute empty strings, so the last three entries
    // are real items.
    auto texts = [](const QMenu& menu) {
        QStringList found;
        for (auto* action : menu.actions()) found << action->text();
        return found;
    };
    UpdateController unconfigured(std::nullopt, "1.0.0", clock, std::nullopt);
    // A temporary menu is enough, since only its items are read.
    EXPECT_FALSE(texts(TrayMenu(manager, unconfigured)).contains("Check for Updates…"));

    UpdateController configured(UpdateConfiguration::make("https://127.0.0.1:1/feed.json",
                                                          "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="),
                                "1.0.0", clock, std::nullopt);
    TrayMenu menu(manager, configured);
    const auto items = texts(menu);
    ASSERT_TRUE(items.contains("Check for Updates…"));
    // Above the feedback mail and Quit, as the last items.
    EXPECT_EQ(items.mid(items.size() - 3), (QStringList{"Check for Updates…", "Send feedback", "Quit Velmora"}));
    // Indexes line up because `items` was built from the same actions() list.
    QAction* check = menu.actions().at(items.indexOf("Check for Updates…"));
    EXPECT_TRUE(check->isEnabled());
    QSignalSpy finished(&configured, &UpdateController::checkFinished);
    check->trigger();
    EXPECT_FALSE(check->isEnabled());  // while the check runs
    ASSERT_TRUE(finished.wait(15'000));
    EXPECT_TRUE(check->isEnabled());
    // The result of a check asked for from the tray comes as a message of its own.
    QMessageBox* result = nullptr;
    // The tray's result is a top-level message box, not a child of the menu, so top-level widgets
    // are searched.
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) result = box;
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text(), qtext(*configured.errorMessage()));
    // Closed so it does not linger as a visible top-level window into later tests.
    result->close();
}
