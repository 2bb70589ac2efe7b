/*
 * Starts the application as the single instance for this user and display, opens the settings
 * store, connects to the X display, and wires the window manager to its panels, update checks,
 * autostart, D-Bus control and tray. start returns an exit code when startup must stop, or nothing
 * when the event loop should run. listWindows is a separate one-shot path that prints the current
 * windows without taking the instance lock.
 */
#include "VelmoraApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QMessageBox>
#include <QSysInfo>
#include <QSystemTrayIcon>
#include <cmath>
#include <iostream>
#include <unistd.h>

#include "app/BuildConfiguration.h"
#include "app/LaunchAtLoginController.h"
#include "app/UpdateController.h"
#include "app/WindowManager.h"
#include "app/XdgAutostartLoginItem.h"
#include "app/persistence/ApplicationFolders.h"
#include "app/persistence/FileSettingsStore.h"
#include "app/persistence/LegacyDefaultsMigrator.h"
#include "core/L10n.h"
#include "ui/ControlService.h"
#include "ui/GroupWindowClosePanel.h"
#include "ui/PixelScale.h"
#include "ui/RegionOutlinePanel.h"
#include "ui/SettingsWindow.h"
#include "ui/SingleInstance.h"
#include "ui/Symbols.h"
#include "ui/UiText.h"
#include "ui/TabStripPanels.h"
#include "ui/TrayMenu.h"
#include "ui/UpdateSettingsBox.h"
#include "ui/WindowBadgePanel.h"
#include "ui/WindowPreviewPanel.h"
#include "ui/WindowSearchPanel.h"
#include "x11/X11Desktop.h"

namespace corvane {

namespace {

std::unique_ptr<X11Desktop> connectDesktop(Scheduler& scheduler, std::ostream& err) {
    std::string error;
    // connect fills `error` when it fails. The message then goes to the given stream, and a null
    // pointer is returned.
    auto desktop = X11Desktop::connect("", scheduler, error);
    if (!desktop) err << L10n::text("Velmora could not connect to the X display: %@", error) << '\n';
    return desktop;
}

// Titles and names come from other programs: one line each, whatever they hold.
std::string printable(const std::string& text) {
    std::string out;
    // Control bytes and DEL become spaces, so a tab or newline in a title cannot break the output
    // of one tab-separated line per window. Bytes of 0x80 and above pass through unchanged, which
    // keeps UTF-8 text intact.
    for (unsigned char c : text) out += c < 0x20 || c == 0x7f ? ' ' : char(c);
    return out;
}

std::string number(double value) {
    // Rounds to the nearest whole number, with halves going away from zero: 12.5 prints "13" and
    // -0.4 prints "0".
    return std::to_string(std::llround(value));
}

}  // namespace

VelmoraApp::VelmoraApp() = default;

VelmoraApp::~VelmoraApp() = default;

std::optional<int> VelmoraApp::start() {
    QString problem;
    // The lock folder is chosen from the XDG runtime and cache locations, the home folder and the
    // host name, then checked against this user's id. On rejection, `problem` says why.
    const auto folder = SingleInstance::privateFolder(
        SingleInstance::folderFor(qEnvironmentVariable("XDG_RUNTIME_DIR"), qEnvironmentVariable("XDG_CACHE_HOME"),
                                  QDir::homePath(), QSysInfo::machineHostName()),
        getuid(), problem);
    if (!folder) {
        std::cerr << L10n::text("Velmora cannot start: %@. Its instance lock needs a folder that belongs to you and is "
                                "closed to other users.",
                                {problem.toStdString()})
                  << '\n';
        return 1;
    }
    // The key is built from the user id and DISPLAY, so one instance runs per user per display.
    instance_ = std::make_unique<SingleInstance>(*folder, SingleInstance::keyFor(getuid(), qEnvironmentVariable("DISPLAY")));
    switch (instance_->start()) {
    case SingleInstance::Role::primary: break;
    // An instance already runs and took over this launch, so this process exits with status 0.
    case SingleInstance::Role::handedOver: return 0;
    case SingleInstance::Role::failed:
        std::cerr << L10n::text("Velmora is already running on this display but did not answer.") << '\n';
        return 1;
    }

    const AppFolders folders = appFoldersFromEnvironment();
    // With a settings file, legacy settings are migrated into it before anything reads them.
    // Without one, settings live only in memory for this run.
    if (auto file = settingsFile(folders)) {
        auto store = std::make_unique<FileSettingsStore>(*file);
        if (auto legacy = legacySettingsFile(folders))
            LegacyDefaultsMigrator::migrateIfNeeded(*store, LegacyDefaultsMigrator::legacyDomain(*legacy));
        settings_ = std::move(store);
    } else {
        settings_ = std::make_unique<MemorySettingsStore>();
    }

    desktop_ = connectDesktop(scheduler_, std::cerr);
    if (!desktop_) return 1;
    // The handler leaves the event loop with status 1 once the X connection drops.
    desktop_->setConnectionLostHandler([] {
        // Leaving the loop saves what is still to be saved.
        std::cerr << L10n::text("Velmora lost its connection to the X server and quits.") << '\n';
        QCoreApplication::exit(1);
    });
    tabStrips_ = std::make_unique<TabStripPanels>();
    previewPanel_ = std::make_unique<WindowPreviewPanel>();
    badge_ = std::make_unique<WindowBadgePanel>();
    dropOutline_ = std::make_unique<RegionOutlinePanel>(RegionOutlinePanel::Style::dropTarget);
    layoutPreview_ = std::make_unique<RegionOutlinePanel>(RegionOutlinePanel::Style::layoutPreview);
    closeConfirmation_ = std::make_unique<GroupWindowClosePanel>();
    searchPanel_ = std::make_unique<WindowSearchPanel>();
    // The manager receives only pointers to these panels, which are owned by this object.
    manager_ = std::make_unique<WindowManager>(desktop_->platform(*settings_, folders), tabStrips_.get(), previewPanel_.get(),
                                               FloatingPanels{badge_.get(), dropOutline_.get(), layoutPreview_.get(),
                                                              closeConfirmation_.get(), [](Point rootPoint) {
                                                                  // This gives the manager the pixels per point at a
                                                                  // root-window point, using the screens that are
                                                                  // current at the time of the call.
                                                                  return PixelScale::rootPixelsPerPoint(
                                                                      rootPoint, PixelScale::currentScreens());
                                                              },
                                                              searchPanel_.get()});
    // Said in the status line as well; the alert is for the person who just clicked the tile.
    connect(manager_.get(), &WindowManager::favoriteWindowFailed, this, [](const std::string& message) {
        auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Velmora"),
                                      qtext(L10n::text("Unable to open favorite window")), QMessageBox::Ok);
        alert->setInformativeText(qtext(message));
        // Deleting on close frees the non-modal alert after the user dismisses it, and show
        // returns at once.
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->show();
    });

    updates_ = std::make_unique<UpdateController>(BuildConfiguration::updates(), BuildConfiguration::version(), scheduler_,
                                                  lastUpdateCheckFile(folders));
    launchAtLogin_ = std::make_unique<LaunchAtLoginController>(std::make_unique<XdgAutostartLoginItem>(
        autostartEntryFile(), QCoreApplication::applicationFilePath().toStdString()));
    window_ = std::make_unique<SettingsWindow>(*manager_, ShellServices{updates_.get(), launchAtLogin_.get()});
    // A show request that reaches the instance lock presents the settings window.
    connect(instance_.get(), &SingleInstance::showRequested, window_.get(), &SettingsWindow::present);
    control_ = std::make_unique<ControlService>(*manager_);
    connect(control_.get(), &ControlService::settingsRequested, window_.get(), &SettingsWindow::present);
    // A failed D-Bus registration is reported but is not fatal, and startup continues.
    if (QString problem;
        !control_->serve(ControlBus::sessionBus(), ControlBus::serviceName(qEnvironmentVariable("DISPLAY")), problem))
        std::cerr << L10n::text("Velmora runs without its D-Bus interface, so velmora commands cannot reach it: %@",
                                {problem.toStdString()})
                  << '\n';
    showTrayOrWindow();
    // Returning no exit code tells the caller to run the event loop.
    return std::nullopt;
}

void VelmoraApp::showTrayOrWindow() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Without a tray there is no Quit item: the window is the application.
        QApplication::setQuitOnLastWindowClosed(true);
        window_->present();
        return;
    }
    menu_ = std::make_unique<TrayMenu>(*manager_, *updates_);
    connect(menu_.get(), &TrayMenu::settingsRequested, window_.get(), &SettingsWindow::present);
    tray_ = std::make_unique<QSystemTrayIcon>(Symbols::applicationIcon());
    tray_->setToolTip(QStringLiteral("Velmora"));
    // setContextMenu does not take ownership, so the menu stays owned by menu_.
    tray_->setContextMenu(menu_.get());
    // A click opens the menu as a right click does, like a menu-bar item.
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) menu_->popup(QCursor::pos());
    });
    tray_->show();
    connect(updates_.get(), &UpdateController::checkFinished, this, [this](bool requestedByUser) {
        // Only background checks raise a tray notification; a check the user started does not.
        if (!requestedByUser) notifyAvailableUpdate();
    });
    connect(tray_.get(), &QSystemTrayIcon::messageClicked, this, [this] {
        // Clicking the notification opens the release page of the update found, if one is still
        // known.
        if (const auto& found = updates_->availableUpdate()) openWithDesktop(QUrl(qtext(found->releasePage)));
    });
}

void VelmoraApp::notifyAvailableUpdate() {
    const auto& found = updates_->availableUpdate();
    // Each version is announced at most once per run, so a repeated background check that finds
    // the same version stays silent.
    if (!found || found->version == notifiedVersion_) return;
    notifiedVersion_ = found->version;
    tray_->showMessage(QStringLiteral("Velmora"), updateCheckResultText(*updates_));
}

int VelmoraApp::listWindows(std::ostream& out, std::ostream& err) {
    // The running Velmora's settings shape the order; no folders, so nothing is restored or written.
    MemorySettingsStore settings;
    // Every key of the settings file is copied into memory. A missing or unreadable file leaves
    // the defaults in place.
    if (auto file = settingsFile(appFoldersFromEnvironment()))
        if (auto values = readSettingsObject(*file))
            for (const auto& [key, value] : values->items()) settings.setValue(key, value);

    QtScheduler scheduler;
    auto desktop = connectDesktop(scheduler, err);
    if (!desktop) return 1;
    WindowManager manager(desktop->platform(settings, AppFolders{}));
    for (const auto& w : manager.windows()) {
        const Rect& f = w->frame;
        // One tab-separated line per window: id, window number or "-", bundle identifier,
        // application name, title, then the frame as "x,y WxH" in rounded numbers.
        out << w->id << '\t' << (w->windowNumber ? std::to_string(*w->windowNumber) : "-") << '\t'
            << printable(w->bundleIdentifier) << '\t' << printable(w->appName) << '\t' << printable(w->title) << '\t'
            << number(f.minX()) << ',' << number(f.minY()) << ' ' << number(f.size.width) << 'x' << number(f.size.height)
            << '\n';
    }
    // The output ends with the manager's status line, made printable the same way.
    out << printable(manager.status()) << '\n';
    return 0;
}

}  // namespace corvane
