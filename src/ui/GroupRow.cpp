/*
 * Builds one group entry as real widgets: a rounded frame holding the application icon, the group
 * name over a caption, and Show, Rename group, Edit and trash buttons whose clicks are forwarded
 * as the row's request signals. setGroup stores the group, fills in the texts and accessible name
 * and description, and enables Show and Edit only when the group has windows. The margins, icon
 * size and line gap match the ones used by the painted group list.
 */
#include "GroupRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "SectionHeader.h"
#include "Symbols.h"
#include "UiText.h"
#include "app/WindowManager.h"

namespace corvane {

namespace {
// The button's accessible name is its visible label.
QPushButton* labelledButton(const QString& label) {
    auto* button = new QPushButton(label);
    button->setAccessibleName(label);
    return button;
}
}  // namespace

GroupRow::GroupRow(QWidget* parent) : QFrame(parent), name_(new QLabel), caption_(new QLabel) {
    setObjectName(QStringLiteral("GroupRow"));
    // The style sheet is aimed at the object name, so only the frame gets the background and
    // rounded corners, not its child widgets.
    setStyleSheet(QStringLiteral("#GroupRow { background: palette(alternate-base); border-radius: 10px; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    auto* symbol = new QLabel;
    symbol->setPixmap(Symbols::applicationIcon().pixmap(22, 22));
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    // Plain text, so a group name is never read as rich-text markup.
    name_->setTextFormat(Qt::PlainText);
    QFont medium = name_->font();
    medium.setWeight(QFont::Medium);
    name_->setFont(medium);
    makeCaption(caption_);
    text->addWidget(name_);
    text->addWidget(caption_);

    show_ = labelledButton(qtext(L10n::text("Show")));
    auto* rename = labelledButton(qtext(L10n::text("Rename group")));
    edit_ = labelledButton(qtext(L10n::text("Edit")));
    // The trash button shows only an icon; its tooltip also serves as its accessible name.
    auto* trash = new QToolButton;
    trash->setIcon(Symbols::trash());
    trash->setToolTip(qtext(L10n::text("Delete group")));
    trash->setAccessibleName(trash->toolTip());

    layout->addWidget(symbol);
    layout->addLayout(text, 1);
    for (QWidget* w : {static_cast<QWidget*>(show_), static_cast<QWidget*>(rename), static_cast<QWidget*>(edit_),
                       static_cast<QWidget*>(trash)})
        layout->addWidget(w);
    connect(show_, &QPushButton::clicked, this, &GroupRow::showRequested);
    connect(rename, &QPushButton::clicked, this, &GroupRow::renameRequested);
    connect(edit_, &QPushButton::clicked, this, &GroupRow::editRequested);
    connect(trash, &QToolButton::clicked, this, &GroupRow::deleteRequested);
}

// The frame's accessible name and description follow the visible name and caption, so they are
// refreshed on every call.
void GroupRow::setGroup(const GroupRef& group) {
    group_ = group;
    const QString name = qtext(WindowManager::groupName(*group));
    name_->setText(name);
    setAccessibleName(name);
    const bool hasWindows = !group->windows.empty();
    caption_->setText(hasWindows ? qtext(L10n::text("%@ windows", group->windows.size()))
                                 : qtext(L10n::text("Waiting for windows to reopen")));
    setAccessibleDescription(caption_->text());
    show_->setEnabled(hasWindows);
    edit_->setEnabled(hasWindows);
}

}  // namespace corvane
