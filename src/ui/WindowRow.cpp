/*
 * Builds a checkable button that stands for one window in a list and repaints itself from its own
 * state. setWindow copies a window's title, icon, caption and lock into child labels, and reloads
 * the icon pixmap only when it changed. showMark picks the tick, ring or lock from the locked flag
 * and the checked state, and runs again whenever the palette changes. paintEvent tints the
 * background by checked, hovered and focused state.
 */
#include "WindowRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ExpandableWindowTitle.h"
#include "SectionHeader.h"
#include "Symbols.h"
#include "UiText.h"

namespace corvane {

namespace {
constexpr int appIconSize = 28;
constexpr int markSize = 18;
}  // namespace

WindowRow::WindowRow(QWidget* parent)
    : QAbstractButton(parent), icon_(new QLabel), title_(new ExpandableWindowTitle), caption_(new QLabel), mark_(new QLabel) {
    setCheckable(true);
    // Rows are checked independently, so several rows in one parent can be selected at once.
    setAutoExclusive(false);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 5, 8, 5);
    layout->setSpacing(10);
    icon_->setFixedSize(appIconSize, appIconSize);
    icon_->setAlignment(Qt::AlignCenter);  // icons smaller than the box stay sharp
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    makeCaption(caption_);
    caption_->setWordWrap(false);
    caption_->setTextFormat(Qt::PlainText);
    text->addWidget(title_);
    text->addWidget(caption_);
    layout->addWidget(icon_);
    layout->addLayout(text, 1);
    layout->addWidget(mark_);
    // Clicks anywhere on the row belong to the row.
    for (QWidget* part : {static_cast<QWidget*>(icon_), static_cast<QWidget*>(title_), static_cast<QWidget*>(caption_),
                          static_cast<QWidget*>(mark_)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WindowRow::setWindow(const WindowRef& window, bool selected, const std::optional<QString>& groupName, bool locked) {
    window_ = window;
    const QString title = QString::fromStdString(window->title);
    setAccessibleName(title);
    title_->setTitle(title);
    // The pixmap is rebuilt only when none is shown yet, or when the icon or icon name differs
    // from the last one drawn, so repeated calls for the same window skip the icon lookup.
    if (icon_->pixmap().isNull() || window->icon != shownIcon_ || window->iconName != shownIconName_) {
        shownIcon_ = window->icon;
        shownIconName_ = window->iconName;
        icon_->setPixmap(Symbols::appIcon(window->iconName, window->icon)
                             .pixmap(QSize(appIconSize, appIconSize), icon_->devicePixelRatioF()));
    }
    caption_->setText(groupName ? qtext(L10n::text("In %@", groupName->toStdString())) : QString::fromStdString(window->appName));
    setChecked(selected);
    locked_ = locked;
    // Disabling is what stops a locked row from being clicked. showMark runs after locked_ and the
    // checked state are both set, because it reads both.
    setEnabled(!locked);
    showMark();
    setAccessibleDescription(caption_->text());
}

void WindowRow::showMark() {
    const auto mark = locked_ ? Symbols::Mark::locked : isChecked() ? Symbols::Mark::ticked : Symbols::Mark::unticked;
    mark_->setPixmap(Symbols::mark(mark, markSize, palette()));
}

void WindowRow::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // The mark is drawn with palette colours, so a palette change must redraw it.
    if (event->type() == QEvent::PaletteChange) showMark();
}

void WindowRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Highlight);
    // The same highlight colour at three strengths: 0.14 when checked, 0.07 when hovered and
    // enabled, and fully transparent otherwise.
    fill.setAlphaF(isChecked() ? 0.14 : underMouse() && isEnabled() ? 0.07 : 0.0);
    p.setPen(hasFocus() ? QPen(palette().color(QPalette::Highlight), 1.5) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

}  // namespace corvane
