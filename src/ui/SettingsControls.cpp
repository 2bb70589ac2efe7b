/*
 * Builds the small widgets the settings pages share. Buttons, captions, titled boxes and segmented
 * choices each copy their visible text into their accessible name. PageStack shows one page at a
 * time in a plain vertical layout, so hidden pages take no room. FeatureButton is a checkable card
 * painted by hand. Its heightForWidth and paintEvent both call subtitleRect, so the height
 * reported to layouts and the text drawn agree for the same width.
 */
#include "SettingsControls.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "SectionHeader.h"

namespace corvane {

QPushButton* labelledButton(const QString& label) {
    auto* button = new QPushButton(label);
    button->setAccessibleName(label);
    return button;
}

// Used when a label changes after creation, such as a count in the text, so the accessible name
// never falls behind the visible text.
void setLabel(QAbstractButton* button, const QString& label) {
    button->setText(label);
    button->setAccessibleName(label);
}

QLabel* captionLabel(const QString& text) {
    auto* label = new QLabel(text);
    // Plain text, so text containing markup-like characters is shown as typed rather than read as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    makeCaption(label);
    return label;
}

QWidget* symbolCaption(const QIcon& icon, const QString& text) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* symbol = new QLabel;
    // The symbol is one caption line tall. AlignTop keeps it beside the first line when the
    // caption, which takes the remaining width, wraps.
    const int size = symbol->fontMetrics().height();
    symbol->setPixmap(icon.pixmap(size, size));
    symbol->setAccessibleName(text);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addWidget(captionLabel(text), 1);
    return line;
}

QGroupBox* settingsBox(const QString& title, int spacing) {
    auto* box = new QGroupBox(title);
    box->setAccessibleName(title);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(spacing);
    return box;
}

// Only for boxes made by settingsBox, whose layout is a QVBoxLayout; the static_cast does no
// check.
QBoxLayout* boxLayout(QGroupBox* box) {
    return static_cast<QBoxLayout*>(box->layout());
}

QButtonGroup* segmentedControl(QWidget* parent, const QStringList& labels, QBoxLayout* into) {
    auto* group = new QButtonGroup(parent);
    group->setExclusive(true);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = labelledButton(labels[i]);
        button->setCheckable(true);
        // The id is the label's index, so idClicked reports the position in labels.
        group->addButton(button, i);
        row->addWidget(button);
    }
    // Spacing 0 puts the buttons edge to edge, and the stretch keeps them at their natural width
    // on the left.
    row->addStretch();
    into->addLayout(row);
    return group;
}

PageStack::PageStack(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void PageStack::addPage(QWidget* page) {
    // Adopted first: a page shown while it has no parent would flash up as a window of its own.
    layout()->addWidget(page);
    // Only the first page starts visible; later pages stay hidden until show picks them.
    page->setVisible(pages_.isEmpty());
    pages_.append(page);
}

void PageStack::show(QWidget* page) {
    // Hiding every other page leaves only the chosen page for the layout to size.
    for (QWidget* each : pages_)
        if (each != page) each->hide();
    page->show();
}

QWidget* PageStack::page(int index) const {
    // QList::value gives nullptr for an index out of range.
    return pages_.value(index);
}

namespace {
// Card geometry in pixels. The text column starts at cardPadding + symbolBox + gap = 14 + 34 + 12
// = 60.
constexpr int cardPadding = 14;
constexpr int symbolBox = 34;
constexpr int symbolSize = 24;
constexpr int gap = 12;
constexpr int lineGap = 3;
}  // namespace

FeatureButton::FeatureButton(const QIcon& icon, const QString& title, const QString& subtitle, QWidget* parent)
    : QAbstractButton(parent), subtitle_(subtitle) {
    setIcon(icon);
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Fixed vertical policy with height-for-width makes layouts ask heightForWidth for the width
    // they give.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QFont FeatureButton::titleFont() const {
    QFont font = this->font();
    font.setBold(true);
    return font;
}

QFont FeatureButton::subtitleFont() const {
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

QRect FeatureButton::subtitleRect(int width) const {
    const int left = cardPadding + symbolBox + gap;
    // For width 260: 260 − 60 − 14 = 186 wide. The max keeps the wrap width at 1 or more on very
    // narrow cards.
    const int textWidth = std::max(1, width - left - cardPadding);
    // The 10000-high rect is tall enough that wrapping alone sets the measured height.
    const QRect bound = QFontMetrics(subtitleFont()).boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, subtitle_);
    const int top = cardPadding + QFontMetrics(titleFont()).height() + lineGap;
    return {left, top, textWidth, bound.height()};
}

int FeatureButton::heightForWidth(int width) const {
    const QRect subtitle = subtitleRect(width);
    // QRect::bottom is top + height − 1, hence + 1. Example: title 17 high, subtitle 30 high:
    // subtitle spans 34..63, giving 64. The symbol ends at 48, so the height is 64 + 14 = 78.
    return std::max(subtitle.bottom() + 1, cardPadding + symbolBox) + cardPadding;
}

QSize FeatureButton::sizeHint() const {
    return {260, heightForWidth(260)};
}

void FeatureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    // Checked: accent fill at 0.14 alpha with a 2 px accent outline. Otherwise: placeholder colour
    // at 0.07. Focus alone draws a 1 px outline; neither state draws none.
    QColor fill = isChecked() ? accent : palette().color(QPalette::PlaceholderText);
    fill.setAlphaF(isChecked() ? 0.14 : 0.07);
    p.setBrush(fill);
    p.setPen(isChecked() || hasFocus() ? QPen(accent, hasFocus() && !isChecked() ? 1 : 2) : Qt::NoPen);
    // Inset by 1 so the outline is not clipped at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);

    const int titleHeight = QFontMetrics(titleFont()).height();
    // Centred in the symbol column: (34 − 24) / 2 = 5, so x = 19.
    icon().paint(&p, QRect(cardPadding + (symbolBox - symbolSize) / 2, cardPadding, symbolSize, symbolSize));
    const QRect subtitle = subtitleRect(width());
    p.setFont(titleFont());
    p.setPen(palette().color(QPalette::WindowText));
    // The title uses the subtitle's column and width, one line tall at the top padding.
    p.drawText(QRect(subtitle.left(), cardPadding, subtitle.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, text());
    p.setFont(subtitleFont());
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(subtitle, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subtitle_);
}

}  // namespace corvane
