/*
 * Builds the Shortcuts page: a button that toggles quick window search, one button for the
 * add-to-recent-group shortcut and one button per group navigation action. A click on a shortcut
 * button only asks the manager to start recording; the page never stores a shortcut itself. render
 * reads the recording state and the current shortcuts back from the manager and relabels every
 * button, once at construction and again on each shortcutsChanged. actions_ pairs each action with
 * its button so render can reach both.
 */
#include "ShortcutSettingsPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "SectionHeader.h"
#include "SettingsControls.h"
#include "UiText.h"
#include "app/WindowManager.h"

namespace corvane {

namespace {

// Every shortcut button on the page gets the same minimum width of 92, so the buttons line up in
// one column beside their titles.
QPushButton* shortcutButton() {
    auto* button = labelledButton();
    button->setMinimumWidth(92);
    return button;
}

// One line of a box: a title, space, and the shortcut's button.
void addLine(QBoxLayout* layout, QWidget* title, QPushButton* button) {
    auto* line = new QHBoxLayout;
    // Stretch factor 1 gives the title all spare width, which pushes the button to the right edge
    // of the line.
    line->addWidget(title, 1);
    line->addWidget(button);
    layout->addLayout(line);
}

}  // namespace

ShortcutSettingsPage::ShortcutSettingsPage(WindowManager& manager, QWidget* parent) : QWidget(parent), manager_(manager) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new SectionHeader(qtext(L10n::text("Group shortcut")),
                                        qtext(L10n::text("Add the focused window to your most recently used group from any app."))));
    auto* search = labelledButton(qtext(L10n::text("Quick window search")));
    // Unlike the buttons below, this one records nothing and toggles the search directly on each
    // click.
    connect(search, &QPushButton::clicked, this, [this] { manager_.toggleWindowSearch(); });
    layout->addWidget(search, 0, Qt::AlignLeft);

    auto* recent = settingsBox(qtext(L10n::text("Add to recent group")), 8);
    addToGroup_ = shortcutButton();
    addToGroup_->setToolTip(qtext(L10n::text("Click, then press a new shortcut. Escape cancels recording.")));
    // The label turns into the recording prompt only through render, once the manager reports the
    // change with shortcutsChanged.
    connect(addToGroup_, &QPushButton::clicked, this, [this] { manager_.beginRecordingAddToGroupShortcut(); });
    const QString recentTitle = qtext(L10n::text("Add the focused window to the most recently used group"));
    auto* recentLabel = new QLabel(recentTitle);
    recentLabel->setWordWrap(true);
    addLine(boxLayout(recent), recentLabel, addToGroup_);
    layout->addWidget(recent);

    auto* navigation = settingsBox(qtext(L10n::text("Group navigation")), 10);
    boxLayout(navigation)->addWidget(captionLabel(qtext(L10n::text("Cycle groups in list order. Each group remembers its selected tab."))));
    for (const auto action : allGroupShortcutActions) {
        auto* button = shortcutButton();
        // The action is captured by value, so each button starts recording its own action even
        // after the loop moves on.
        connect(button, &QPushButton::clicked, this, [this, action] { manager_.beginRecordingGroupShortcut(action); });
        addLine(boxLayout(navigation), new QLabel(qtext(title(action))), button);
        actions_.emplace_back(action, button);
    }
    layout->addWidget(navigation);

    // Connected before the first render, so no change made after construction is missed.
    connect(&manager_, &WindowManager::shortcutsChanged, this, &ShortcutSettingsPage::render);
    render();
}

void ShortcutSettingsPage::render() {
    const QString recording = qtext(L10n::text("Press shortcut…"));
    // The button names the action too, so a screen reader does not hear fifteen bare shortcuts.
    setLabel(addToGroup_, manager_.isRecordingAddToGroupShortcut() ? recording : qtext(manager_.addToGroupShortcut().displayName()));
    addToGroup_->setAccessibleDescription(qtext(L10n::text("Add the focused window to the most recently used group")));
    // A button shows the prompt while the manager is recording its action, otherwise the shortcut
    // that effectiveShortcut derives from that action and the stored group shortcuts.
    for (const auto& [action, button] : actions_) {
        setLabel(button, manager_.recordingGroupAction() == action
                             ? recording
                             : qtext(effectiveShortcut(action, manager_.groupShortcuts()).displayName()));
        button->setAccessibleDescription(qtext(title(action)));
    }
}

}  // namespace corvane
