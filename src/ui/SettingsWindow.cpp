/*
 * Builds the settings window: a sidebar of feature cards beside a scrolling detail area, with a
 * shortcut warning above and a status line below. The Group feature has two sections. Group
 * management holds the window list, create/save/cancel actions, undo and the group list; the other
 * section is shortcuts. Views are rebuilt from WindowManager state when its signals call render,
 * renderWindows, renderActions or renderGroups. The window holds only editingGroup_ and the
 * selection saved before editing as state of its own. Editing a group swaps the selection for that
 * group's manual members, and finishEditing restores the earlier selection for windows still
 * present.
 */
#include "SettingsWindow.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "AutomaticGroupRuleDialog.h"
#include "GeneralSettingsPage.h"
#include "GroupListAccessibility.h"
#include "PermissionView.h"
#include "RenameGroupDialog.h"
#include "SectionHeader.h"
#include "SettingsControls.h"
#include "ShortcutSettingsPage.h"
#include "SwitcherSettingsPage.h"
#include "Symbols.h"
#include "UiText.h"
#include "WindowList.h"
#include "WindowListFilter.h"
#include "X11WindowHints.h"
#include "app/WindowManager.h"

namespace corvane {

namespace {

// Title and subtitle go on the sidebar card; header is the line under the page title.
struct FeatureTexts {
    QString title, subtitle, header;
};

FeatureTexts featureTexts(SettingsWindow::Feature feature) {
    switch (feature) {
    case SettingsWindow::Feature::general:
        return {qtext(L10n::text("General")), qtext(L10n::text("Window order and shared preferences")),
                qtext(L10n::text("Configure preferences shared by window groups and Alt+Tab."))};
    case SettingsWindow::Feature::group:
        return {qtext(L10n::text("Group")), qtext(L10n::text("Window groups and tabs")),
                qtext(L10n::text("Create and manage window groups across apps."))};
    case SettingsWindow::Feature::altTab:
        return {QStringLiteral("Alt+Tab"), qtext(L10n::text("Quick window switching")),
                qtext(L10n::text("Configure the appearance of the Alt+Tab window switcher."))};
    }
    // Reached only for a value outside the three cases, giving empty texts.
    return {};
}

QIcon featureIcon(SettingsWindow::Feature feature) {
    switch (feature) {
    case SettingsWindow::Feature::general: return Symbols::preferences();
    case SettingsWindow::Feature::group: return Symbols::applicationIcon();
    case SettingsWindow::Feature::altTab: return Symbols::windowSwitcher();
    }
    return {};
}

// Rows drawn on the card by a delegate; the model holds them, so no row is a widget.
QListView* listView(QListView* view, QAbstractItemModel* model, QAbstractItemDelegate* delegate, int spacing) {
    // NoSelection because a row's tick comes from the model's rows, not the view's selection.
    // Mouse tracking and WA_Hover give the delegate hover states.
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->setUniformItemSizes(true);
    view->setSpacing(spacing);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setMouseTracking(true);
    view->viewport()->setAttribute(Qt::WA_Hover);
    // The viewport leaves its background unpainted so the card's style sheet background shows
    // behind the rows.
    view->viewport()->setAutoFillBackground(false);
    return view;
}

}  // namespace

SettingsWindow::SettingsWindow(WindowManager& manager, ShellServices services, QWidget* parent)
    : QWidget(parent), manager_(manager) {
    setWindowTitle(QStringLiteral("Velmora"));
    setWindowIcon(Symbols::applicationIcon());
    // Within the screen at any scale (1280×800 at Xft.dpi 192 is 640×400 points): the content
    // scrolls below its own minimum.
    const QSize room = screen() ? screen()->availableGeometry().size() : QSize(980, 680);
    setMinimumSize(QSize(880, 620).boundedTo(room));
    // boundedTo limits width and height separately: room 1920×600 gives 980×600.
    resize(QSize(980, 680).boundedTo(room));

    auto* detail = new QWidget;
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(24, 24, 24, 24);
    detailLayout->setSpacing(22);
    featureTitle_ = new QLabel;
    makeBold(featureTitle_, 1.9);
    featureSubtitle_ = new QLabel;
    featureSubtitle_->setForegroundRole(QPalette::PlaceholderText);
    featureSubtitle_->setWordWrap(true);
    auto* header = new QVBoxLayout;
    header->setSpacing(5);
    header->addWidget(featureTitle_);
    header->addWidget(featureSubtitle_);
    detailLayout->addLayout(header);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    detailLayout->addWidget(divider);

    features_ = new PageStack;
    // Page order must follow Feature's values, because selectFeature uses int(feature) as the page
    // index.
    features_->addPage(new GeneralSettingsPage(manager_, services));
    features_->addPage(makeGroupFeature());
    features_->addPage(new SwitcherSettingsPage(manager_));
    detailLayout->addWidget(features_);
    // The stretch keeps short pages at the top of the scroll area.
    detailLayout->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidget(detail);
    // Resizable, so the detail follows the scroll area's width and its labels wrap to it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* split = new QSplitter;
    split->addWidget(makeSidebar());
    // Needs featureButtons_ from makeSidebar and features_ from above, so it runs after both. The
    // window opens on Group.
    selectFeature(Feature::group);
    split->addWidget(scroll);
    // Only the detail area grows with the window; the sidebar stays between 240 and 300 wide.
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    status_ = new QLabel;
    status_->setTextFormat(Qt::PlainText);
    status_->setObjectName(QStringLiteral("StatusLine"));
    status_->setStyleSheet(
        QStringLiteral("#StatusLine { background: palette(alternate-base); border-radius: 11px; padding: 6px 12px; }"));
    makeCaption(status_);
    status_->setWordWrap(false);

    shortcutWarning_ = new QLabel;
    shortcutWarning_->setTextFormat(Qt::PlainText);
    shortcutWarning_->setWordWrap(true);
    shortcutWarning_->setAlignment(Qt::AlignHCenter);
    shortcutWarning_->setForegroundRole(QPalette::BrightText);
    shortcutWarning_->setStyleSheet(QStringLiteral("QLabel { background: #8a3b12; color: white; padding: 6px 12px; }"));
    auto renderShortcutWarning = [this] {
        QStringList lines;
        for (const auto& line : manager_.unavailableShortcuts()) lines << qtext(line);
        shortcutWarning_->setText(lines.join(QLatin1Char('\n')));
        // Hidden when no shortcut is unavailable; otherwise one line per unavailable shortcut.
        shortcutWarning_->setVisible(!lines.isEmpty());
    };
    connect(&manager_, &WindowManager::shortcutsChanged, this, renderShortcutWarning);
    // Run once now so the warning is right before the first shortcutsChanged.
    renderShortcutWarning();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    root->addWidget(shortcutWarning_);
    root->addWidget(split, 1);
    root->addWidget(status_, 0, Qt::AlignHCenter);

    // The group list follows the groups only: a reload of the windows leaves it, however many
    // saved groups it shows.
    auto renderWindowsAndActions = [this] {
        renderWindows();
        renderActions();
    };
    connect(&manager_, &WindowManager::windowsChanged, this, renderWindowsAndActions);
    connect(&manager_, &WindowManager::selectedIDsChanged, this, renderWindowsAndActions);
    // trustedChanged switches the window area between the permission view and the list.
    connect(&manager_, &WindowManager::trustedChanged, this, renderWindowsAndActions);
    connect(&manager_, &WindowManager::savedGroupsChanged, this, [this] { render(); });
    connect(&manager_, &WindowManager::groupsChanged, this, [this] {
        // Runs before render, so rows are not drawn for an edit whose group is gone.
        endEditingIfGroupLeft();
        render();
    });
    connect(&manager_, &WindowManager::groupingUndoCountChanged, this, [this] { renderActions(); });
    connect(&manager_, &WindowManager::statusChanged, this, [this] { status_->setText(qtext(manager_.status())); });
    status_->setText(qtext(manager_.status()));
    render();
    markAsOwnWindow(*this);
}

void SettingsWindow::present() {
    // The person may have just closed the program that held a shortcut.
    manager_.grabShortcutsAgainIfMissing();
    show();
    // Clears only the minimized bit, keeping any maximized or full-screen state, and asks for
    // activation.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    // Window managers may refuse Qt's activation, and would take the person to the window's desktop.
    presentOnCurrentDesktop(*this);
}

QWidget* SettingsWindow::makeSidebar() {
    auto* sidebar = new QWidget;
    sidebar->setMinimumWidth(240);
    sidebar->setMaximumWidth(300);
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    // Exclusive, so clicking the selected feature keeps it selected.
    featureButtons_ = new QButtonGroup(sidebar);
    // The id is int(feature), so idClicked converts back to Feature; the loop order is the sidebar
    // order.
    for (const Feature feature : {Feature::general, Feature::group, Feature::altTab}) {
        // header is not used here; selectFeature reads it.
        const auto [title, subtitle, header] = featureTexts(feature);
        auto* button = new FeatureButton(featureIcon(feature), title, subtitle);
        featureButtons_->addButton(button, int(feature));
        layout->addWidget(button);
    }
    connect(featureButtons_, &QButtonGroup::idClicked, this, [this](int id) { selectFeature(Feature(id)); });
    layout->addStretch();
    return sidebar;
}

QWidget* SettingsWindow::makeGroupFeature() {
    auto* feature = new QWidget;
    auto* layout = new QVBoxLayout(feature);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto* sectionsRow = new QHBoxLayout;
    // Ids 0 and 1 match the page order added to groupSectionPages_ below.
    groupSections_ = segmentedControl(this, {qtext(L10n::text("Group management")), qtext(L10n::text("Shortcuts"))}, sectionsRow);
    for (auto* button : groupSections_->buttons()) button->setAccessibleDescription(qtext(L10n::text("Group features")));
    layout->addLayout(sectionsRow);

    auto* management = new QWidget;
    auto* managementLayout = new QVBoxLayout(management);
    managementLayout->setContentsMargins(0, 0, 0, 0);
    managementLayout->setSpacing(16);
    editingTitle_ = new QLabel;
    makeBold(editingTitle_);
    editingTitle_->setTextFormat(Qt::PlainText);
    managementLayout->addWidget(editingTitle_);
    managementLayout->addWidget(makeSelectionCard());
    managementLayout->addWidget(makeGroupManagement());

    groupSectionPages_ = new PageStack;
    groupSectionPages_->addPage(management);
    groupSectionPages_->addPage(new ShortcutSettingsPage(manager_));
    connect(groupSections_, &QButtonGroup::idClicked, this,
            [this](int id) { groupSectionPages_->show(groupSectionPages_->page(id)); });
    // setChecked does not emit idClicked. Page 0 is already the visible one, so this only brings
    // the buttons into line.
    groupSections_->button(0)->setChecked(true);
    layout->addWidget(groupSectionPages_);
    return feature;
}

void SettingsWindow::selectFeature(Feature feature) {
    // Checking from code does not emit idClicked, so this does not re-enter selectFeature.
    featureButtons_->button(int(feature))->setChecked(true);
    const auto [title, subtitle, header] = featureTexts(feature);
    featureTitle_->setText(title);
    // The page line shows the header text, not the sidebar subtitle.
    featureSubtitle_->setText(header);
    features_->show(features_->page(int(feature)));
}

QWidget* SettingsWindow::makeSelectionCard() {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("SelectionCard"));
    card->setStyleSheet(QStringLiteral("#SelectionCard { background: palette(alternate-base); border-radius: 12px; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(8);

    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit;
    search_->setPlaceholderText(qtext(L10n::text("Search windows")));
    search_->setAccessibleName(search_->placeholderText());
    search_->setClearButtonEnabled(true);
    // Each keystroke refilters the window list only.
    connect(search_, &QLineEdit::textChanged, this, [this] { renderWindows(); });
    auto* refresh = new QToolButton;
    refresh->setIcon(Symbols::refresh());
    refresh->setToolTip(qtext(L10n::text("Refresh windows")));
    refresh->setAccessibleName(refresh->toolTip());
    // The refreshed windows arrive through windowsChanged.
    connect(refresh, &QToolButton::clicked, this, [this] { manager_.refresh(); });
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(refresh);
    layout->addLayout(searchRow);

    windowArea_ = new PageStack;
    permission_ = new PermissionView(manager_);
    noWindows_ = new EmptyStateView(Symbols::applicationIcon(), qtext(L10n::text("No windows")),
                                    qtext(L10n::text("Open another app, then refresh.")));
    windowRows_ = new WindowListModel(this);
    // Clicks on a row's tick reach windowRowClicked through the model's signal.
    connect(windowRows_, &WindowListModel::toggleRequested, this, [this](const WindowRef& window) { windowRowClicked(window); });
    windowList_ = listView(new QListView, windowRows_, new WindowRowDelegate(this), 1);
    windowList_->setObjectName(QStringLiteral("WindowList"));
    windowList_->setFixedHeight(280);
    // Order: permission, empty state, list; renderWindows picks among them.
    for (QWidget* page : {permission_, noWindows_, static_cast<QWidget*>(windowList_)}) windowArea_->addPage(page);
    layout->addWidget(windowArea_);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    create_ = labelledButton();
    // Both are default buttons, but renderActions shows only one of create_ and save_ at a time.
    create_->setDefault(true);
    connect(create_, &QPushButton::clicked, this, [this] { manager_.createGroup(); });
    save_ = labelledButton();
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, [this] {
        // Editing ends only when updateGroup reports success; otherwise the edit stays open.
        if (editingGroup_ && manager_.updateGroup(editingGroup_->id)) finishEditing();
    });
    cancel_ = labelledButton(qtext(L10n::text("Cancel")));
    connect(cancel_, &QPushButton::clicked, this, [this] { finishEditing(); });
    actionsCaption_ = new QLabel;
    makeCaption(actionsCaption_);
    actions->addWidget(create_);
    actions->addWidget(save_);
    actions->addWidget(cancel_);
    actions->addWidget(actionsCaption_, 1);
    layout->addLayout(actions);
    return card;
}

QWidget* SettingsWindow::makeGroupManagement() {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    undo_ = labelledButton();
    connect(undo_, &QPushButton::clicked, &manager_, &WindowManager::undoGrouping);
    layout->addWidget(undo_, 0, Qt::AlignLeft);
    layout->addWidget(new SectionHeader(
        qtext(L10n::text("Manage window groups")),
        qtext(L10n::text("Select two or more windows above to create a group. Show, edit, or delete existing groups below."))));
    groupArea_ = new PageStack;
    noGroups_ = new EmptyStateView(Symbols::applicationIcon(), qtext(L10n::text("No window groups yet")),
                                   qtext(L10n::text("Select windows above, then click “Create tab group”.")));
    noGroups_->setMinimumHeight(220);
    groupRows_ = new GroupListModel(this);
    groupRowDelegate_ = new GroupRowDelegate(this);
    // The same delegate is passed to GroupListView and set as the item delegate.
    groupList_ = listView(new GroupListView(groupRowDelegate_), groupRows_, groupRowDelegate_, 0);
    groupList_->setFrameShape(QFrame::NoFrame);
    groupList_->setObjectName(QStringLiteral("GroupList"));
    groupList_->setAccessibleName(qtext(L10n::text("Manage window groups")));
    groupList_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The model may reset under a click that removes its row: the action runs once the click is over.
    connect(groupRowDelegate_, &GroupRowDelegate::triggered, this, [this](GroupRowDelegate::Action action, const QModelIndex& index) {
        // The GroupRef is read from the index now, while the index is still valid; the queued call
        // uses that copy.
        QMetaObject::invokeMethod(this, [this, action, group = groupRows_->group(index)] { groupAction(action, group); },
                                  Qt::QueuedConnection);
    });
    connect(groupList_, &QListView::customContextMenuRequested, this, &SettingsWindow::showGroupMenu);
    groupArea_->addPage(noGroups_);
    groupArea_->addPage(groupList_);
    layout->addWidget(groupArea_);
    return block;
}

void SettingsWindow::render() {
    // Each render function reads the manager afresh, so the order does not matter for their data.
    renderWindows();
    renderActions();
    renderGroups();
}

void SettingsWindow::renderWindows() {
    const auto shown = filteredWindows(manager_.windows(), search_->text());
    // Without trust, the permission view shows whatever the windows. Otherwise the empty view
    // shows when the search leaves none.
    windowArea_->show(!manager_.trusted() ? permission_ : shown.empty() ? noWindows_ : windowList_);

    std::vector<WindowListModel::Row> rows;
    rows.reserve(shown.size());
    for (const auto& window : shown) {
        const GroupRef group = manager_.group(*window);
        std::optional<QString> groupName;
        if (group) groupName = qtext(WindowManager::groupName(*group));
        // Grouped windows are locked, except the members of the group being edited.
        const bool locked = group && (!editingGroup_ || group->id != editingGroup_->id);
        rows.push_back({window, manager_.selectedIDs().contains(window->id), std::move(groupName), locked});
    }
    // A row that stays keeps the keyboard focus, even when the list is laid out anew.
    const QModelIndex current = windowList_->currentIndex();
    // The id is taken before setRows, because the reset can invalidate the current index.
    const std::string currentID = current.isValid() ? windowRows_->window(current)->id : std::string();
    windowRows_->setRows(std::move(rows));
    // Restored only when the reset lost the current index and that window is still among the rows.
    if (!currentID.empty() && !windowList_->currentIndex().isValid())
        if (const QModelIndex again = windowRows_->indexOf(currentID); again.isValid()) windowList_->setCurrentIndex(again);
}

void SettingsWindow::renderActions() {
    const auto count = manager_.selectedIDs().size();
    const bool editing = editingGroup_ != nullptr;
    editingTitle_->setVisible(editing);
    if (editing) editingTitle_->setText(qtext(L10n::text("Editing: %@", WindowManager::groupName(*editingGroup_))));
    create_->setVisible(!editing);
    save_->setVisible(editing);
    cancel_->setVisible(editing);
    // Both labels are updated whether shown or not, so switching modes shows the right count.
    setLabel(create_, qtext(L10n::text("Create tab group (%@)", count)));
    setLabel(save_, qtext(L10n::text("Save group (%@)", count)));
    // A group needs at least two selected windows.
    create_->setEnabled(count >= 2);
    save_->setEnabled(count >= 2);
    setLabel(undo_, qtext(L10n::text("Undo grouping (%@)", manager_.groupingUndoCount())));
    // Undo is off while a group is being edited.
    undo_->setEnabled(manager_.groupingUndoCount() > 0 && !editing);
    groupRowDelegate_->setEditing(editing);
    // The delegate's editing flag is not in the model, so the viewport is repainted by hand.
    groupList_->viewport()->update();
    actionsCaption_->setText(editing ? qtext(L10n::text("Select manual members only · Keep at least 2 manual members"))
                                     : qtext(L10n::text("Select 2+ windows to create a tab group")));
}

void SettingsWindow::renderGroups() {
    const auto groups = manager_.managementGroups();
    groupArea_->show(groups.empty() ? noGroups_ : groupList_);
    groupRows_->setGroups(groups);
    // As tall as its rows up to a few, then it scrolls.
    constexpr int mostRowsShown = 6;
    const int rows = std::min(int(groups.size()), mostRowsShown);
    const int rowHeight = groups.empty() ? 0 : groupList_->sizeHintForRow(0);
    // Rows share one height. Example: 9 groups give 6 × row height, then it scrolls; 2 groups give
    // 2 × row height; none gives 0, while the empty view shows.
    groupList_->setFixedHeight(rows * rowHeight);
}

void SettingsWindow::groupAction(GroupRowDelegate::Action action, const GroupRef& group) {
    switch (action) {
    case GroupRowDelegate::Action::automatic: switchAutomatic(group); break;
    case GroupRowDelegate::Action::rules: editRules(group, false); break;
    case GroupRowDelegate::Action::show: manager_.activate(group->id, group->selectedID, false); break;
    case GroupRowDelegate::Action::rename: rename(group); break;
    case GroupRowDelegate::Action::edit: beginEditing(group); break;
    case GroupRowDelegate::Action::remove: remove(group); break;
    }
}

// The row's buttons as a menu, for the keyboard (the menu key) and for assistive technology.
void SettingsWindow::showGroupMenu(const QPoint& position) {
    QModelIndex index = groupList_->indexAt(position);
    // The menu key gives a position that may miss every row; the current row is used then.
    if (!index.isValid()) index = groupList_->currentIndex();
    if (!index.isValid()) return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const GroupRef group = groupRows_->group(index);
    for (const auto& button : GroupRowDelegate::buttons(groupList_->visualRect(index), groupList_)) {
        QAction* item = menu->addAction(button.label, this, [this, action = button.action, group] { groupAction(action, group); });
        // Unavailable entries stay in the menu, disabled, so the list of actions stays the same.
        item->setEnabled(groupRowDelegate_->isAvailable(button.action, index));
        if (button.action == GroupRowDelegate::Action::automatic) {
            item->setCheckable(true);
            // The automatic entry is a check item reflecting whether the group collects windows.
            item->setChecked(index.data(GroupListModel::CollectsRole).toBool());
        }
    }
    // When the position missed a row, the menu opens at the centre of the current row.
    const QPoint at = groupList_->indexAt(position).isValid() ? position : groupList_->visualRect(index).center();
    menu->popup(groupList_->viewport()->mapToGlobal(at));
}

void SettingsWindow::windowRowClicked(const WindowRef& window) {
    if (editingGroup_) {
        auto ids = manager_.selectedIDs();
        // While editing, the tick flips directly in the selection: erase returns 0 when absent,
        // and the id is added instead.
        if (!ids.erase(window->id)) ids.insert(window->id);
        manager_.setSelectedIDs(std::move(ids));
    } else {
        manager_.toggleSelection(window);
    }
    // A refused tick changes nothing the manager reports; the row still shows the truth.
    renderWindows();
}

void SettingsWindow::beginEditing(const GroupRef& group) {
    const Uuid id = group->id;
    // The id is copied first because refresh may replace the group objects. The group is then
    // looked up in the refreshed list.
    manager_.refresh();
    const auto& live = manager_.groups();
    auto found = std::find_if(live.begin(), live.end(), [&](const GroupRef& g) { return g->id == id; });
    if (found == live.end()) return;  // the refresh dissolved it
    // Switching from one group to another keeps the ticks saved the first time.
    if (!editingGroup_) selectionBeforeEditing_ = manager_.selectedIDs();
    editingGroup_ = *found;
    std::set<std::string> manualMembers;
    for (const auto& window : manager_.windows()) {
        const GroupRef containing = manager_.group(*window);
        // Only members not taken in automatically become ticks.
        if (containing && containing->id == id && !editingGroup_->automaticMembership.automaticIDs.contains(window->id))
            manualMembers.insert(window->id);
    }
    // Clears the search so every member's row is visible.
    search_->clear();
    manager_.setSelectedIDs(std::move(manualMembers));
    render();
}

void SettingsWindow::finishEditing() {
    editingGroup_ = nullptr;
    std::set<std::string> restored;
    // Saved ids of windows that have since gone are dropped.
    for (const auto& window : manager_.windows())
        if (selectionBeforeEditing_.contains(window->id)) restored.insert(window->id);
    // Cleared so the next beginEditing saves the selection afresh.
    selectionBeforeEditing_.clear();
    manager_.setSelectedIDs(std::move(restored));
    render();
}

void SettingsWindow::endEditingIfGroupLeft() {
    if (!editingGroup_) return;
    const auto& live = manager_.groups();
    if (std::none_of(live.begin(), live.end(), [&](const GroupRef& g) { return g->id == editingGroup_->id; }))
        finishEditing();
}

void SettingsWindow::rename(const GroupRef& group) {
    // One rename dialog at a time, as there is one group being renamed.
    if (auto* open = findChild<RenameGroupDialog*>()) open->reject();
    // The field starts with the custom name, or empty when the group has none.
    auto* dialog = new RenameGroupDialog(manager_, group->id, qtext(group->customName.value_or("")), this);
    // open() returns at once. The dialog is a child of this window, so findChild finds it next
    // time.
    dialog->open();
}

void SettingsWindow::editRules(const GroupRef& group, bool enabling) {
    // Rules cannot be changed while a group's members are being edited; switchAutomatic has the
    // same rule.
    if (editingGroup_) return;
    if (auto* open = findChild<AutomaticGroupRuleDialog*>()) open->reject();
    const Uuid id = group->id;
    manager_.refresh();
    // The refresh may have rebuilt or ended it: the editor shows the group as it is now.
    for (const auto& g : manager_.managementGroups())
        if (g->id == id) return (new AutomaticGroupRuleDialog(manager_, g, enabling, this))->open();
}

void SettingsWindow::switchAutomatic(const GroupRef& group) {
    if (editingGroup_) return;
    // The switch flips the group's current setting.
    const bool enabling = !group->automaticMembership.isEnabled;
    // A rule never set takes every window: the person sees it before it collects anything.
    if (enabling && group->automaticRule == AutomaticGroupRule{}) return editRules(group, true);
    // Disabling, or enabling with a rule already set, goes straight to the manager.
    manager_.setAutomaticallyIncludesUngroupedWindows(enabling, group->id);
}

void SettingsWindow::remove(const GroupRef& group) {
    manager_.closeGroup(group->id, true);
}

}  // namespace corvane
