/*
 * Publishes the window manager on the session bus as a control interface. Each exported method
 * first passes `admitted`. It then resolves window and group names with `window`, `group` and
 * `member`, calls the manager, and reports problems through `fail` as named D-Bus errors. The
 * signals are derived from the manager's own signals. `groupsShape_` and `selectedIDs_` hold what
 * was last reported, so `GroupsChanged` and `TabSelected` fire only on real differences.
 * `windowListFresh_` makes the first window lookup in each call reload the window list, and later
 * lookups in the same call reuse it.
 */
#include "ControlService.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <charconv>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "SingleInstance.h"
#include "app/WindowManager.h"
#include "core/GroupLayout.h"
#include "core/JoinedText.h"

namespace corvane {

namespace {

namespace Error {
// These are sent as D-Bus error names. The client prints only the accompanying message.
constexpr char accessDenied[] = "org.velmora.Velmora1.Error.AccessDenied";
constexpr char invalidArgument[] = "org.velmora.Velmora1.Error.InvalidArgument";
constexpr char unknownWindow[] = "org.velmora.Velmora1.Error.UnknownWindow";
constexpr char unknownGroup[] = "org.velmora.Velmora1.Error.UnknownGroup";
constexpr char alreadyInGroup[] = "org.velmora.Velmora1.Error.AlreadyInGroup";
constexpr char notInGroup[] = "org.velmora.Velmora1.Error.NotInGroup";
constexpr char notDone[] = "org.velmora.Velmora1.Error.NotDone";
}  // namespace Error

// Longer names are someone else's data, not a name a person gave.
constexpr std::size_t maxGroupNameBytes = 256;

// Decimal or 0x hex, as xdotool and wmctrl print them; X never hands out 0.
std::optional<std::uint32_t> windowNumberNamed(std::string_view text) {
    // For example, "26" and "0x1a" both give 26. Inputs such as "0x", "12abc", a sign, or a value
    // above 32 bits all give nullopt.
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // An empty string after removing the prefix would otherwise read as a successful parse of
    // nothing, so it is rejected explicitly.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

std::string hexNumber(std::uint32_t number) {
    // 16 bytes hold "0x", eight hex digits and the terminating NUL.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", number);
    return text;
}

std::string described(const AccessibilityWindow& window) {
    // The quoted title, plus the X number when there is one, as used in error messages.
    return "\"" + window.title + "\"" + (window.windowNumber ? " (" + hexNumber(*window.windowNumber) + ")" : "");
}

nlohmann::ordered_json numberOrNull(const std::optional<std::uint32_t>& number) {
    return number ? nlohmann::ordered_json(*number) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json frameJson(const Rect& f) {
    return {{"x", f.minX()}, {"y", f.minY()}, {"width", f.width()}, {"height", f.height()}};
}

// The member in front: its window id, its tab counted from 1, and the tab count.
struct FrontTab {
    std::uint32_t window = 0;
    int tab = 0, tabs = 0;
};

std::optional<FrontTab> frontTab(const TabGroup& group) {
    const auto front = std::ranges::find(group.windows, group.selectedID, &AccessibilityWindow::id);
    if (front == group.windows.end()) return std::nullopt;
    // `window` is 0 for a member without an X number, and the tab is counted from 1. For example,
    // the selected second member of three gives {n, 2, 3}. It returns nullopt when `selectedID`
    // matches no member.
    return FrontTab{(*front)->windowNumber.value_or(0), int(front - group.windows.begin()) + 1, int(group.windows.size())};
}

std::string shapeOf(const std::vector<GroupRef>& groups) {
    std::string shape;
    for (const auto& g : groups) {
        // The shape holds each group's id, name and member ids, but not its selection. A tab
        // switch alone therefore changes no shape and sends no `GroupsChanged`.
        shape += g->id.toString() + '\n' + WindowManager::groupName(*g) + '\n';
        for (const auto& w : g->windows) shape += w->id + ' ';
        shape += '\n';
    }
    return shape;
}

}  // namespace

QString ControlBus::serviceName(const QString& display) {
    // Bus name elements take letters, digits and '_' only.
    return QStringLiteral("org.velmora.Velmora.Display_") + SingleInstance::displayKey(display).replace('-', '_');
}

ControlService::ControlService(WindowManager& manager, QObject* parent) : QObject(parent), manager_(manager) {
    // Seeds both snapshots from the current groups, so the first `groupsChanged` reports only what
    // differs from the start.
    groupsShape_ = shapeOf(manager_.groups());
    for (const auto& g : manager_.groups()) selectedIDs_[g->id] = g->selectedID;
    connect(&manager_, &WindowManager::groupsChanged, this, &ControlService::groupsMayHaveChanged);
    connect(&manager_, &WindowManager::groupMinimizedChanged, this, [this](const Uuid& id, bool minimized) {
        const auto text = QString::fromStdString(id.toString());
        if (minimized)
            emit GroupHidden(text);
        else
            emit GroupShown(text);
    });
    connect(&manager_, &WindowManager::focusedGroupChanged, this, &ControlService::focusMayHaveChanged);
    connect(&manager_, &WindowManager::statusChanged, this,
            [this] { emit StatusChanged(QString::fromStdString(manager_.status())); });
}

QDBusConnection ControlBus::sessionBus() {
    // Registers the Qt D-Bus metatypes before returning the connection. Both the client and the
    // server get their bus here.
    qRegisterMetaType<QDBusObjectPath>();
    qRegisterMetaType<QDBusSignature>();
    qRegisterMetaType<QDBusVariant>();
    qRegisterMetaType<QDBusUnixFileDescriptor>();
    qRegisterMetaType<QDBusArgument>();
    return QDBusConnection::sessionBus();
}

bool ControlService::serve(QDBusConnection bus, const QString& serviceName, QString& problem) {
    if (!bus.isConnected()) {
        problem = bus.lastError().message();
        return false;
    }
    // Refuses a session bus whose daemon runs as another user. If the owner cannot be found, the
    // check is skipped.
    const auto owner = bus.interface()->serviceUid(QStringLiteral("org.freedesktop.DBus"));
    if (owner.isValid() && owner.value() != ::getuid()) {
        problem = QStringLiteral("the session bus belongs to user %1").arg(owner.value());
        return false;
    }
    // Only members marked scriptable are exported.
    if (!bus.registerObject(ControlBus::path, this,
                            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals)) {
        problem = QStringLiteral("%1 is taken").arg(ControlBus::path);
        return false;
    }
    // Registers the object before the name. If the name is taken, the object is unregistered, so
    // nothing stays exported on the bus.
    if (!bus.registerService(serviceName)) {
        bus.unregisterObject(ControlBus::path);
        problem = QStringLiteral("%1 is taken: %2").arg(serviceName, bus.lastError().message());
        return false;
    }
    return true;
}

void ControlService::fail(const char* error, const std::string& message) {
    // Comes from `QDBusContext`, so it only works inside a method delivered over the bus. Once an
    // error reply is sent, the method's own return value is not used.
    sendErrorReply(QString::fromLatin1(error), QString::fromStdString(message));
}

bool ControlService::admitted(bool acts) {
    const auto caller = connection().interface()->serviceUid(message().service());
    // Rejects a caller whose uid can't be found or differs from this process's uid.
    if (!caller.isValid() || caller.value() != ::getuid()) {
        fail(Error::accessDenied, "Velmora answers only its own user");
        return false;
    }
    // Cleared on every call, so the first `window` lookup of each call reloads the list.
    windowListFresh_ = false;
    // `List`, `Rename` and `OpenSettings` pass false, so they work even when `manager_.trusted()`
    // is false. The others stop here with the manager's status as the message.
    if (acts && !manager_.trusted()) {
        fail(Error::notDone, manager_.status());
        return false;
    }
    return true;
}

WindowRef ControlService::window(const QString& name) {
    // A script may name a window that opened since the last pass.
    if (!std::exchange(windowListFresh_, true)) manager_.reloadWindowListPreservingSelection();
    const std::string text = name.toStdString();
    WindowRef found;
    if (text == "active") {
        found = manager_.focusedWindow();
        if (!found) fail(Error::unknownWindow, "No window Velmora can group is active");
        return found;
    }
    const auto number = windowNumberNamed(text);
    if (!number) {
        fail(Error::invalidArgument, "\"" + text + "\" is not a window: give an X window id (decimal or 0x hex) or active");
        return nullptr;
    }
    // Matches the number against the windows the manager can group, so an X window it doesn't list
    // gets `UnknownWindow`.
    for (const auto& w : manager_.windows())
        if (w->windowNumber == number) return w;
    fail(Error::unknownWindow, "No window " + hexNumber(*number) + " that Velmora can group");
    return nullptr;
}

GroupRef ControlService::group(const QString& name) {
    const std::string text = name.toStdString();
    const auto id = Uuid::fromString(text);
    std::vector<GroupRef> named;
    for (const auto& g : manager_.groups()) {
        // An id match returns at once, even if another group's name equals the same text.
        if (id && g->id == *id) return g;
        if (WindowManager::groupName(*g) == text) named.push_back(g);
    }
    // A name shared by several groups is refused, and the caller is asked to use the id.
    if (named.size() == 1) return named.front();
    if (named.empty())
        fail(Error::unknownGroup, "No group has the id or name \"" + text + "\"");
    else
        fail(Error::invalidArgument, std::to_string(named.size()) + " groups are named \"" + text + "\": name one by its id");
    return nullptr;
}

WindowRef ControlService::member(const TabGroup& group, const QString& name) {
    const auto w = window(name);
    if (!w) return nullptr;
    // Returns the group's own entry for that window, matched by membership key, rather than the
    // reloaded window.
    if (auto m = windowWithMembershipKey(group.windows, windowMembershipKey(*w))) return m;
    fail(Error::notInGroup, described(*w) + " is not in group \"" + WindowManager::groupName(group) + "\"");
    return nullptr;
}

void ControlService::groupsMayHaveChanged() {
    const auto& groups = manager_.groups();
    // When the shape changed, the focused group's name or tab count may also have changed, so
    // focus is re-announced.
    if (auto shape = shapeOf(groups); shape != groupsShape_) {
        groupsShape_ = std::move(shape);
        emit GroupsChanged();
        // The focused group's name or tab count may be what changed.
        if (manager_.focusedGroupID()) focusMayHaveChanged();
    }
    std::map<Uuid, std::string> selected;
    for (const auto& g : groups) {
        selected[g->id] = g->selectedID;
        const auto before = selectedIDs_.find(g->id);
        // Groups that didn't exist before have no entry and so also get a `TabSelected`.
        // Rebuilding the map drops groups that are gone.
        if (before != selectedIDs_.end() && before->second == g->selectedID) continue;
        if (const auto front = frontTab(*g))
            emit TabSelected(QString::fromStdString(g->id.toString()), QString::fromStdString(WindowManager::groupName(*g)),
                             front->window, front->tab, front->tabs);
    }
    selectedIDs_ = std::move(selected);
}

void ControlService::focusMayHaveChanged() {
    const auto& groups = manager_.groups();
    // The projection wraps each id in an optional so it compares directly with `focusedGroupID()`,
    // which may be empty.
    const auto found = std::ranges::find(groups, manager_.focusedGroupID(), [](const GroupRef& g) { return std::optional(g->id); });
    const auto g = found == groups.end() ? nullptr : *found;
    const auto front = g ? frontTab(*g) : std::nullopt;
    // No focused group, or a selection outside its members, gives empty strings and zeros. The
    // client's `printState` starts from the same values.
    if (!g || !front) return emit GroupFocused({}, {}, 0, 0, 0);
    emit GroupFocused(QString::fromStdString(g->id.toString()), QString::fromStdString(WindowManager::groupName(*g)),
                      front->window, front->tab, front->tabs);
}

QString ControlService::List() {
    if (!admitted(false)) return {};
    const auto focused = manager_.focusedWindow();
    nlohmann::ordered_json windows = nlohmann::ordered_json::array(), groups = nlohmann::ordered_json::array();
    for (const auto& w : manager_.windows()) {
        const auto g = manager_.group(*w);
        // `window` is null for a window without an X number. `group` is null for a window outside
        // any group.
        windows.push_back({{"window", numberOrNull(w->windowNumber)},
                           {"pid", w->pid},
                           {"application", w->appName},
                           {"applicationId", w->bundleIdentifier},
                           {"title", w->title},
                           {"frame", frameJson(w->frame)},
                           {"group", g ? nlohmann::ordered_json(g->id.toString()) : nlohmann::ordered_json(nullptr)}});
    }
    for (const auto& g : manager_.groups()) {
        nlohmann::ordered_json members = nlohmann::ordered_json::array();
        std::optional<std::uint32_t> selected;
        for (const auto& w : g->windows) {
            members.push_back(numberOrNull(w->windowNumber));
            // `selected` stays null when `selectedID` matches no member, or when that member has
            // no X number.
            if (w->id == g->selectedID) selected = w->windowNumber;
        }
        groups.push_back({{"id", g->id.toString()},
                          {"name", WindowManager::groupName(*g)},
                          {"windows", members},
                          {"selected", numberOrNull(selected)},
                          {"frame", frameJson(g->frame)},
                          {"desktop", g->desktop ? nlohmann::ordered_json(*g->desktop) : nlohmann::ordered_json(nullptr)},
                          {"minimised", manager_.minimizedGroupIDs().contains(g->id)},
                          {"focused", manager_.focusedGroupID() == g->id}});
    }
    const nlohmann::ordered_json listing{{"active", numberOrNull(focused ? focused->windowNumber : std::nullopt)},
                                 {"status", manager_.status()},
                                 {"windows", windows},
                                 {"groups", groups}};
    // Titles from other programs may not be valid UTF-8. `replace` substitutes U+FFFD instead of
    // throwing.
    return QString::fromStdString(listing.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

QString ControlService::Group(const QStringList& names) {
    if (!admitted()) return {};
    if (names.isEmpty()) {
        fail(Error::invalidArgument, "Name at least one window to group");
        return {};
    }
    std::vector<WindowRef> members;
    // Every name is checked before anything is created. Any bad, repeated or already grouped
    // window ends the call with nothing changed.
    for (const auto& name : names) {
        auto w = window(name);
        if (!w) return {};
        if (std::ranges::find(members, w) != members.end()) {
            fail(Error::invalidArgument, described(*w) + " is named twice");
            return {};
        }
        if (const auto g = manager_.group(*w)) {
            fail(Error::alreadyInGroup, described(*w) + " is already in group \"" + WindowManager::groupName(*g) + "\"");
            return {};
        }
        members.push_back(std::move(w));
    }
    if (members.size() == 1)
        manager_.createSingleWindowGroup(members.front());
    else
        manager_.createGroup(members);
    // Success is judged by looking up the first member's group afterwards. If it has none, the
    // manager's status becomes the error message.
    const auto made = manager_.group(*members.front());
    if (!made) {
        fail(Error::notDone, manager_.status());
        return {};
    }
    return QString::fromStdString(made->id.toString());
}

void ControlService::Add(const QString& windowName, const QString& groupName, const QString& beforeName) {
    if (!admitted()) return;
    const auto w = window(windowName);
    // The group is looked up only once the window is found, so a call sends at most one error
    // reply.
    const auto g = w ? group(groupName) : nullptr;
    if (!g) return;
    if (windowWithMembershipKey(g->windows, windowMembershipKey(*w))) {
        fail(Error::alreadyInGroup, described(*w) + " is already in group \"" + WindowManager::groupName(*g) + "\"");
        return;
    }
    std::optional<std::string> before;
    if (!beforeName.isEmpty()) {
        const auto m = member(*g, beforeName);
        if (!m) return;
        before = m->id;
    }
    // With no `before`, the window is added at the end.
    manager_.dropWindow(w->id, g->id, before);
    // The manager may decline the drop without reporting it. Membership is checked again to tell
    // the caller.
    if (!windowWithMembershipKey(g->windows, windowMembershipKey(*w))) fail(Error::notDone, manager_.status());
}

void ControlService::Detach(const QString& windowName) {
    if (!admitted()) return;
    const auto w = window(windowName);
    if (!w) return;
    const auto g = manager_.group(*w);
    if (!g) {
        fail(Error::notInGroup, described(*w) + " is in no group");
        return;
    }
    // Dereferencing is sound because `manager_.group(*w)` just returned this group for this
    // window.
    manager_.detachTab(g->id, windowWithMembershipKey(g->windows, windowMembershipKey(*w))->id, std::nullopt);
}

void ControlService::Activate(const QString& groupName, const QString& windowName) {
    if (!admitted()) return;
    const auto g = group(groupName);
    if (!g) return;
    // With no window named, the group's current tab is shown.
    std::string target = g->selectedID;
    if (!windowName.isEmpty()) {
        const auto m = member(*g, windowName);
        if (!m) return;
        target = m->id;
    }
    manager_.activate(g->id, target, false);
}

void ControlService::NextTab() {
    if (!admitted()) return;
    // Checked here so that the caller gets an error rather than silence when no group is in focus.
    if (!manager_.navigationGroup(manager_.focusedWindow())) return fail(Error::unknownGroup, "No group is in focus");
    manager_.navigateGroup(GroupShortcutAction::nextTab);
}

void ControlService::PreviousTab() {
    if (!admitted()) return;
    if (!manager_.navigationGroup(manager_.focusedWindow())) return fail(Error::unknownGroup, "No group is in focus");
    manager_.navigateGroup(GroupShortcutAction::previousTab);
}

void ControlService::SelectTab(int number) {
    if (!admitted()) return;
    const auto g = manager_.navigationGroup(manager_.focusedWindow());
    if (!g) return fail(Error::unknownGroup, "No group is in focus");
    // Tabs are counted from 1. For example, in a group of three, 3 selects the last tab, while 0
    // or 4 is refused with the tab count in the message.
    if (number < 1 || std::size_t(number) > g->windows.size())
        return fail(Error::invalidArgument, "Group \"" + WindowManager::groupName(*g) + "\" has no tab " +
                                                std::to_string(number) + "; it has " + std::to_string(g->windows.size()));
    manager_.activate(g->id, g->windows[std::size_t(number) - 1]->id, false);
}

void ControlService::Layout(const QString& target, const QString& region) {
    if (!admitted()) return;
    const auto layout = groupLayoutForRegion(region.toStdString());
    if (!layout) {
        return fail(Error::invalidArgument,
                    "\"" + region.toStdString() + "\" is not a region; regions: " + joined(allGroupLayouts, ", ", [](GroupLayout l) { return std::string(regionName(l)); }));
    }
    WindowRef w;
    // "active" or anything that parses as a window number is taken as a window. So a group named
    // like a number, such as "42", must be given by its id here.
    if (target == QLatin1String("active") || windowNumberNamed(target.toStdString())) {
        w = window(target);
    } else if (const auto g = group(target)) {
        // A group is laid out through its selected member.
        w = windowWithID(g->windows, g->selectedID);
    }
    if (!w) return;
    if (!manager_.layoutWhereItIs(w, *layout)) fail(Error::notDone, "No screen is known to lay it out on");
}

void ControlService::Show(const QString& groupName) {
    if (!admitted()) return;
    if (const auto g = group(groupName)) manager_.activate(g->id, g->selectedID, false);
}

void ControlService::Minimise(const QString& groupName) {
    if (!admitted()) return;
    if (const auto g = group(groupName)) manager_.minimizeGroup(g->id);
}

void ControlService::Close(const QString& groupName) {
    if (!admitted()) return;
    if (const auto g = group(groupName)) manager_.closeAllWindows(g->id);
}

void ControlService::Rename(const QString& groupName, const QString& name) {
    if (!admitted(false)) return;
    const std::string text = name.toStdString();
    // Control bytes are refused so that a name stays one line wherever it is printed. The check
    // runs before the group lookup.
    if (text.size() > maxGroupNameBytes || std::ranges::any_of(text, [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return fail(Error::invalidArgument, "A group name is one line of at most " + std::to_string(maxGroupNameBytes) + " bytes");
    if (const auto g = group(groupName)) manager_.renameGroup(g->id, text);
}

void ControlService::Undo() {
    if (!admitted()) return;
    // Reports an empty undo history as an error instead of doing nothing silently.
    if (manager_.groupingUndoCount() == 0) return fail(Error::notDone, "There is no grouping step to undo");
    manager_.undoGrouping();
}

void ControlService::OpenSwitcher() {
    if (admitted()) manager_.beginWindowPreview();
}

void ControlService::OpenSettings() {
    // Only emits a signal. Whatever is connected to `settingsRequested` opens the settings window.
    if (admitted(false)) emit settingsRequested();
}

}  // namespace corvane
