#pragma once
// Velmora on the session bus, for scripts, key daemons and status bars: each method resolves and
// checks all its arguments first, then calls the manager's own operation, the one a click or a
// shortcut calls. Windows are named by X window id (decimal or 0x hex) or "active"; groups by id
// or name. Failures are D-Bus errors with a message that says what was wrong.
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <string>

#include "app/TabGroup.h"
#include "core/Uuid.h"

namespace corvane {

class WindowManager;

namespace ControlBus {
inline constexpr char path[] = "/org/velmora/Velmora";
inline constexpr char interface[] = "org.velmora.Velmora1";
// One name per display ("org.velmora.Velmora.Display_0"): one session bus can serve several
// displays of a user (a systemd user bus serves every login), each with its own Velmora.
QString serviceName(const QString& display);
// The session bus, with Qt's own D-Bus types registered on this thread first: Qt 6.4 registers
// them on its bus thread too, and a message read meanwhile warns of "an invalid type".
QDBusConnection sessionBus();
}  // namespace ControlBus

class ControlService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.velmora.Velmora1")

public:
    explicit ControlService(WindowManager& manager, QObject* parent = nullptr);

    // Takes `serviceName` on `bus` and serves there; false with the reason in `problem`. A bus
    // whose daemon runs as another user is refused.
    bool serve(QDBusConnection bus, const QString& serviceName, QString& problem);

public slots:
    // The windows and groups as one JSON object, the form `velmora list --json` prints.
    Q_SCRIPTABLE QString List();
    // Groups the windows in this order (one window makes a group of one); the new group's id.
    Q_SCRIPTABLE QString Group(const QStringList& windows);
    // Adds the window to the group in front of member `before` (empty: at the end).
    Q_SCRIPTABLE void Add(const QString& window, const QString& group, const QString& before);
    Q_SCRIPTABLE void Detach(const QString& window);
    // Shows the group with its member `window` in front (empty: the member in front now).
    Q_SCRIPTABLE void Activate(const QString& group, const QString& window);
    // Tab steps in the group in focus (else the one shown last), as the shortcuts take them.
    Q_SCRIPTABLE void NextTab();
    Q_SCRIPTABLE void PreviousTab();
    Q_SCRIPTABLE void SelectTab(int number);
    // `target` is a window (its group is laid out when it has one) or a group.
    Q_SCRIPTABLE void Layout(const QString& target, const QString& region);
    Q_SCRIPTABLE void Show(const QString& group);
    Q_SCRIPTABLE void Minimise(const QString& group);
    // Asks the group's windows to close, asking the user first unless the settings say not to.
    Q_SCRIPTABLE void Close(const QString& group);
    Q_SCRIPTABLE void Rename(const QString& group, const QString& name);
    // Takes back the last grouping step, as the undo shortcut does.
    Q_SCRIPTABLE void Undo();
    Q_SCRIPTABLE void OpenSwitcher();
    Q_SCRIPTABLE void OpenSettings();

signals:
    // A group came or went, or a group's members or name changed.
    Q_SCRIPTABLE void GroupsChanged();
    Q_SCRIPTABLE void TabSelected(const QString& group, const QString& name, uint window, int tab, int tabs);
    // The focus went into another group, with its tab in front, or out of every group (all empty).
    Q_SCRIPTABLE void GroupFocused(const QString& group, const QString& name, uint window, int tab, int tabs);
    Q_SCRIPTABLE void GroupShown(const QString& group);
    Q_SCRIPTABLE void GroupHidden(const QString& group);
    Q_SCRIPTABLE void StatusChanged(const QString& status);
    void settingsRequested();

private:
    // Each returns null (or false) after sending the error reply that says why. A call is admitted
    // from this user only, and one that `acts` on windows only while a window manager answers.
    bool admitted(bool acts = true);
    WindowRef window(const QString& name);
    GroupRef group(const QString& name);
    WindowRef member(const TabGroup& group, const QString& name);
    void fail(const char* error, const std::string& message);
    void groupsMayHaveChanged();
    void focusMayHaveChanged();

    WindowManager& manager_;
    bool windowListFresh_ = false;  // the list was read again during this call
    std::string groupsShape_;  // ids, names and members as last announced
    std::map<Uuid, std::string> selectedIDs_;  // each group's member in front, as last announced
};

}  // namespace corvane
