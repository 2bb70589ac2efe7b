#pragma once
// The one central controller: owns the window list, the live groups, their saved records and the
// polling that keeps them in step with the desktop. It sees the desktop only through `Platform`.
#include <QObject>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "AccessibilityWindow.h"
#include "FloatingPanels.h"
#include "GroupUndoSnapshot.h"
#include "TabStripController.h"
#include "TabGroup.h"
#include "WindowPreviewController.h"
#include "WindowSearchController.h"
#include "core/ApplicationPriority.h"
#include "core/GroupUndoHistory.h"
#include "core/GroupUndoPolicy.h"
#include "core/GroupJoinFrameProtection.h"
#include "core/GroupLayout.h"
#include "core/GroupZoomPolicy.h"
#include "core/GlobalShortcut.h"
#include "core/GroupShortcutAction.h"
#include "core/GroupWindowCloseSettings.h"
#include "core/FrequentApplications.h"
#include "core/WindowGroupDropPolicy.h"
#include "core/GroupRestorationState.h"
#include "core/RecentWindowOrder.h"
#include "core/SavedTabGroup.h"
#include "core/WindowIdentity.h"
#include "core/WindowInventoryMonitor.h"
#include "core/WindowNumberPairing.h"
#include "core/WindowOrderMode.h"
#include "core/WindowPreviewShortcutState.h"
#include "core/SettingWrite.h"
#include "platform/Platform.h"

namespace corvane {

class GroupDropFeedbackController;
class LifecycleDiagnosticLogger;
class WindowBadgeController;
class WindowDragLayoutController;

class WindowManager : public QObject {
    Q_OBJECT

public:
    // Without strips (the window listing), nothing is drawn; the manager behaves the same.
    explicit WindowManager(Platform platform, TabStripController* tabStrips = nullptr,
                           WindowPreviewDisplay* previewDisplay = nullptr, FloatingPanels panels = {},
                           QObject* parent = nullptr);
    ~WindowManager() override;

    // Observable state.
    const std::vector<WindowRef>& windows() const { return windows_; }
    const std::set<std::string>& selectedIDs() const { return selectedIDs_; }
    bool trusted() const { return trusted_; }
    const std::string& status() const { return status_; }
    const std::vector<GroupRef>& groups() const { return groups_; }
    const std::vector<SavedTabGroup>& savedGroups() const { return savedGroups_; }
    // The groups the settings window manages: live groups, and placeholders (no windows) for
    // saved groups still waiting for their windows.
    std::vector<GroupRef> managementGroups() const;
    // customName, else the members' application names, else the name given at creation.
    static std::string groupName(const TabGroup& group);

    // Refresh cycle.
    void refresh();
    void reloadWindowListPreservingSelection();
    void syncWindowInventory();
    void permissionDidChange();
    void requestPermission();

    // Window access.
    // The listed windows of `kind`: groupable ones by default, or those only the switcher lists.
    std::vector<WindowRef> enumerateWindows(WindowKind kind = WindowKind::standard);
    std::vector<CGWindowSnapshot> currentCGWindows();
    std::set<std::uint32_t> observableWindowNumbers();
    std::map<std::uint32_t, int> currentWindowZOrder();
    WindowRef focusedWindow();
    void focusAndRaise(const WindowRef& window);
    // Whether the focus asked for last may still be on its way: a read of the focus until then
    // names the window before, not a choice of the user.
    bool awaitsAskedFocus(WindowElement focused);
    std::optional<Screen> screen(Point containingAXPoint);
    // Root pixels per point of the strips' design at a root point (the UI's scale there).
    double rootPixelsPerPoint(Point rootPoint) const;
    static Rect axVisibleFrame(const Screen& screen) { return screen.visibleFrame; }
    // The band above a group frame at a root point that its tab strip takes, in root pixels.
    double stripReservedHeight(Point rootPoint) const;
    // Frames this close are the same frame: a read rounds to whole pixels.
    static constexpr double frameTolerance = 1;

    // The one primitive that puts a window at a frame.
    bool move(const WindowRef& window, const Rect& frame);
    // Where a window taken out of a group goes: beside its frame, or under a drop point.
    Rect detachedFrame(const WindowRef& window, std::optional<Point> droppedAt);

    // What the window manager and the X server offer, for the settings window to show.
    DesktopSupport desktopSupport() { return platform_.permission.desktopSupport(); }

    // Making and editing groups from the settings window's ticks.
    void toggleSelection(const WindowRef& window);
    // The group editor ticks members directly; toggleSelection refuses grouped windows.
    void setSelectedIDs(std::set<std::string> ids);
    void createGroup();
    void createGroup(const std::vector<WindowRef>& members);
    void createSingleWindowGroup(const WindowRef& window);
    bool updateGroup(const Uuid& groupID);
    void renameGroup(const Uuid& groupID, const std::string& name);
    GroupRef group(const AccessibilityWindow& containing) const;
    std::optional<std::string> groupName(const AccessibilityWindow& containing) const;
    // Removes a group and its saved record, or a saved group still waiting for its windows; the
    // windows stay open where they are.
    void closeGroup(const Uuid& groupID, bool recordUndo);
    void deleteSavedGroup(const Uuid& groupID);

    // Groups that collect matching ungrouped windows by their rule.
    void setAutomaticallyIncludesUngroupedWindows(bool enabled, const Uuid& groupID);
    void updateAutomaticRule(const AutomaticGroupRule& rule, bool enabled, const Uuid& groupID);

    // Taking back the last grouping steps (creating, editing, dropping, detaching, deleting).
    void undoGrouping();
    std::size_t groupingUndoCount() const { return groupingUndoHistory_.count(); }
    // Writes the saved groups at once if a change waits to be saved (quitting does).
    void savePendingGroups();
    void scheduleTitlePersistence(const TabGroup& group);
    void syncSavedGroup(const GroupRef& group);

    // Window order shared by tabs, switcher and search.
    WindowOrderMode windowOrderMode() const;
    void setWindowOrderMode(WindowOrderMode mode);
    std::vector<PriorityApplication> priorityApplications() const;
    void moveApplicationPriority(const std::set<int>& fromOffsets, int toOffset);
    std::vector<WindowRef> sortedByApplicationPriority(std::vector<WindowRef> windows) const;

    // Activation, focus tracking and keyboard navigation between tabs and groups.
    void activate(const Uuid& groupID, const std::string& windowID, bool forceFullGroupRaise);
    void activateWindowFromPreview(const std::string& windowID);
    WindowRef resolvedLastFocusedWindow();
    void navigateGroup(GroupShortcutAction action);
    // The group keyboard navigation moves in: the focused window's, else the one shown last.
    GroupRef navigationGroup(const WindowRef& focused) const;
    std::optional<Uuid> lastActiveGroupID() const { return lastActiveGroupID_; }
    // The group of the window in focus as the last sync pass saw it; none when that window is in no group.
    std::optional<Uuid> focusedGroupID() const { return focusedGroupID_; }

    // Group frames: the strip's handles, zoom and screen-region layouts.
    void moveGroup(const Uuid& groupID, Point origin);
    void resizeGroup(const Uuid& groupID, Size translation, bool ended);
    void toggleZoomGroup(const Uuid& groupID);
    void layoutGroup(const Uuid& groupID, GroupLayout layout, const Rect& originalFrame, const Rect& visibleFrame);
    void layoutUngroupedWindow(const WindowRef& window, GroupLayout layout, const Rect& originalFrame,
                               const Rect& visibleFrame);
    std::optional<Uuid> layoutGroupID(const AccessibilityWindow& window) const;
    // Lays out the window's group, or the window alone, on the usable frame of the screen it is on
    // (the primary one when it is on none); false when no screen is known.
    bool layoutWhereItIs(const WindowRef& window, GroupLayout layout);

    // Moving tabs between groups and out of them; `before` is the tab the window goes in front of
    // (none: the end). Points are root pixels, like every frame here.
    void dropWindow(const std::string& windowID, const Uuid& groupID, const std::optional<std::string>& before);
    void detachTab(const Uuid& groupID, const std::string& windowID, std::optional<Point> at);
    // Takes a member out of its group where the window is; true when that dissolved the group,
    // none when it was no member.
    std::optional<bool> leaveGroup(const GroupRef& group, const WindowRef& window, const std::string& source);
    // What a window dragged by its badge would be dropped on.
    std::optional<WindowGroupDropPolicy::Candidate> groupDropTarget(const std::string& windowID, Point at);
    // A badge dropped on another ungrouped window's title bar groups the two.
    void groupWindow(const std::string& windowID, Point droppedAt);
    void flashGroupDropSuccess(const Uuid& groupID);
    // Holds the group at `frame` while a window that just joined it settles there.
    void expectGroupJoinFrame(const Rect& frame, const Uuid& groupID, const WindowRef& joining);

    // Strip state: hidden by the visibility check, and hidden with a minimised group.
    const std::set<Uuid>& autoHiddenGroupIDs() const { return autoHiddenGroupIDs_; }
    const std::set<Uuid>& minimizedGroupIDs() const { return minimizedGroupIDs_; }
    // Whether the manager still keeps anything for a group, live or not (its saved record and strip aside).
    bool keepsStateOf(const Uuid& groupID) const;
    // The strip tick: hides a strip that floats over an ungrouped window in focus.
    void syncTabStripVisibility();
    void restoreAutoHiddenTabStrips();

    // Closing asks first unless the user turned that off, then asks each window to close as its
    // own close button would. Minimising hides the strip until the group is shown again.
    void closeTab(const Uuid& groupID, const std::string& windowID);
    void closeAllWindows(const Uuid& groupID);
    void minimizeGroup(const Uuid& groupID);
    const GroupWindowCloseSettings& groupWindowCloseSettings() const { return groupWindowCloseSettings_; }
    void setGroupWindowCloseSettings(GroupWindowCloseSettings settings);

    // Global shortcuts: the add-to-group action, the group actions as recorded, recording a new one,
    // and the order in which a key press is offered to Velmora's features.
    const GlobalShortcut& addToGroupShortcut() const { return addToGroupShortcut_; }
    const GroupShortcuts& groupShortcuts() const { return groupShortcuts_; }
    bool isRecordingAddToGroupShortcut() const { return isRecordingAddToGroupShortcut_; }
    std::optional<GroupShortcutAction> recordingGroupAction() const { return recordingGroupAction_; }
    void beginRecordingAddToGroupShortcut();
    void beginRecordingGroupShortcut(GroupShortcutAction action);
    // While recording, Velmora holds the keyboard; true when the key was taken.
    bool recordAddToGroupShortcut(const KeyPress& key);
    // True when a feature took the key.
    bool handleKeyDown(const KeyPress& key);
    // One line per combination another program holds or no key types; empty when all work.
    const std::vector<std::string>& unavailableShortcuts() const { return unavailableShortcutReport_; }
    // Another program may have let go of a combination since: try every grab again.
    void grabShortcutsAgainIfMissing();
    void addFocusedWindowToRecentGroup();
    GroupRef shortcutTargetGroup() const;

    // The Alt+Tab switcher.
    WindowPreviewStyle windowPreviewStyle() const { return windowPreviewStyle_; }
    const WindowPreviewSizing& windowPreviewSizing() const { return windowPreviewSizing_; }
    void setWindowPreviewStyle(WindowPreviewStyle style);
    void setWindowPreviewSizing(WindowPreviewSizing sizing);
    const WindowPreviewController& windowPreview() const { return *windowPreview_; }
    const WindowPreviewShortcutState& windowPreviewShortcutState() const { return windowPreviewShortcutState_; }
    void beginWindowPreview();
    bool handleWindowPreviewKeyDown(const KeyPress& key);
    void handleWindowPreviewFlagsChanged(std::uint32_t modifierFlags);
    void performPreviewControlAction(WindowPreviewControlAction action, const std::string& windowID);

    // The switcher's applications row: favourite windows, then the most used or the hand-picked
    // applications. Usage is learned from activations, kept in memory and saved at most once a
    // minute, or with other settings saved meanwhile.
    std::vector<WindowPreviewApplication> frequentPreviewApplications();
    // The installed application's name, else the identifier.
    std::string previewApplicationName(const std::string& id);
    const FavoriteWindows& favoriteWindows() const { return favoriteWindows_; }
    const PreviewApplicationSettings& previewApplicationSettings() const { return previewApplicationSettings_; }
    // The application the desktop opens folders with, when it names one.
    std::optional<std::string> folderApplication() { return platform_.workspace.folderApplication(); }
    // What the person may pick an application from.
    std::vector<InstalledApplication> installedApplications();
    void setPreviewApplicationsEnabled(bool enabled);
    void setPreviewApplicationsSource(PreviewApplicationSettings::Source source);
    // Pins applications after those pinned already; ones pinned before keep their place.
    void addPreviewApplications(const std::vector<std::string>& ids);
    void removePreviewApplication(const std::string& id);
    void addFavoriteWindow(const std::string& applicationID, const std::string& directoryPath);
    void removeFavoriteWindow(const std::string& id);
    void openFavoriteWindow(const FavoriteWindow& favorite);
    // A tile of the row: its favourite window, or its application.
    void launchPreviewApplication(const std::string& id);

    // The quick window search.
    void toggleWindowSearch();
    void performWindowSearchAction(const std::string& windowID, const WindowSearchAction& action);
    const WindowSearchController& windowSearch() const { return *windowSearch_; }

    // Writes one lifecycle line; the message is built only when it is written.
    void logLifecycle(const std::function<std::string()>& message);
    void logLifecycleGroup(const std::string& event, const TabGroup& group);

signals:
    void windowsChanged();
    void selectedIDsChanged();
    void trustedChanged();
    void statusChanged();
    void groupsChanged();  // the list or any group's members, name or selection
    void groupMinimizedChanged(const Uuid& groupID, bool minimized);
    void focusedGroupChanged();
    void savedGroupsChanged();
    void windowOrderChanged();
    // The add-to-group shortcut, a recorded group shortcut, or the recording state.
    void shortcutsChanged();
    void windowPreviewStyleChanged();  // the style or the sizes
    void groupWindowCloseSettingsChanged();
    void groupingUndoCountChanged();
    void previewApplicationsChanged();  // the favourites or the row's settings
    // A favourite window could not be opened; the status line says why as well.
    void favoriteWindowFailed(const std::string& message);

private:
    void startUp();
    void teardown();
    void groupSyncTick();
    void tabStripTick();
    // The ticks run while anything can change and sleep at rest; a desktop change wakes them.
    void wakeTicks();
    void sleepTicksIfAtRest();
    bool isAtRest() const;
    bool isRestorationPending() const;
    bool moveAfterPositionSettles(const WindowRef& window, const Rect& frame);

    GroupRef liveGroup(const Uuid& groupID) const;
    std::set<std::string> groupedMembershipKeys(const TabGroup* except) const;
    // The ids of every live group's members.
    std::set<std::string> groupedWindowIDs() const;
    // The live group with a member of this id; null when none has one.
    GroupRef groupWithMember(const std::string& windowID) const;
    void addGroup(const GroupRef& group, const std::string& event);
    // A saved group none of whose windows is back: deleting it moves no window.
    void deleteWaitingGroup(const Uuid& groupID, bool recordUndo);
    void reportUndoableDelete(const std::string& name);
    static SavedTabGroup savedRecord(const TabGroup& group);
    SavedTabGroup snapshotIncludingPending(const TabGroup& group) const;
    SavedTabGroup* savedGroup(const Uuid& id);
    const SavedTabGroup* savedGroup(const Uuid& id) const;
    void indexSavedGroups();
    // Saved frames as read are wishes; windows only ever go to a usable frame on a screen.
    void fitSavedFramesToScreens();
    // Saved records change in memory; the file follows shortly after, once for a burst of changes.
    void scheduleGroupsSave();
    void saveGroupsFile();
    void loadWindowOrderSettings();
    void writeSettings(SettingWrites writes);
    void loadPreviewApplications();
    void showFavoriteWindowError(const std::string& message);
    void installWindowSearch();

    void setWindows(std::vector<WindowRef> windows);
    void setTrusted(bool trusted);
    // Whether the permission is there; without it, says `refusal` on the status line.
    bool hasPermission(std::string refusal);
    void setStatus(std::string status);
    // A failed save holds the status line until that file is saved: the operation's own text, set
    // later and sometimes after a delay, would otherwise hide that nothing was saved.
    enum class SavedFile { groups, settings };
    void noteSaveFailure(SavedFile file, std::optional<std::string> failure);

    // Activation stages, focus tracking and the group sync pass.
    void verifyActivation(const GroupRef& group, const WindowRef& window);
    void reportActivationResult(const GroupRef& group, const WindowRef& window);
    bool isActivationCurrent(const GroupRef& group, const WindowRef& window) const;
    // Runs `stage` a moment later unless another window has been chosen since: a person switching
    // on quickly must not be pulled back by the check of the choice before.
    void afterActivationCheckDelay(const GroupRef& group, const WindowRef& window,
                                   void (WindowManager::*stage)(const GroupRef&, const WindowRef&));
    // A window that never takes the keyboard (a clock) is shown once it is on top: stacked above
    // `focused`, or simply on screen when nothing has the focus.
    bool isShownWithoutFocus(const AccessibilityWindow& window, const WindowRef& focused);
    void orderGroupWindows(const TabGroup& group, const WindowRef& selected);
    bool isGroupAboveOtherGroups(const TabGroup& group);
    void finishTabNavigation();
    void rememberFocusedExternalWindow();
    void syncFocusedGroupSelection();
    void syncExternallyChangedGroupFrames();
    bool awaitsSecondMaximizeStep(const TabGroup& group, const AccessibilityWindow& window, const Rect& read);
    void adoptMemberFrame(const GroupRef& group, const WindowRef& window, const Rect& read, const Rect& frame);
    std::optional<std::string> followBackMembers(const GroupRef& group);
    bool isStackedAboveSelected(const TabGroup& group, const AccessibilityWindow& window);
    // Keeps each group on its front member's desktop: the others follow it, a member that went
    // elsewhere on its own leaves.
    void syncGroupDesktops();
    void syncGroupDesktop(const GroupRef& group);
    // Brings the front member of a group that followed it out of sight back above the followers
    // once its desktop is shown. Runs as the change is heard: a tick later may cross the user's
    // next switch, and asking for the window then would take them back.
    void uncoverBuriedFrontMembers();
    void moveMembers(const TabGroup& group, const Rect& frame, const WindowRef& except = nullptr);
    void fitGroupToScreen(const GroupRef& group);
    // The screen containing the point, else the primary one; none when no screen is known.
    std::optional<Screen> screenOrPrimary(Point point);
    // Groups left on a monitor that went away go onto the primary one.
    void keepGroupsOnScreens();
    std::optional<Rect> zoomRestoreFrame(const Uuid& groupID) const;
    // Takes a zoom or layout transition: the frame, the restore frame it leaves and the zoom state.
    void takeZoomTransition(TabGroup& group, const GroupZoomTransition& transition);
    void setSelectedMember(TabGroup& group, const std::string& windowID);

    // Drops what was kept for windows the desktop reported closed, before anything else of a pass
    // can hand it to a new window that got the same element.
    void forgetClosedWindows();
    // Steps of the passes and of start-up, each called where it belongs.
    void reconcileClosedGroupWindows();
    void refreshGroupWindowTitles();
    void restoreSavedGroupsIfPossible();
    void refreshWindowBadges();
    void installShortcuts();
    void recordApplicationUse(const RunningApplication& application);
    // One collecting pass: each collecting group, in list order, takes the ungrouped windows its
    // rule matches, except those a saved group waits for.
    void reconcileAutomaticGroupMembers();
    // A grouping operation captures the groups before it changes anything and records the capture
    // on every way out; a step is kept only when some group's members changed.
    GroupUndoSnapshot captureGroupingUndo() const;
    void recordGroupingUndo(const GroupUndoSnapshot& before);
    void clearGroupingUndo();
    // Puts each window at its frame; when one refuses, every one goes back and false is returned.
    bool moveAllOrRollBack(const std::map<std::string, Rect>& targets, const std::map<std::string, WindowRef>& windowsByKey);
    void placeSavedRecord(SavedTabGroup record, std::size_t index);
    void installTabStripCallbacks();
    void installWindowPreview();
    // The badge, the drop feedback of its drag, and the layout drags of badges and strips.
    void installWindowBadges();
    void beginLayoutDrag(const WindowRef& window, Point pointer);
    void endLayoutDrag(std::optional<Point> releasedAt);
    // Asks (unless confirmation is off) and runs `confirmed` once the user agrees.
    void askToClose(const std::string& message, const std::string& detail, std::function<void()> confirmed);
    void closeConfirmedTab(const Uuid& groupID, const std::string& windowID);
    void closeConfirmedWindows(const Uuid& groupID, const std::vector<std::string>& confirmedIDs);
    // Brings forward, a moment after the request, the first window still open of those asked.
    void showWindowsStillClosing(const Uuid& groupID);
    void showTabStrip(const GroupRef& group);
    void closeTabStrip(const TabGroup& group);
    void endGroupJoinProtection(const Uuid& groupID);
    // Redraws an existing strip (members, titles, selection) and leaves it hidden if it was.
    void redrawTabStrip(const GroupRef& group);
    // The one way a group ends, whoever ends it: takes it out of `groups` with everything kept for it.
    // Its windows stay open where they are. A forgotten group loses its saved record; a waiting one
    // keeps it, to come back with its windows.
    enum class GroupEnd { forgotten, waiting };
    void endGroup(const GroupRef& group, GroupEnd end);
    static SavedWindowMember memberRecord(const AccessibilityWindow& window);
    // What a member that left waits as: a closed window's number may go to another window, so it
    // is found again by its application and title only.
    SavedWindowMember waitingRecord(const AccessibilityWindow& window) const;

    // Keys: grabs, what comes of them, and the keyboard held while the switcher or a recording needs it.
    std::vector<KeyCombination> shortcutCombinations() const;
    void grabShortcuts();
    void shortcutGrabsAnswered(const std::vector<KeyGrabResult>& results);
    void keyPressed(const KeyPress& key);
    void setRecording(bool addToGroup, std::optional<GroupShortcutAction> action);
    void updateKeyboardHold();
    void pointerPressedWhileHoldingKeyboard(Point at);
    // Presses are heard while a panel that holds the keyboard itself is up: the window search or
    // the close question.
    void watchPointerPressesForPanels();
    // Ends the Alt+Tab cycle; a new one waits for Alt to be let go only while it is held.
    void endWindowPreviewCycle();
    static std::string windowPreviewHint();
    // The windows in switcher order: front to back, then the window order's own.
    // The switcher's windows in switcher order, with what each card says about its window.
    std::vector<WindowPreviewEntry> previewWindows();
    // A window the switcher lists, groupable or not; null when it is gone.
    WindowRef previewWindow(const std::string& windowID) const;
    // The switcher's closed panel stays up until the window chosen from it is active.
    void takeDownSwitcherOnceChosenIsShown();

    Platform platform_;
    TabStripController* tabStrips_;
    WindowPreviewDisplay* previewDisplay_;
    FloatingPanels panels_;
    TaskScope tasks_;
    std::unique_ptr<LifecycleDiagnosticLogger> logger_;

    std::vector<WindowRef> windows_;
    std::set<std::string> selectedIDs_;
    bool trusted_ = false;
    std::string status_;
    std::map<SavedFile, std::string> saveFailures_;
    std::vector<GroupRef> groups_;
    std::vector<SavedTabGroup> savedGroups_;
    // Records of groups.json that could not be read, written back as they were at every save.
    std::vector<nlohmann::json> unreadableSavedGroups_;
    // Where each saved group's record is in savedGroups_, which only grows at its end or loses records.
    std::unordered_map<Uuid, std::size_t> savedPositions_;
    struct PendingGroupsSave {
        TaskId task;
        Seconds firstChange;
    };
    std::optional<PendingGroupsSave> pendingGroupsSave_;
    // Once Velmora has saved the file, it replaces it without reading it again.
    bool groupsFileSaved_ = false;
    GroupRestorationState<SavedWindowMember> restorationState_;
    bool isRestoringGroups_ = false;
    std::optional<Uuid> lastActiveGroupID_;
    std::optional<Uuid> focusedGroupID_;
    std::unordered_map<Uuid, TaskId> pendingTitlePersistence_;
    RecentWindowOrder recentWindowOrder_;
    ApplicationPriority applicationPriorities_;

    WindowInventoryMonitor windowInventoryMonitor_;
    bool didPromptForPermission_ = false;
    int restorationRetryTicks_ = 0;
    // New windows came while members waited: the retry pass is still to run.
    bool restorationRetryAwaited_ = false;
    // Elements of windows the desktop reported closed, until the next pass has let their members go:
    // whatever window carries such an element now is another one.
    std::set<WindowElement> closedWindows_;
    std::vector<Screen> knownScreens_;  // as the last pass saw them
    std::optional<TaskId> groupSyncTimer_;
    std::optional<TaskId> tabStripTimer_;
    Seconds lastDesktopChange_{};
    std::uint32_t tabNavigationModifiers_ = 0;
    std::optional<Uuid> tabNavigationGroupID_;
    std::optional<WindowIdentitySnapshot> lastFocusedWindowIdentity_;
    struct FocusRequest {
        WindowElement element;
        Seconds askedAt;
    };
    std::optional<FocusRequest> focusRequest_;  // until the desktop reports it, or gives up
    std::uint64_t windowChoices_ = 0;
    std::set<Uuid> autoHiddenGroupIDs_;
    std::set<Uuid> minimizedGroupIDs_;

    // A size asked of a window and not yet seen on it. A window manager may answer with another
    // size (resize increments, a minimum size); that answer keeps the group's size, while any
    // later change of it is the user's resize.
    struct PendingSize {
        Size requested;
        std::optional<Size> answered;
    };
    std::unordered_map<std::string, PendingSize> pendingWindowSizes_;
    // Frames written by `move` that the desktop has not reported yet: on X a write takes effect
    // later, and until it does a read shows where the window was, not where the user put it.
    struct UnsettledFrame {
        Rect frame;
        Seconds writtenAt;
    };
    std::unordered_map<std::string, UnsettledFrame> unsettledWindowFrames_;
    // A front window's frame seen where a maximise in steps passes, and since when: until the
    // maximise completes or the wait runs out.
    struct HalfwayMaximizeFrame {
        Rect frame;
        Seconds seenAt;
    };
    std::unordered_map<std::string, HalfwayMaximizeFrame> halfwayMaximizeFrames_;
    std::unordered_map<std::string, Uuid> pendingStagedWindowMoves_;
    std::unordered_map<std::string, Rect> windowLayoutRestoreFrames_;
    std::unordered_map<Uuid, Rect> resizeStartFrames_;
    std::unordered_map<Uuid, Rect> groupZoomRestoreFrames_;
    GroupJoinFrameProtection<Uuid> groupJoinFrameProtection_;
    std::unordered_map<Uuid, TaskId> pendingGroupJoinCleanup_;

    GroupWindowCloseSettings groupWindowCloseSettings_;
    std::unique_ptr<GroupDropFeedbackController> groupDropFeedback_;
    std::unique_ptr<WindowDragLayoutController> windowDragLayoutController_;
    std::unique_ptr<WindowBadgeController> windowBadgeController_;

    GlobalShortcut addToGroupShortcut_ = GlobalShortcut::defaultAddToGroup();
    GroupShortcuts groupShortcuts_;
    bool isRecordingAddToGroupShortcut_ = false;
    std::optional<GroupShortcutAction> recordingGroupAction_;
    std::vector<std::string> unavailableShortcutReport_;  // as last told on the status line
    std::optional<TaskId> shortcutGrabRetry_;             // while another program holds a combination
    bool keyboardHeld_ = false;
    WindowPreviewStyle windowPreviewStyle_ = WindowPreviewStyle::thumbnails;
    WindowPreviewSizing windowPreviewSizing_;
    WindowPreviewShortcutState windowPreviewShortcutState_;
    std::string statusBeforeWindowPreview_;  // comes back when the switcher closes
    std::vector<WindowRef> switcherOnlyWindows_;  // listed by the switcher as it last opened, never grouped
    std::uint32_t heldModifierFlags_ = 0;  // Shift, Ctrl, Alt and Super as the last key event had them
    std::unique_ptr<WindowPreviewController> windowPreview_;
    GroupUndoHistory<GroupUndoEntry> groupingUndoHistory_{10};
    std::unique_ptr<WindowSearchController> windowSearch_;

    FrequentApplications frequentApplications_;
    bool usageUnsaved_ = false;
    std::optional<Seconds> lastUsageWrite_;  // when usage was saved last
    FavoriteWindows favoriteWindows_;
    PreviewApplicationSettings previewApplicationSettings_;
};

}  // namespace corvane
