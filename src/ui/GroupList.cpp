/*
 * Keeps one display record per group in a list model and draws each record as a rounded card with
 * the application icon, the name, the caption and six buttons, without any child widgets. The
 * button geometry comes from the static buttons(), which paint, editorEvent, helpEvent and the
 * accessibility rows each recompute from the item rectangle, so drawing, hit-testing and tooltips
 * always agree. A press is remembered in pressed_ and pressedRow_ by editorEvent and read by paint
 * to draw that one button sunken. setEditing switches the Automatic and Rules buttons off while a
 * group is being edited.
 */
#include "GroupList.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QToolTip>

#include "Symbols.h"
#include "UiText.h"
#include "app/WindowManager.h"

namespace corvane {

namespace {

// Card layout in pixels: margin is the inset inside the card, spacing the gap between icon, text
// and buttons, symbolSize the icon side, lineGap the gap between name and caption, and rowGap the
// empty strip left under each card.
constexpr int margin = 10;
constexpr int spacing = 10;
constexpr int symbolSize = 22;
constexpr int lineGap = 2;
constexpr int rowGap = 10;

// Each item ends in the gap to the next row.
QRect drawnRow(const QRect& item) { return item.adjusted(0, 0, 0, -rowGap); }

// Takes the font by value and returns a Medium-weight copy, the same weight GroupRow gives its
// name label.
QFont nameFont(QFont font) {
    font.setWeight(QFont::Medium);
    return font;
}

// The caption is 90% of the item font, so a 10 pt font gives a 9 pt caption.
QFont captionFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

// The trash icon uses the style's button icon size, both when it is measured here and when paint
// draws it, so the measured and drawn sizes match.
int trashIconSize(const QWidget* view) { return view->style()->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, view); }

// The switch is measured as a bare check indicator plus 4 px each way (a 13×13 indicator gives
// 17×17). The trash button is measured as an icon-only tool button. Every other action is measured
// as a push button sized around its label's text, with mnemonics applied.
QSize buttonSize(GroupRowDelegate::Action action, const QString& label, const QWidget* view) {
    if (action == GroupRowDelegate::Action::automatic) {
        QStyleOptionButton option;
        option.initFrom(view);
        const QStyle* style = view->style();
        const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, view);
        return {indicator + 4, style->pixelMetric(QStyle::PM_IndicatorHeight, &option, view) + 4};
    }
    if (action == GroupRowDelegate::Action::remove) {
        QStyleOptionToolButton option;
        option.initFrom(view);
        const int icon = trashIconSize(view);
        option.iconSize = QSize(icon, icon);
        option.toolButtonStyle = Qt::ToolButtonIconOnly;
        return view->style()->sizeFromContents(QStyle::CT_ToolButton, &option, option.iconSize, view);
    }
    QStyleOptionButton option;
    option.initFrom(view);
    option.text = label;
    const QSize text = view->fontMetrics().size(Qt::TextShowMnemonic, label);
    return view->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, view);
}

}  // namespace

// The caption reads "%@ windows" with the count, or the waiting text when the group has no windows
// yet. collects mirrors the group's automaticMembership.isEnabled flag.
GroupListModel::Shown GroupListModel::shown(const GroupRef& group) {
    const bool hasWindows = !group->windows.empty();
    return {group, qtext(WindowManager::groupName(*group)),
            hasWindows ? qtext(L10n::text("%@ windows", group->windows.size())) : qtext(L10n::text("Waiting for windows to reopen")),
            hasWindows, group->automaticMembership.isEnabled};
}

// When the incoming groups have the same ids in the same order as the current rows, the rows are
// updated in place, and dataChanged is sent only for rows whose visible fields differ, so the view
// keeps its current index and scroll position. Any other difference (added, removed or reordered
// groups) rebuilds the whole list under a model reset.
void GroupListModel::setGroups(const std::vector<GroupRef>& groups) {
    const bool samePlaces = groups.size() == rows_.size() &&
                            std::equal(groups.begin(), groups.end(), rows_.begin(),
                                       [](const GroupRef& a, const Shown& b) { return a->id == b.group->id; });
    if (samePlaces) {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            Shown next = shown(groups[i]);
            const bool changed = !next.looksLike(rows_[i]);
            // The row is replaced even when it looks the same, so that it holds the newest
            // GroupRef that group() returns.
            rows_[i] = std::move(next);
            if (changed) emit dataChanged(index(int(i)), index(int(i)));
        }
        return;
    }
    // The new rows are built before beginResetModel, so the model sits inside the reset only for
    // the move.
    std::vector<Shown> next;
    next.reserve(groups.size());
    for (const auto& group : groups) next.push_back(shown(group));
    beginResetModel();
    rows_ = std::move(next);
    endResetModel();
}

// The list is flat: only the invalid root index has rows.
int GroupListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

// Out-of-range rows give an empty QVariant. The accessible roles return the same strings as the
// display and caption roles, and the accessibility rows read them.
QVariant GroupListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || std::size_t(index.row()) >= rows_.size()) return {};
    const Shown& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return row.name;
    case CaptionRole:
    case Qt::AccessibleDescriptionRole: return row.caption;
    case HasWindowsRole: return row.hasWindows;
    case CollectsRole: return row.collects;
    default: return {};
    }
}

// Items are enabled but lack ItemIsSelectable, so the view never selects them; all interaction
// goes through the delegate's buttons.
Qt::ItemFlags GroupListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

// The label is also each button's accessible action name and the trash button's tooltip. An
// out-of-range value gives an empty string.
QString GroupRowDelegate::label(Action action) {
    switch (action) {
    case Action::automatic: return qtext(L10n::text("Automatically add ungrouped windows"));
    case Action::rules: return qtext(L10n::text("Rules"));
    case Action::show: return qtext(L10n::text("Show"));
    case Action::rename: return qtext(L10n::text("Rename group"));
    case Action::edit: return qtext(L10n::text("Edit"));
    case Action::remove: return qtext(L10n::text("Delete group"));
    }
    return {};
}

// All six buttons are always returned, available or not. They are placed from the right: each
// button's right edge sits at `right`, and the next `right` is its left edge minus spacing minus
// 1. For example, with a row right edge of 499, the first `right` is 489; an 80 px button then
// spans 410..489, and the next button ends at 399, leaving exactly 10 free pixels. Each button is
// centred vertically on the drawn row, one pixel low, the same as the icon.
std::vector<GroupRowDelegate::Button> GroupRowDelegate::buttons(const QRect& item, const QWidget* view) {
    const QRect row = drawnRow(item);
    std::vector<Button> out;
    for (auto action : {Action::automatic, Action::rules, Action::show, Action::rename, Action::edit, Action::remove})
        out.push_back({action, label(action), {}});
    int right = row.right() - margin;
    for (auto button = out.rbegin(); button != out.rend(); ++button) {
        const QSize size = buttonSize(button->action, button->label, view);
        button->rect = QRect(right - size.width() + 1, row.center().y() - size.height() / 2 + 1, size.width(), size.height());
        right = button->rect.left() - spacing - 1;
    }
    return out;
}

// The switch and Rules are turned off only by editing_. Show and Edit depend only on whether the
// row has windows. Rename and Delete are always available.
bool GroupRowDelegate::isAvailable(Action action, const QModelIndex& index) const {
    switch (action) {
    case Action::automatic:
    case Action::rules: return !editing_;
    case Action::show:
    case Action::edit: return index.data(GroupListModel::HasWindowsRole).toBool();
    case Action::rename:
    case Action::remove: return true;
    }
    return false;
}

// The height is both margins, plus the tallest of the icon, the two-line text block and a Show
// button, plus rowGap. For example, a 14+2+13 text block, a 22 px icon and a 30 px button give
// 20+30+10 = 60. Without a widget the button counts as 0. The width is only the minimum needed for
// the icon.
QSize GroupRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int text = QFontMetrics(nameFont(option.font)).height() + lineGap + QFontMetrics(captionFont(option.font)).height();
    const int button = option.widget ? buttonSize(Action::show, qtext(L10n::text("Show")), option.widget).height() : 0;
    return {2 * margin + symbolSize, 2 * margin + std::max({symbolSize, text, button}) + rowGap};
}

void GroupRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QWidget* view = option.widget;
    const QPalette& palette = option.palette;
    const QRect row = drawnRow(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The highlight outline is drawn only when the item has focus in an active window; otherwise
    // the card has no outline.
    const bool focused = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active);
    painter->setPen(focused ? QPen(palette.color(QPalette::Highlight), 1.5) : Qt::NoPen);
    painter->setBrush(palette.color(QPalette::AlternateBase));
    // The half-pixel inset keeps the 1.5 px focus pen inside the card.
    painter->drawRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    const QRect symbol(row.left() + margin, row.center().y() - symbolSize / 2 + 1, symbolSize, symbolSize);
    Symbols::applicationIcon().paint(painter, symbol);

    const auto shownButtons = buttons(option.rect, view);
    // The text area runs from the icon to the leftmost button (front(), the switch), minus spacing
    // on each side, so long names are elided instead of running under the buttons.
    const QRect text(symbol.right() + 1 + spacing, row.top() + margin,
                     shownButtons.front().rect.left() - spacing - symbol.right() - 1 - spacing, row.height() - 2 * margin);
    const QFont name = nameFont(option.font), caption = captionFont(option.font);
    const QFontMetrics nameMetrics(name), captionMetrics(caption);
    // The name and caption are centred together as one block in the text area, with the caption
    // placed lineGap below the name.
    const int block = nameMetrics.height() + lineGap + captionMetrics.height();
    const QRect nameLine(text.left(), text.center().y() - block / 2 + 1, text.width(), nameMetrics.height());
    const QRect captionLine(text.left(), nameLine.bottom() + 1 + lineGap, text.width(), captionMetrics.height());
    painter->setFont(name);
    painter->setPen(palette.color(QPalette::WindowText));
    painter->drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, nameLine.width()));
    painter->setFont(caption);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    painter->drawText(captionLine, Qt::AlignLeft | Qt::AlignVCenter,
                      captionMetrics.elidedText(index.data(GroupListModel::CaptionRole).toString(), Qt::ElideRight,
                                                captionLine.width()));

    for (const auto& button : shownButtons) {
        const bool available = isAvailable(button.action, index);
        // A button is drawn sunken only when it is the pressed button in the row where the press
        // happened.
        const bool sunken = pressed_ == button.action && pressedRow_ == index;
        // Only the window's Active bit is taken from the item state; availability and the pressed
        // state decide the rest.
        const QStyle::State state = (available ? QStyle::State_Enabled : QStyle::State_None) |
                                    (sunken ? QStyle::State_Sunken : QStyle::State_Raised) | (option.state & QStyle::State_Active);
        if (button.action == Action::automatic) {
            QStyleOptionButton check;
            check.initFrom(view);
            check.rect = button.rect;
            // The switch shows On when the group collects ungrouped windows.
            check.state = state | (index.data(GroupListModel::CollectsRole).toBool() ? QStyle::State_On : QStyle::State_Off);
            // Unavailable controls draw with the Disabled colour group, because initFrom takes the
            // view's enabled colours.
            if (!available) check.palette.setCurrentColorGroup(QPalette::Disabled);
            view->style()->drawControl(QStyle::CE_CheckBox, &check, painter, view);
        } else if (button.action == Action::remove) {
            QStyleOptionToolButton trash;
            trash.initFrom(view);
            trash.rect = button.rect;
            trash.state = state;
            if (!available) trash.palette.setCurrentColorGroup(QPalette::Disabled);
            trash.icon = Symbols::trash();
            const int icon = trashIconSize(view);
            trash.iconSize = QSize(icon, icon);
            trash.toolButtonStyle = Qt::ToolButtonIconOnly;
            trash.subControls = QStyle::SC_ToolButton;
            // Drawn as a complex control, the tool button needs its sub-control marked active to
            // appear pressed.
            trash.activeSubControls = sunken ? QStyle::SC_ToolButton : QStyle::SC_None;
            view->style()->drawComplexControl(QStyle::CC_ToolButton, &trash, painter, view);
        } else {
            QStyleOptionButton push;
            push.initFrom(view);
            push.rect = button.rect;
            push.state = state;
            if (!available) push.palette.setCurrentColorGroup(QPalette::Disabled);
            push.text = button.label;
            view->style()->drawControl(QStyle::CE_PushButton, &push, painter, view);
        }
    }
    painter->restore();
}

// A left press or double-click on an available button records the action and row, and returns true
// so the view does not also handle it; a press elsewhere records nothing and leaves the event to
// the view. Every release clears the record. The action is emitted only for a left-button release
// in the same row over the same available button, so dragging off a button cancels it. F2 emits
// rename without any other check.
bool GroupRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index) {
    auto buttonAt = [&](QPoint point) -> std::optional<Action> {
        for (const auto& button : buttons(option.rect, option.widget))
            if (button.rect.contains(point) && isAvailable(button.action, index)) return button.action;
        return std::nullopt;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        pressed_ = buttonAt(mouse->position().toPoint());
        pressedRow_ = index;
        return pressed_.has_value();
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto wasPressed = std::exchange(pressed_, std::nullopt);
        const bool sameRow = std::exchange(pressedRow_, QPersistentModelIndex()) == index;
        if (mouse->button() != Qt::LeftButton || !wasPressed || !sameRow || buttonAt(mouse->position().toPoint()) != wasPressed)
            return false;
        emit triggered(*wasPressed, index);
        return true;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_F2) return false;
        emit triggered(Action::rename, index);
        return true;
    default: return false;
    }
}

// Only the trash button and the switch get tooltips, since they show no text; the switch also gets
// an explanation. Over any other part of the row the tooltip is hidden and the event is still
// consumed, so the item shows no tooltip of its own. Events other than tooltips go to the base
// class.
bool GroupRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    for (const auto& button : buttons(option.rect, view)) {
        if (!button.rect.contains(event->pos())) continue;
        if (button.action == Action::remove) {
            QToolTip::showText(event->globalPos(), button.label, view, button.rect);
            return true;
        }
        if (button.action == Action::automatic) {
            QToolTip::showText(event->globalPos(),
                               button.label + QLatin1Char('\n') +
                                   qtext(L10n::text("Automatically include ungrouped windows when enabled. Only manual members "
                                                    "remain when disabled.")),
                               view, button.rect);
            return true;
        }
    }
    QToolTip::hideText();
    return true;
}

}  // namespace corvane
