/*
 * Keeps the full title in title_ and shows it cut at the tail to fit the label's width, worked out
 * again on each title change and resize.
 */
#include "ExpandableWindowTitle.h"

namespace corvane {

ExpandableWindowTitle::ExpandableWindowTitle(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ExpandableWindowTitle::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    elide();
}

QSize ExpandableWindowTitle::minimumSizeHint() const {
    // A zero minimum width lets the layout squeeze the title first, while the height stays the
    // label's own.
    return {0, QLabel::minimumSizeHint().height()};
}

void ExpandableWindowTitle::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ExpandableWindowTitle::elide() {
    QString shown = fontMetrics().elidedText(title_, Qt::ElideRight, width());
    setText(shown);
    setToolTip(shown == title_ ? QString() : title_);
}

}  // namespace corvane
