/*
 * Keeps a searchable list of windows and shows it centred on the screen under the pointer. `show`
 * rebuilds the entries, display rows and group memberships from scratch. Each query or scope
 * change reruns `WindowSearch::results` and puts the selection back on the first row. Every action
 * closes the panel first and then reports the selected window's id with the action to `onAction`.
 */
#include "WindowSearchController.h"

#include <algorithm>

#include "core/GroupNavigation.h"
#include "core/JoinedText.h"
#include "core/L10n.h"

namespace corvane {

namespace {

// Used only when there are no screens at all.
constexpr Rect fallbackVisibleFrame{0, 0, 1000, 700};
constexpr double screenMargin = 32;
// Size in model points; the panel is never larger, and shrinks to the screen less `screenMargin`.
constexpr Size largestPanel{680, 490};

}  // namespace

WindowSearchController::WindowSearchController(const Platform& platform, WindowSearchDisplay* display)
    : platform_(platform), display_(display) {
    if (!display_) return;
    display_->setActions({
        .onQueryEdited = [this](const std::string& query) { setQuery(query); },
        .onScopeChanged = [this](bool include) { setIncludeGroupNames(include); },
        .onRowSelected = [this](int row) { selectRow(row); },
        .onMove = [this](bool forward) { moveSelection(forward); },
        .onActivate = [this] { activateSelection(); },
        .onDetach = [this] { detachSelection(); },
        .onJoin = [this](const Uuid& id) { joinSelection(id); },
        .onCancel = [this] { cancel(); },
        .onShortcutKey = [this](const KeyPress& key) { return callbacks_.onShortcutKey && callbacks_.onShortcutKey(key); },
    });
}

WindowSearchController::~WindowSearchController() {
    if (!display_) return;
    if (visible_) display_->hide();
    display_->setActions({});
}

// Windows without a group id get no membership and an empty group name. A group id not found in
// `groups` also leaves the name empty. `view_` is reset, so each opening starts with an empty
// query and the default scope.
void WindowSearchController::show(const std::vector<WindowSearchWindow>& windows,
                                  const std::vector<std::pair<Uuid, std::string>>& groups) {
    groups_ = groups;
    memberships_.clear();
    entries_.clear();
    rows_.clear();
    for (const auto& [w, groupID] : windows) {
        std::string groupName;
        if (groupID) {
            memberships_[w->id] = *groupID;
            auto named = std::ranges::find(groups_, *groupID, &std::pair<Uuid, std::string>::first);
            if (named != groups_.end()) groupName = named->second;
        }
        entries_.push_back({w->id, w->appName, w->title, groupName});
        std::vector<std::string> detail;
        // The detail line joins the application and group names, skipping empty ones: "Mail ·
        // Work", or just "Mail" for a window in no group.
        for (const auto* part : {&w->appName, &groupName})
            if (!part->empty()) detail.push_back(*part);
        rows_[w->id] = {w->id, w->title, joined(detail, " · "), w->icon, w->iconName};
    }
    view_ = {};
    updateResults();
    panelFrame_ = panelRect();
    if (display_) display_->show(view_, *panelFrame_);
    setVisible(true);
}

// Width and height are taken in points, capped at `largestPanel`, then turned back into root
// pixels. For example, a 1000-pixel-wide screen at 2 pixels per point gives min(500 − 32, 680) =
// 468 points, which is 936 pixels, centred on the screen.
Rect WindowSearchController::panelRect() const {
    const auto screens = platform_.screens.screens();
    const auto screen = screenContaining(screens, platform_.input.pointerLocation());
    const Rect visible = screen ? screen->visibleFrame : screens.empty() ? fallbackVisibleFrame : screens.front().visibleFrame;
    const double r = display_ ? display_->rootPixelsPerPoint({visible.midX(), visible.midY()}) : 1;
    const Size size{std::min(visible.width() / r - screenMargin, largestPanel.width) * r,
                    std::min(visible.height() / r - screenMargin, largestPanel.height) * r};
    return Rect(visible.midX() - size.width / 2, visible.midY() - size.height / 2, size.width, size.height);
}

// Does nothing while hidden, so `onVisibilityChanged` fires only when the panel really closes.
void WindowSearchController::cancel() {
    if (!visible_) return;
    panelFrame_.reset();
    if (display_) display_->hide();
    setVisible(false);
}

// False whenever the panel is closed, since `panelFrame_` is cleared on cancel.
bool WindowSearchController::covers(Point rootPoint) const {
    return panelFrame_ && (panelFrame_->contains(rootPoint) || (display_ && display_->hasMenuAt(rootPoint)));
}

void WindowSearchController::setVisible(bool visible) {
    visible_ = visible;
    if (callbacks_.onVisibilityChanged) callbacks_.onVisibilityChanged();
}

void WindowSearchController::redraw() {
    if (display_ && visible_) display_->update(view_);
}

// An unchanged query neither reruns the search nor redraws.
void WindowSearchController::setQuery(const std::string& query) {
    if (query == view_.query) return;
    view_.query = query;
    updateResults();
    redraw();
}

void WindowSearchController::setIncludeGroupNames(bool include) {
    if (include == view_.includeGroupNames) return;
    view_.includeGroupNames = include;
    updateResults();
    redraw();
}

// `rows_.at` relies on every result id having a row. `show` fills `entries_` and `rows_` together,
// one for each window, so this holds. The selection goes back to row 0, or to none when nothing
// matches.
void WindowSearchController::updateResults() {
    view_.placeholder =
        view_.includeGroupNames ? L10n::text("Search title, app, or group") : L10n::text("Search title or app");
    results_ = WindowSearch::results(entries_, view_.query, view_.includeGroupNames);
    view_.rows.clear();
    for (const auto& entry : results_) view_.rows.push_back(rows_.at(entry.id));
    view_.selectedRow = results_.empty() ? std::nullopt : std::optional(0);
    view_.count = results_.empty() ? L10n::text("No matching windows") : L10n::text("%@ windows", std::to_string(results_.size()));
    updateActions();
}

// Detaching is offered only for a selected window that belongs to a group. The groups offered for
// joining are all groups except the window's own. With no selection, nothing is offered.
void WindowSearchController::updateActions() {
    const WindowSearchEntry* selected = view_.selectedRow ? &results_[std::size_t(*view_.selectedRow)] : nullptr;
    view_.canShow = selected;
    auto membership = selected ? memberships_.find(selected->id) : memberships_.end();
    view_.canDetach = membership != memberships_.end();
    view_.joinGroups.clear();
    if (!selected) return;
    for (const auto& group : groups_)
        if (membership == memberships_.end() || group.first != membership->second) view_.joinGroups.push_back(group);
}

void WindowSearchController::selectRow(int row) {
    if (row < 0 || row >= int(results_.size()) || view_.selectedRow == row) return;
    view_.selectedRow = row;
    updateActions();
    redraw();
}

// Row indices 0 to n−1 are handed to `GroupNavigation::destination`; when it gives no row, the
// selection and display stay as they are.
void WindowSearchController::moveSelection(bool forward) {
    std::vector<int> rows(results_.size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = int(i);
    if (auto row = GroupNavigation::destination(rows, view_.selectedRow, forward)) {
        view_.selectedRow = *row;
        updateActions();
        redraw();
    }
}

// The id is copied before `cancel`, which hides the panel and fires `onVisibilityChanged` before
// `onAction` runs.
void WindowSearchController::act(const WindowSearchAction& action) {
    if (!visible_ || !view_.selectedRow) return;
    const std::string id = results_[std::size_t(*view_.selectedRow)].id;
    cancel();
    if (callbacks_.onAction) callbacks_.onAction(id, action);
}

void WindowSearchController::activateSelection() { act({WindowSearchAction::Kind::activate}); }

// Checked against what the view offers, so a detach asked for a window in no group is ignored.
void WindowSearchController::detachSelection() {
    if (view_.canDetach) act({WindowSearchAction::Kind::detach});
}

// Only a group listed in `joinGroups` for the current selection is accepted; any other id does
// nothing.
void WindowSearchController::joinSelection(const Uuid& groupID) {
    if (std::ranges::find(view_.joinGroups, groupID, &std::pair<Uuid, std::string>::first) != view_.joinGroups.end())
        act({WindowSearchAction::Kind::join, groupID});
}

}  // namespace corvane
