#include "SettingsControls.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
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

void setLabel(QAbstractButton* button, const QString& label) {
    button->setText(label);
    button->setAccessibleName(label);
}

QLabel* captionLabel(const QString& text) {
    auto* label = new QLabel(text);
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
        group->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch();
    into->addLayout(row);
    return group;
}

}  // namespace corvane
