/*
 * Shared look helpers and two small composite widgets. makeCaption and makeBold change a widget's
 * font starting from its current one. SectionHeader stacks a bold, enlarged title over a muted,
 * wrapped subtitle. EmptyStateView centres an icon, a title and a caption vertically between two
 * stretches.
 */
#include "SectionHeader.h"

#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace corvane {

void makeCaption(QLabel* label) {
    QFont font = label->font();
    // Scales the current size, so a second call shrinks again, to 81% of the original.
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    // The palette's PlaceholderText role gives the muted colour, so it follows the theme.
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
}

void makeBold(QWidget* widget, double scale) {
    QFont font = widget->font();
    font.setBold(true);
    // Multiplies the current size; with scale 1.4 a 10-point font becomes 14 points.
    font.setPointSizeF(font.pointSizeF() * scale);
    widget->setFont(font);
}

SectionHeader::SectionHeader(const QString& title, const QString& subtitle, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* titleLabel = new QLabel(title);
    makeBold(titleLabel, 1.4);
    auto* subtitleLabel = new QLabel(subtitle);
    subtitleLabel->setForegroundRole(QPalette::PlaceholderText);
    subtitleLabel->setWordWrap(true);
    layout->addWidget(titleLabel);
    layout->addWidget(subtitleLabel);
}

EmptyStateView::EmptyStateView(const QIcon& icon, const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(title);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    // Stretches above and below keep the three widgets centred vertically however tall the view
    // is.
    layout->addStretch();
    auto* picture = new QLabel;
    picture->setPixmap(icon.pixmap(40, 40));
    picture->setAlignment(Qt::AlignCenter);
    auto* titleLabel = new QLabel(title);
    makeBold(titleLabel, 1.15);
    titleLabel->setAlignment(Qt::AlignCenter);
    auto* descriptionLabel = new QLabel(description);
    makeCaption(descriptionLabel);
    descriptionLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    layout->addWidget(titleLabel);
    layout->addWidget(descriptionLabel);
    layout->addStretch();
}

}  // namespace corvane
