/*
 * Builds the search panel's window and routes every key through its line edit, which holds the
 * keyboard grab while the panel is shown. The field offers each key first to an open join menu,
 * then to the shortcut handler and the Alt mnemonics. It turns arrows, Return and Escape into the
 * move, activate and cancel actions, and lets other keys edit the text. Widget signals call the
 * matching callbacks in actions_, which the field also reads by reference. update rebuilds the
 * widgets from a WindowSearchView under signal blockers, so filling them in does not echo back as
 * user actions; show calls update before showing and grabbing, and hide releases the grab.
 */
#include "WindowSearchPanel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "FloatingPanel.h"
#include "PixelScale.h"
#include "Symbols.h"
#include "UiText.h"
#include "X11WindowHints.h"
#include "x11/KeySymbols.h"

namespace corvane {

namespace {

constexpr int rowHeight = 48;
constexpr int iconSide = 32;

// Kept in front of every window and out of the window manager's hands, so the window in front
// stays the active one while the panel is open.
std::unique_ptr<QWidget> makeWindow() {
    auto window = std::make_unique<QWidget>();
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint);
    window->setWindowTitle(qtext(L10n::text("Quick window search")));
    window->setAccessibleName(window->windowTitle());
    window->setObjectName(QStringLiteral("WindowSearchPanel"));
    // The selector matches the object name set just above, so the border frames only the top
    // window and not its children.
    window->setStyleSheet(QStringLiteral("#WindowSearchPanel { border: 1px solid palette(mid); }"));
    window->setAutoFillBackground(true);
    return window;
}

}  // namespace

WindowSearchField::WindowSearchField(const WindowSearchDisplayActions& actions, QWidget* parent)
    : QLineEdit(parent), actions_(actions) {
    QFont large = font();
    large.setPixelSize(18);
    setFont(large);
    setFixedHeight(32);
}

void WindowSearchField::keyPressEvent(QKeyEvent* event) {
    // An open menu takes every key first, arrows and Return included, so those keys steer the menu
    // rather than the list.
    if (onMenuKey && onMenuKey(event)) return;
    const auto modifiers = event->modifiers();
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        // The key is rebuilt in X terms: the keycode for Qt's native keysym, plus the X modifier
        // mask built from Qt's native modifiers.
        const KeyPress key{x11::keyCodeForKeysym(event->nativeVirtualKey()),
                           x11::modifierFlags(std::uint16_t(event->nativeModifiers()), 0)};
        if (actions_.onShortcutKey && actions_.onShortcutKey(key)) return;
        // Mnemonics are tried only for Alt alone, and only after the shortcuts, so a shortcut
        // bound to an Alt letter wins.
        if (modifiers == Qt::AltModifier && onMnemonic && onMnemonic(QKeySequence(event->keyCombination()))) return;
    }
    switch (event->key()) {
    case Qt::Key_Down:
        if (actions_.onMove) actions_.onMove(true);
        return;
    case Qt::Key_Up:
        if (actions_.onMove) actions_.onMove(false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (actions_.onActivate) actions_.onActivate();
        return;
    case Qt::Key_Escape:
        if (actions_.onCancel) actions_.onCancel();
        return;
    // Only keys not handled above reach the line edit, which keeps its own editing and
    // input-method handling.
    default: QLineEdit::keyPressEvent(event);
    }
}

WindowSearchPanel::WindowSearchPanel() : window_(makeWindow()) {
    auto* column = new QVBoxLayout(window_.get());
    column->setContentsMargins(20, 28, 20, 16);
    column->setSpacing(12);

    // The field is given a reference to actions_, so callbacks set later through setActions reach
    // it as well.
    field_ = new WindowSearchField(actions_, window_.get());
    column->addWidget(field_);
    // textEdited fires for typing only, not for the setText call in update, so the query the view
    // supplies is not sent back as an edit.
    QObject::connect(field_, &QLineEdit::textEdited, window_.get(), [this](const QString& text) {
        if (actions_.onQueryEdited) actions_.onQueryEdited(text.toStdString());
    });

    includeGroupNames_ = new QCheckBox(qtext(L10n::text("Include group names")), window_.get());
    // The field keeps the keyboard: a click on the box must not take it.
    includeGroupNames_->setFocusPolicy(Qt::NoFocus);
    column->addWidget(includeGroupNames_);
    QObject::connect(includeGroupNames_, &QCheckBox::toggled, window_.get(), [this](bool on) {
        if (actions_.onScopeChanged) actions_.onScopeChanged(on);
    });

    count_ = new QLabel(window_.get());
    count_->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(count_);

    list_ = new QListWidget(window_.get());
    list_->setAccessibleName(qtext(L10n::text("Matching windows")));
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setIconSize(QSize(iconSide, iconSide));
    list_->setUniformItemSizes(true);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(list_, 1);
    QObject::connect(list_, &QListWidget::currentRowChanged, window_.get(), [this](int row) {
        // Row -1 comes when the list is cleared or loses its current item, and it is not reported.
        if (row >= 0 && actions_.onRowSelected) actions_.onRowSelected(row);
    });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, window_.get(), [this] {
        if (actions_.onActivate) actions_.onActivate();
    });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    join_ = new QToolButton(window_.get());
    join_->setText(qtext(L10n::text("Add to group…")));
    join_->setPopupMode(QToolButton::InstantPopup);
    join_->setFocusPolicy(Qt::NoFocus);
    joinMenu_ = new QMenu(join_);
    join_->setMenu(joinMenu_);
    detach_ = new QPushButton(qtext(L10n::text("Remove from Tab Group")), window_.get());
    detach_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(detach_, &QPushButton::clicked, window_.get(), [this] {
        if (actions_.onDetach) actions_.onDetach();
    });
    show_ = new QPushButton(qtext(L10n::text("Show")), window_.get());
    show_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(show_, &QPushButton::clicked, window_.get(), [this] {
        if (actions_.onActivate) actions_.onActivate();
    });
    // The field keeps the keyboard, so a control's letter reaches it through the field alone: the
    // shortcut Qt would make of it is dropped, and a letter two controls start with goes to the first.
    QString taken;
    // Example: "Include group names", "Add to group…" and "Remove from Tab Group" get I, A and R.
    // A second label starting with I, such as "Insert", would take its next untaken letter, n. The
    // Show button is not among these controls and gets no letter.
    for (auto* control : controls()) {
        QString text = control->text();
        for (int i = 0; i < text.size(); ++i)
            if (text[i].isLetter() && !taken.contains(text[i].toLower())) {
                taken += text[i].toLower();
                text.insert(i, QLatin1Char('&'));
                break;
            }
        control->setText(text);
        control->setShortcut({});
    }
    field_->onMnemonic = [this](const QKeySequence& keys) { return pressMnemonic(keys); };
    // The field keeps the keyboard while the menu is open too: the menu takes its keys from it.
    field_->onMenuKey = [this](QKeyEvent* event) {
        // Keys go to the menu only while it is visible; once it closes they fall through to the
        // field's normal handling.
        if (!joinMenu_->isVisible()) return false;
        QCoreApplication::sendEvent(joinMenu_, event);
        return true;
    };
    buttons->addWidget(join_);
    buttons->addWidget(detach_);
    buttons->addStretch(1);
    buttons->addWidget(show_);
    column->addLayout(buttons);

    auto* hint = new QLabel(qtext(L10n::text("↑↓ Select · Return Switch · Esc Cancel · Double-click to switch")), window_.get());
    hint->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(hint);
    markAsOwnWindow(*window_);
}

// Hiding on destruction releases the field's keyboard grab if the panel is still shown.
WindowSearchPanel::~WindowSearchPanel() { hide(); }

void WindowSearchPanel::setActions(WindowSearchDisplayActions actions) { actions_ = std::move(actions); }

double WindowSearchPanel::rootPixelsPerPoint(Point rootPoint) const {
    return PixelScale::rootPixelsPerPoint(rootPoint, PixelScale::currentScreens());
}

void WindowSearchPanel::show(const WindowSearchView& view, const Rect& frame) {
    update(view);
    // The frame is converted to logical coordinates for the current screens before the window is
    // placed.
    window_->setGeometry(PixelScale::toLogical(frame, PixelScale::currentScreens()));
    window_->show();
    window_->raise();
    field_->setFocus();
    // Held by Qt's own connection, so keys reach the field through the input method.
    field_->grabKeyboard();
    grabKeyboardWhenGranted(*window_, [this] { return QWidget::keyboardGrabber() == field_; });
}

void WindowSearchPanel::update(const WindowSearchView& view) {
    // Setting the same text again would move the cursor and reset editing, so the field is only
    // overwritten when the query differs.
    if (QString::fromStdString(view.query) != field_->text()) field_->setText(QString::fromStdString(view.query));
    field_->setPlaceholderText(qtext(view.placeholder));
    field_->setAccessibleName(field_->placeholderText());
    {
        // Blocked so that setting the box from the view does not call onScopeChanged.
        const QSignalBlocker quiet(includeGroupNames_);
        includeGroupNames_->setChecked(view.includeGroupNames);
    }
    count_->setText(qtext(view.count));

    // Blocked until the end of update, so clearing, rebuilding and setCurrentRow report no row
    // changes.
    const QSignalBlocker quiet(list_);
    std::vector<std::string> ids;
    for (const auto& row : view.rows) ids.push_back(row.id);
    // Items are rebuilt only when the list of row ids changes; otherwise the existing items stay
    // and only the selection is set.
    if (ids != shownIDs_) {
        list_->clear();
        for (const auto& row : view.rows) {
            auto* item = new QListWidgetItem(Symbols::appIcon(row.iconName, row.icon),
                                             qtext(row.title) + QLatin1Char('\n') + qtext(row.detail), list_);
            item->setToolTip(qtext(row.title));
            // Each row is 48 px tall, which leaves room for the title and for the detail on the
            // line below it.
            item->setSizeHint(QSize(0, rowHeight));
        }
        shownIDs_ = std::move(ids);
    }
    // When no row is selected the value becomes -1, which clears the current item.
    list_->setCurrentRow(view.selectedRow.value_or(-1));
    if (auto* current = list_->currentItem()) list_->scrollToItem(current);

    show_->setEnabled(view.canShow);
    detach_->setEnabled(view.canDetach);
    // The menu is rebuilt on every update. Each action captures its group id by value, so the id
    // stays valid after the view is gone.
    joinMenu_->clear();
    for (const auto& [id, name] : view.joinGroups)
        QObject::connect(joinMenu_->addAction(qtext(name)), &QAction::triggered, window_.get(), [this, id] {
            if (actions_.onJoin) actions_.onJoin(id);
        });
    join_->setEnabled(!view.joinGroups.empty());
}

bool WindowSearchPanel::hasMenuAt(Point rootPoint) const {
    return PixelScale::showsAt(*joinMenu_, rootPoint);
}

std::vector<QAbstractButton*> WindowSearchPanel::controls() const { return {includeGroupNames_, join_, detach_}; }

bool WindowSearchPanel::pressMnemonic(const QKeySequence& keys) {
    for (auto* control : controls()) {
        if (QKeySequence::mnemonic(control->text()) != keys) continue;
        // A disabled control still consumes its mnemonic, so Alt and its letter never reach the
        // field as typed text.
        if (!control->isEnabled()) return true;
        // Opened without a loop of its own, so nothing runs on the field's stack while it is open.
        if (control == join_)
            joinMenu_->popup(join_->mapToGlobal(QPoint(0, join_->height())));
        else
            control->click();
        return true;
    }
    return false;
}

void WindowSearchPanel::hide() {
    // Does nothing when the panel is already hidden, so the destructor and repeated calls have no
    // effect. The grab is released before the window goes.
    if (!window_->isVisible()) return;
    field_->releaseKeyboard();
    joinMenu_->hide();
    window_->hide();
}

}  // namespace corvane
