/*
 * Builds the General settings page: the optional update and login boxes, the close-confirmation
 * checkbox, the permissions block, the window-order picker with its application priority list, and
 * the feedback box. Every value is read from WindowManager and every change goes back through it.
 * The page redraws from the manager's signals and on showing, and both render methods do nothing
 * while it is hidden. Priority rows are never edited in place: drags and the Move buttons go
 * through movePriority to the manager, and renderWindowOrder rebuilds the rows from the manager's
 * list.
 */
#include "GeneralSettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "FeedbackBox.h"
#include "LaunchAtLoginBox.h"
#include "SectionHeader.h"
#include "SettingsControls.h"
#include "UiText.h"
#include "UpdateSettingsBox.h"
#include "app/WindowManager.h"
#include "core/JoinedText.h"

namespace corvane {

namespace {

// Each priority row is 36 pixels tall, and the list grows to at most 8 rows before it scrolls.
constexpr int priorityRowHeight = 36;
constexpr int mostPriorityRowsShown = 8;

// A name in bold with its state beside it, the detail below.
QWidget* supportLine(const QString& name, const QString& detail, QLabel*& state, QLabel*& extra) {
    // state and extra are out-parameters the caller keeps so it can fill them later; extra starts
    // as an empty caption below the detail.
    auto* line = new QWidget;
    auto* layout = new QVBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(name);
    makeBold(title);
    state = new QLabel;
    state->setTextFormat(Qt::PlainText);
    top->addWidget(title);
    top->addWidget(state);
    top->addStretch();
    layout->addLayout(top);
    layout->addWidget(captionLabel(detail));
    extra = captionLabel({});
    layout->addWidget(extra);
    return line;
}

// A granted state gets a check mark and green text; otherwise it gets a hollow circle, and the
// style sheet is cleared so the placeholder palette colour shows.
void showState(QLabel* label, bool available) {
    label->setText((available ? QStringLiteral("✓ ") : QStringLiteral("○ ")) +
                   qtext(available ? L10n::text("Granted") : L10n::text("Not granted")));
    label->setStyleSheet(available ? QStringLiteral("color: #2e9e44;") : QString());
    label->setForegroundRole(available ? QPalette::WindowText : QPalette::PlaceholderText);
}

}  // namespace

// Only exposes the view's protected state(), so renderWindowOrder can tell when a drag is under
// way.
class GeneralSettingsPage::PriorityList : public QListWidget {
public:
    bool isDragging() const { return state() == DraggingState; }
};

GeneralSettingsPage::GeneralSettingsPage(WindowManager& manager, ShellServices services, QWidget* parent)
    : QWidget(parent), manager_(manager) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // The update and login boxes appear only when their services are given.
    if (services.updates) layout->addWidget(new UpdateSettingsBox(*services.updates));
    if (services.launchAtLogin) layout->addWidget(new LaunchAtLoginBox(*services.launchAtLogin));
    layout->addWidget(makeWindowClosing());
    layout->addWidget(makeDesktopSupport());
    layout->addWidget(makeWindowOrder());
    layout->addWidget(new FeedbackBox);
    // The person may have started or replaced a window manager while Velmora was in the back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) renderDesktopSupport();
    });
    // Permissions are redrawn when the manager's trust changes, and the order block when the mode
    // or the window list changes.
    connect(&manager_, &WindowManager::trustedChanged, this, &GeneralSettingsPage::renderDesktopSupport);
    connect(&manager_, &WindowManager::windowOrderChanged, this, &GeneralSettingsPage::renderWindowOrder);
    connect(&manager_, &WindowManager::windowsChanged, this, &GeneralSettingsPage::renderWindowOrder);
}

// The render methods ignore signals that come while the page is hidden, so showing it brings both
// up to date.
void GeneralSettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    renderDesktopSupport();
    renderWindowOrder();
}

QWidget* GeneralSettingsPage::makeWindowClosing() {
    auto* box = settingsBox(qtext(L10n::text("Window closing")), 10);
    confirmClose_ = new QCheckBox(qtext(L10n::text("Confirm before closing group windows")));
    confirmClose_->setAccessibleName(confirmClose_->text());
    confirmClose_->setChecked(manager_.groupWindowCloseSettings().requiresConfirmation);
    connect(confirmClose_, &QCheckBox::toggled, this, [this](bool on) { manager_.setGroupWindowCloseSettings({on}); });
    // A change made elsewhere sets the box with its signals blocked, so it is not written back to
    // the manager as a new toggle.
    connect(&manager_, &WindowManager::groupWindowCloseSettingsChanged, this, [this] {
        const QSignalBlocker quiet(confirmClose_);
        confirmClose_->setChecked(manager_.groupWindowCloseSettings().requiresConfirmation);
    });
    boxLayout(box)->addWidget(confirmClose_);
    boxLayout(box)->addWidget(captionLabel(qtext(L10n::text("Ask before closing a window or all windows from a tab group."))));
    return box;
}

QWidget* GeneralSettingsPage::makeDesktopSupport() {
    auto* box = settingsBox(qtext(L10n::text("Permissions")), 14);
    auto* layout = boxLayout(box);
    layout->addWidget(supportLine(qtext(L10n::text("Accessibility")),
                                  qtext(L10n::text("Required to read, move, resize, and focus windows, and use window shortcuts.")),
                                  windowManagerState_, windowManagerFound_));
    missingRequests_ = captionLabel({});
    layout->addWidget(missingRequests_);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
    // The Screen Recording line has no extra caption; its out-parameter is caught here only so it
    // can be hidden.
    QLabel* unused = nullptr;
    layout->addWidget(supportLine(
        qtext(L10n::text("Screen Recording")),
        qtext(L10n::text("Optional. Used only for window preview thumbnails; app icons and title lists work without it.")),
        windowImagesState_, unused));
    unused->hide();
    auto* again = labelledButton(qtext(L10n::text("Check again")));
    connect(again, &QPushButton::clicked, this, [this] {
        // The manager is asked to refresh first, so the states read next are current.
        manager_.refresh();
        renderDesktopSupport();
    });
    layout->addWidget(again, 0, Qt::AlignLeft);
    layout->addWidget(captionLabel(qtext(L10n::text("If a permission change does not take effect, quit and reopen Velmora."))));
    return box;
}

// Both read only while the page is shown, which renders them: the window list reloads often, and
// the priority list reads every saved group.
void GeneralSettingsPage::renderDesktopSupport() {
    if (!isVisible()) return;
    const DesktopSupport support = manager_.desktopSupport();
    showState(windowManagerState_, support.windowManager.has_value());
    windowManagerFound_->setText(support.windowManager ? qtext(L10n::text("Window manager: %@", *support.windowManager))
                                                       : QString());
    windowManagerFound_->setVisible(support.windowManager.has_value());
    // The caption is filled even with nothing missing, but it is shown only when at least one
    // request is missing.
    missingRequests_->setText(qtext(L10n::text("Not offered by this window manager: %@", joined(support.missingRequests, ", "))));
    missingRequests_->setVisible(!support.missingRequests.empty());
    showState(windowImagesState_, support.windowImages);
}

QWidget* GeneralSettingsPage::makeWindowOrder() {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new SectionHeader(qtext(L10n::text("Window order")),
                                        qtext(L10n::text("Choose how windows are ordered in Alt+Tab and group tabs."))));
    auto* picker = new QHBoxLayout;
    auto* label = new QLabel(qtext(L10n::text("Sort windows by")));
    order_ = new WheelWhenFocused<QComboBox>;
    order_->setAccessibleName(label->text());
    label->setBuddy(order_);
    // The entries follow allWindowOrderModes in order, so a combo index maps straight to a mode
    // here and in renderWindowOrder.
    for (const auto mode : allWindowOrderModes) order_->addItem(qtext(L10n::text(std::string(title(mode)))));
    // activated fires only on the user's choice, not on setCurrentIndex, so redrawing the picker
    // never writes the mode back.
    connect(order_, &QComboBox::activated, this,
            [this](int index) { manager_.setWindowOrderMode(allWindowOrderModes[std::size_t(index)]); });
    picker->addWidget(label);
    picker->addWidget(order_);
    picker->addStretch();
    layout->addLayout(picker);
    orderExplanation_ = captionLabel({});
    layout->addWidget(orderExplanation_);

    priorityBox_ = settingsBox(qtext(L10n::text("App priority")), 8);
    noPriorities_ = captionLabel(qtext(L10n::text("Open app windows to set their priority here.")));
    boxLayout(priorityBox_)->addWidget(noPriorities_);
    priorities_ = new PriorityList;
    priorities_->setAccessibleName(qtext(L10n::text("App priority")));
    priorities_->setToolTip(qtext(L10n::text("Drag up or down to change app priority")));
    // Rows can be dragged only within this list, and a drop moves them rather than copying them.
    priorities_->setDragDropMode(QAbstractItemView::InternalMove);
    priorities_->setDefaultDropAction(Qt::MoveAction);
    priorities_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The list is made anew from the manager once it has the new order.
    connect(priorities_->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
                // The move is queued so it runs after the view has finished its own drop handling.
                // start is the dragged row, and row is the index it was dropped in front of.
                QMetaObject::invokeMethod(this, [this, start, row] { movePriority(start, row); }, Qt::QueuedConnection);
            });
    boxLayout(priorityBox_)->addWidget(priorities_);
    // Dragging needs a pointer: the same moves by keyboard and for assistive technology.
    auto* moves = new QHBoxLayout;
    moveUp_ = labelledButton(qtext(L10n::text("Move up")));
    moveDown_ = labelledButton(qtext(L10n::text("Move down")));
    connect(moveUp_, &QPushButton::clicked, this, [this] {
        const int row = priorities_->currentRow();
        if (row > 0) movePriority(row, row - 1);
    });
    connect(moveDown_, &QPushButton::clicked, this, [this] {
        const int row = priorities_->currentRow();
        // The target is the index the row goes in front of, counted before the row is removed. So
        // row 1 moving down past row 2 is passed as 3.
        if (row >= 0 && row + 1 < priorities_->count()) movePriority(row, row + 2);
    });
    // The buttons follow the selection: up is off on the first row, down on the last, and both are
    // off with no selection (-1).
    connect(priorities_, &QListWidget::currentRowChanged, this, [this](int row) {
        moveUp_->setEnabled(row > 0);
        moveDown_->setEnabled(row >= 0 && row + 1 < priorities_->count());
    });
    moves->addWidget(moveUp_);
    moves->addWidget(moveDown_);
    moves->addStretch();
    boxLayout(priorityBox_)->addLayout(moves);
    layout->addWidget(priorityBox_);
    return block;
}

void GeneralSettingsPage::movePriority(int from, int to) {
    // The application's id is read before the manager reorders anything; with no item at from, the
    // id is empty.
    const std::string moved = priorities_->item(from) ? priorities_->item(from)->data(Qt::UserRole).toString().toStdString() : "";
    manager_.moveApplicationPriority({from}, to);
    // The moved application stays the current row, so the keys can move it on.
    for (int row = 0; row < priorities_->count(); ++row)
        if (priorities_->item(row)->data(Qt::UserRole).toString().toStdString() == moved) priorities_->setCurrentRow(row);
}

void GeneralSettingsPage::renderWindowOrder() {
    if (!isVisible()) return;
    const auto mode = manager_.windowOrderMode();
    // The mode's position in allWindowOrderModes is its combo index.
    order_->setCurrentIndex(int(std::find(allWindowOrderModes.begin(), allWindowOrderModes.end(), mode) - allWindowOrderModes.begin()));
    orderExplanation_->setText(qtext(L10n::text(std::string(explanation(mode)))));
    priorityBox_->setVisible(mode == WindowOrderMode::applicationPriority);
    // Application priorities are read only in the mode that shows them.
    if (mode != WindowOrderMode::applicationPriority) return;

    const auto applications = manager_.priorityApplications();
    noPriorities_->setVisible(applications.empty());
    priorities_->setVisible(!applications.empty());
    moveUp_->setVisible(!applications.empty());
    moveDown_->setVisible(!applications.empty());
    // Window reloads come often: the list is made anew only when what it lists changed, and never
    // under a drag, whose rows must outlive it (the drop renders it again).
    QStringList shown, wanted;
    // Each row is compared as id, newline, shown text, so a renamed application also rebuilds the
    // list, not just an added, removed or reordered one.
    for (int row = 0; row < priorities_->count(); ++row)
        shown << priorities_->item(row)->data(Qt::UserRole).toString() + QLatin1Char('\n') + priorities_->item(row)->text();
    auto rowText = [](const PriorityApplication& application) { return QStringLiteral("≡  ") + qtext(application.name); };
    for (const auto& application : applications) wanted << qtext(application.id) + QLatin1Char('\n') + rowText(application);
    if (shown == wanted || priorities_->isDragging()) return;
    // The current application's id is kept across clear(), so the same application is selected
    // again in the rebuilt list.
    const QString current = priorities_->currentItem() ? priorities_->currentItem()->data(Qt::UserRole).toString() : QString();
    priorities_->clear();
    for (const auto& application : applications) {
        auto* item = new QListWidgetItem(rowText(application), priorities_);
        item->setData(Qt::UserRole, qtext(application.id));
        item->setData(Qt::AccessibleTextRole, qtext(application.name));
        item->setSizeHint(QSize(0, priorityRowHeight));
        item->setToolTip(qtext(L10n::text("Drag up or down to change app priority")));
        if (item->data(Qt::UserRole).toString() == current) priorities_->setCurrentItem(item);
    }
    // The height fits the rows up to eight, plus the frame on both sides: 3 applications give 108
    // pixels plus twice the frame width, and 12 give 288 with the rest scrolling.
    priorities_->setFixedHeight(priorityRowHeight * std::min(int(applications.size()), mostPriorityRowsShown) +
                                2 * priorities_->frameWidth());
    // The button states are set again for the rebuilt list, by the same rule the currentRowChanged
    // handler uses.
    moveUp_->setEnabled(priorities_->currentRow() > 0);
    moveDown_->setEnabled(priorities_->currentRow() >= 0 && priorities_->currentRow() + 1 < priorities_->count());
}

}  // namespace corvane
