#pragma once
// The running program: the settings store (carried over from the former identity first), the X
// desktop, the one manager with its tab strips, the update checker and the login item, the tray
// icon with its menu and the settings window, and the D-Bus interface scripts reach it by, all
// alive for the whole run. Another start
// on the same display only asks this one to show its window.
#include <QObject>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/QtScheduler.h"
#include "platform/Platform.h"

class QSystemTrayIcon;

namespace corvane {

class ControlService;
class GroupWindowClosePanel;
class LaunchAtLoginController;
class RegionOutlinePanel;
class SettingsWindow;
class SingleInstance;
class TabStripPanels;
class WindowPreviewPanel;
class WindowSearchPanel;
class TrayMenu;
class UpdateController;
class WindowBadgePanel;
class WindowManager;
class X11Desktop;

class VelmoraApp : public QObject {
    Q_OBJECT

public:
    VelmoraApp();
    ~VelmoraApp() override;

    // Everything up to the event loop; an exit code when the program should end instead
    // (another Velmora took over, or X could not be reached).
    std::optional<int> start();

    // One line per window of the manager's list, then the status line. Reads the settings but
    // writes nothing: a running Velmora keeps its files to itself.
    static int listWindows(std::ostream& out, std::ostream& err);

private:
    void showTrayOrWindow();
    // A newer version found by the daily check, once per version and run, where there is a tray.
    void notifyAvailableUpdate();

    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<SettingsStore> settings_;
    QtScheduler scheduler_;
    std::unique_ptr<X11Desktop> desktop_;
    std::unique_ptr<TabStripPanels> tabStrips_;  // outlives the manager that drives it
    std::unique_ptr<WindowPreviewPanel> previewPanel_;  // likewise
    std::unique_ptr<WindowBadgePanel> badge_;           // and these
    std::unique_ptr<RegionOutlinePanel> dropOutline_;
    std::unique_ptr<RegionOutlinePanel> layoutPreview_;
    std::unique_ptr<GroupWindowClosePanel> closeConfirmation_;
    std::unique_ptr<WindowSearchPanel> searchPanel_;
    std::unique_ptr<WindowManager> manager_;
    std::unique_ptr<UpdateController> updates_;
    std::unique_ptr<LaunchAtLoginController> launchAtLogin_;
    std::unique_ptr<SettingsWindow> window_;
    std::unique_ptr<ControlService> control_;  // goes before the manager and the window it calls
    std::unique_ptr<TrayMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::string notifiedVersion_;
};

}  // namespace corvane
