#include "SettingsWindow.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "GroupRow.h"
#include "PermissionView.h"
#include "RenameGroupDialog.h"
#include "SectionHeader.h"
#include "Symbols.h"
#include "UiText.h"
#include "WindowListFilter.h"
#include "WindowRow.h"
#include "X11WindowHints.h"
#include "app/WindowManager.h"

namespace corvane {

namespace {

// Rows that left the list go away once the click that removed them has been handled.
void discard(QWidget* widget) {
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Rows keyed by what they show: a row that stays keeps its widget, and with it the keyboard focus;
// all are laid out in list order.
template <class Rows, class Item, class KeyOf, class Make, class Fill>
void layOutRows(Rows& rows, QVBoxLayout* layout, const std::vector<Item>& items, KeyOf keyOf, Make make, Fill fill) {
    Rows kept;
    int position = 0;
    for (const auto& item : items) {
        auto key = keyOf(item);
        auto found = rows.find(key);
        auto* row = found != rows.end() ? found->second : make();
        if (found != rows.end()) rows.erase(found);
        fill(row, item);
        layout->insertWidget(position++, row);
        kept.emplace(std::move(key), row);
    }
    for (auto& entry : rows) discard(entry.second);
    rows = std::move(kept);
}

// A stacked area as tall as the page it shows, not as its tallest page.
void showPage(QStackedWidget* stack, QWidget* page) {
    for (int i = 0; i < stack->count(); ++i) {
        QWidget* each = stack->widget(i);
        each->setSizePolicy(QSizePolicy::Preferred, each == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    stack->setCurrentWidget(page);
    stack->updateGeometry();
}

QPushButton* labelledButton(const QString& label = {}) {
    auto* button = new QPushButton(label);
    button->setAccessibleName(label);
    return button;
}

void setLabel(QPushButton* button, const QString& label) {
    button->setText(label);
    button->setAccessibleName(label);
}

}  // namespace

SettingsWindow::SettingsWindow(WindowManager& manager, QWidget* parent) : QWidget(parent), manager_(manager) {
    setWindowTitle(QStringLiteral("Velmora"));
    setWindowIcon(Symbols::applicationIcon());
    setMinimumSize(880, 620);
    resize(980, 680);

    auto* detail = new QWidget;
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(24, 24, 24, 24);
    detailLayout->setSpacing(22);
    auto* title = new QLabel(qtext(L10n::text("Group")));
    makeBold(title, 1.9);
    auto* subtitle = new QLabel(qtext(L10n::text("Create and manage window groups across apps.")));
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    auto* header = new QVBoxLayout;
    header->setSpacing(5);
    header->addWidget(title);
    header->addWidget(subtitle);
    detailLayout->addLayout(header);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    detailLayout->addWidget(divider);

    auto* feature = new QVBoxLayout;
    feature->setSpacing(16);
    editingTitle_ = new QLabel;
    makeBold(editingTitle_);
    editingTitle_->setTextFormat(Qt::PlainText);
    feature->addWidget(editingTitle_);
    feature->addWidget(makeSelectionCard());
    feature->addWidget(makeGroupManagement());
    detailLayout->addLayout(feature);
    detailLayout->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidget(detail);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* split = new QSplitter;
    split->addWidget(makeSidebar());
    split->addWidget(scroll);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    status_ = new QLabel;
    status_->setTextFormat(Qt::PlainText);
    status_->setObjectName(QStringLiteral("StatusLine"));
    status_->setStyleSheet(
        QStringLiteral("#StatusLine { background: palette(alternate-base); border-radius: 11px; padding: 6px 12px; }"));
    makeCaption(status_);
    status_->setWordWrap(false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    root->addWidget(split, 1);
    root->addWidget(status_, 0, Qt::AlignHCenter);

    auto renderAll = [this] { render(); };
    connect(&manager_, &WindowManager::windowsChanged, this, renderAll);
    connect(&manager_, &WindowManager::selectedIDsChanged, this, renderAll);
    connect(&manager_, &WindowManager::trustedChanged, this, renderAll);
    connect(&manager_, &WindowManager::savedGroupsChanged, this, renderAll);
    connect(&manager_, &WindowManager::groupsChanged, this, [this] {
        endEditingIfGroupLeft();
        render();
    });
    connect(&manager_, &WindowManager::statusChanged, this, [this] { status_->setText(qtext(manager_.status())); });
    status_->setText(qtext(manager_.status()));
    render();
    markAsOwnWindow(*this);
}

void SettingsWindow::present() {
    show();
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
    // The one feature that works so far; General and Alt+Tab join it when they have content.
    auto* group = new QToolButton;
    const QString title = qtext(L10n::text("Group"));
    group->setText(title + QLatin1Char('\n') + qtext(L10n::text("Window groups and tabs")));
    group->setAccessibleName(title);
    group->setIcon(Symbols::applicationIcon());
    group->setIconSize(QSize(24, 24));
    group->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    group->setCheckable(true);
    group->setChecked(true);
    // Exclusive, so clicking the selected feature keeps it selected.
    (new QButtonGroup(sidebar))->addButton(group);
    group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group->setStyleSheet(QStringLiteral("QToolButton { padding: 14px; border-radius: 12px; text-align: left; }"
                                        "QToolButton:checked { border: 2px solid palette(highlight); }"));
    layout->addWidget(group);
    layout->addStretch();
    return sidebar;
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
    connect(search_, &QLineEdit::textChanged, this, [this] { renderWindows(); });
    auto* refresh = new QToolButton;
    refresh->setIcon(Symbols::refresh());
    refresh->setToolTip(qtext(L10n::text("Refresh windows")));
    refresh->setAccessibleName(refresh->toolTip());
    connect(refresh, &QToolButton::clicked, this, [this] { manager_.refresh(); });
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(refresh);
    layout->addLayout(searchRow);

    windowArea_ = new QStackedWidget;
    permission_ = new PermissionView(manager_);
    noWindows_ = new EmptyStateView(Symbols::applicationIcon(), qtext(L10n::text("No windows")),
                                    qtext(L10n::text("Open another app, then refresh.")));
    auto* rows = new QWidget;
    windowRows_ = new QVBoxLayout(rows);
    windowRows_->setContentsMargins(0, 0, 0, 0);
    windowRows_->setSpacing(2);
    windowRows_->addStretch();
    auto* listScroll = new QScrollArea;
    listScroll->setWidget(rows);
    listScroll->setWidgetResizable(true);
    listScroll->setFixedHeight(280);
    windowList_ = listScroll;
    for (QWidget* page : {permission_, noWindows_, windowList_}) windowArea_->addWidget(page);
    layout->addWidget(windowArea_);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    create_ = labelledButton();
    create_->setDefault(true);
    connect(create_, &QPushButton::clicked, this, [this] { manager_.createGroup(); });
    save_ = labelledButton();
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, [this] {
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
    layout->addWidget(new SectionHeader(
        qtext(L10n::text("Manage window groups")),
        qtext(L10n::text("Select two or more windows above to create a group. Show, edit, or delete existing groups below."))));
    groupArea_ = new QStackedWidget;
    noGroups_ = new EmptyStateView(Symbols::applicationIcon(), qtext(L10n::text("No window groups yet")),
                                   qtext(L10n::text("Select windows above, then click “Create tab group”.")));
    noGroups_->setMinimumHeight(220);
    groupList_ = new QWidget;
    groupRows_ = new QVBoxLayout(groupList_);
    groupRows_->setContentsMargins(0, 0, 0, 0);
    groupRows_->setSpacing(10);
    groupRows_->addStretch();
    groupArea_->addWidget(noGroups_);
    groupArea_->addWidget(groupList_);
    layout->addWidget(groupArea_);
    return block;
}

void SettingsWindow::render() {
    renderWindows();
    renderActions();
    renderGroups();
}

void SettingsWindow::renderWindows() {
    const auto shown = filteredWindows(manager_.windows(), search_->text());
    showPage(windowArea_, !manager_.trusted() ? permission_ : shown.empty() ? noWindows_ : windowList_);

    layOutRows(rowsByWindowID_, windowRows_, shown, [](const WindowRef& w) { return w->id; },
               [this] {
                   auto* row = new WindowRow;
                   connect(row, &WindowRow::clicked, this, [this, row] { windowRowClicked(row->window()); });
                   return row;
               },
               [this](WindowRow* row, const WindowRef& window) {
                   const GroupRef group = manager_.group(*window);
                   std::optional<QString> groupName;
                   if (group) groupName = qtext(WindowManager::groupName(*group));
                   // Grouped windows are locked, except the members of the group being edited.
                   const bool locked = group && (!editingGroup_ || group->id != editingGroup_->id);
                   row->setWindow(window, manager_.selectedIDs().contains(window->id), groupName, locked);
               });
}

void SettingsWindow::renderActions() {
    const auto count = manager_.selectedIDs().size();
    const bool editing = editingGroup_ != nullptr;
    editingTitle_->setVisible(editing);
    if (editing) editingTitle_->setText(qtext(L10n::text("Editing: %@", WindowManager::groupName(*editingGroup_))));
    create_->setVisible(!editing);
    save_->setVisible(editing);
    cancel_->setVisible(editing);
    setLabel(create_, qtext(L10n::text("Create tab group (%@)", count)));
    setLabel(save_, qtext(L10n::text("Save group (%@)", count)));
    create_->setEnabled(count >= 2);
    save_->setEnabled(count >= 2);
    actionsCaption_->setText(editing ? qtext(L10n::text("Select manual members only · Keep at least 2 manual members"))
                                     : qtext(L10n::text("Select 2+ windows to create a tab group")));
}

void SettingsWindow::renderGroups() {
    const auto groups = manager_.managementGroups();
    showPage(groupArea_, groups.empty() ? noGroups_ : groupList_);

    layOutRows(rowsByGroupID_, groupRows_, groups, [](const GroupRef& g) { return g->id; },
               [this] {
                   auto* row = new GroupRow;
                   connect(row, &GroupRow::renameRequested, this, [this, row] { rename(row->group()); });
                   connect(row, &GroupRow::editRequested, this, [this, row] { beginEditing(row->group()); });
                   connect(row, &GroupRow::showRequested, this, [this, row] {
                       manager_.activate(row->group()->id, row->group()->selectedID, false);
                   });
                   connect(row, &GroupRow::deleteRequested, this, [this, row] { remove(row->group()); });
                   return row;
               },
               [](GroupRow* row, const GroupRef& group) { row->setGroup(group); });
}

void SettingsWindow::windowRowClicked(const WindowRef& window) {
    if (editingGroup_) {
        auto ids = manager_.selectedIDs();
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
        if (containing && containing->id == id && !editingGroup_->automaticMembership.automaticIDs.contains(window->id))
            manualMembers.insert(window->id);
    }
    search_->clear();
    manager_.setSelectedIDs(std::move(manualMembers));
    render();
}

void SettingsWindow::finishEditing() {
    editingGroup_ = nullptr;
    std::set<std::string> restored;
    for (const auto& window : manager_.windows())
        if (selectionBeforeEditing_.contains(window->id)) restored.insert(window->id);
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
    auto* dialog = new RenameGroupDialog(manager_, group->id, qtext(group->customName.value_or("")), this);
    dialog->open();
}

void SettingsWindow::remove(const GroupRef& group) {
    const auto& live = manager_.groups();
    if (std::any_of(live.begin(), live.end(), [&](const GroupRef& g) { return g->id == group->id; }))
        manager_.closeGroup(group->id, true);
    else
        manager_.deleteSavedGroup(group->id);
}

}  // namespace corvane
