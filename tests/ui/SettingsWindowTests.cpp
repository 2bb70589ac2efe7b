// The settings window over a manager on the simulated desktop: ticks, the create button, the
// group list, renaming, and the search rule of the window list.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <QTest>

#include "UiTestSupport.h"
#include "app/WindowManager.h"
#include "app/persistence/ApplicationFolders.h"
#include "app/persistence/GroupPersistence.h"
#include "core/L10n.h"
#include "core/ModifierFlags.h"
#include "sim/SimulatedDesktop.h"
#include "sim/VirtualScheduler.h"
#include "ui/AutomaticGroupRuleDialog.h"
#include "ui/GroupList.h"
#include "ui/RenameGroupDialog.h"
#include "ui/SettingsWindow.h"
#include "ui/WindowList.h"
#include "ui/WindowListFilter.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

// Builds a WindowManager and a SettingsWindow over a SimulatedDesktop whose timers run on a
// VirtualScheduler, so tests add windows first, then call open, and move time only through
// runPending and settle.
class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsWindowTest() {
        // Pins the language so that widgets can be found by their English labels.
        L10n::setLanguage("en");
    }

    void open() {
        // Windows added before this call are already on the desktop when the manager starts;
        // runPending then runs whatever is pending on the virtual clock before the window reads
        // the manager.
        manager = std::make_unique<WindowManager>(desktop.platform(settings, folders));
        clock.runPending();
        window = std::make_unique<SettingsWindow>(*manager);
        window->show();
    }
    WindowElement openWindow(const std::string& appName, const std::string& title) {
        // Each call registers a new application whose bundle id is "org.example." plus the name,
        // e.g. Notes becomes org.example.Notes, which is what the rule editor test expects to be
        // offered.
        auto pid = desktop.addApplication({.bundleIdentifier = "org.example." + appName, .name = appName});
        return desktop.openWindow({.pid = pid, .title = title});
    }
    void createGroupOf(const QString& first, const QString& second) {
        click(first);
        click(second);
        // The button's label carries the tick count, so it is only found once both clicks have
        // ticked a row.
        button("Create tab group (2)")->click();
        settle();
    }
    // Editing is recognised by a visible Cancel button; button() returns null when no widget has
    // that label.
    bool isEditing() const { return button(QString("Cancel")) != nullptr && button("Cancel")->isVisible(); }
    QListView* windowList() const { return window->findChild<QListView*>("WindowList"); }
    QListView* groupList() const { return window->findChild<QListView*>("GroupList"); }
    // The one row of `list` with this accessible name, while the list is shown.
    static QModelIndex rowNamed(const QListView& list, const QString& name) {
        // A hidden list or an empty model gives an invalid index without querying the model.
        if (!list.isVisible() || list.model()->rowCount() == 0) return {};
        // Asking for up to two hits tells a duplicate name apart from a unique one: two matching
        // rows give an invalid index, just as none does.
        const auto found = list.model()->match(list.model()->index(0, 0), Qt::AccessibleTextRole, name, 2, Qt::MatchExactly);
        return found.size() == 1 ? found.front() : QModelIndex();
    }
    QModelIndex row(const QString& title) const { return rowNamed(*windowList(), title); }
    QModelIndex groupRow(const QString& name) const { return rowNamed(*groupList(), name); }
    static void clickAt(QListView& list, const QModelIndex& index, std::optional<QPoint> point = std::nullopt) {
        // Scrolling first brings the row into the viewport so that its visual rectangle is where
        // the click lands; the default point is the row's centre.
        list.scrollTo(index);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point.value_or(list.visualRect(index).center()));
    }
    // Stops this helper with the title as the message when no single row matches.
    void click(const QString& title) const {
        const auto index = row(title);
        ASSERT_TRUE(index.isValid()) << title.toStdString();
        clickAt(*windowList(), index);
    }
    // Clicks the button a group's row draws with this accessible name; its action runs once the click is over.
    void clickGroupButton(const QString& group, const QString& label) const {
        const auto index = groupRow(group);
        ASSERT_TRUE(index.isValid()) << group.toStdString();
        groupList()->scrollTo(index);
        // GroupRowDelegate::buttons takes only the row rectangle and the list, so it gives a
        // position for each button label whatever the row holds.
        const auto buttons = GroupRowDelegate::buttons(groupList()->visualRect(index), groupList());
        const auto found = std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return b.label == label; });
        ASSERT_NE(found, buttons.end()) << label.toStdString();
        clickAt(*groupList(), index, found->rect.center());
        // processEvents lets the row's action, which runs after the click, finish before the
        // caller checks its effect.
        QCoreApplication::processEvents();
    }
    // The group row as assistive technology finds it: a list item whose actions are the row's buttons.
    QAccessibleInterface* accessibleRow(const QString& group) const {
        // Walks the list's accessible children and returns the first whose name equals the group;
        // null when the list has no interface or no such child.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(groupList());
        if (!list) return nullptr;
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->text(QAccessible::Name) == group) return list->child(i);
        return nullptr;
    }
    QStringList rowActions(const QString& group) const {
        auto* row = accessibleRow(group);
        // Empty when the row is missing or exposes no action interface.
        return row && row->actionInterface() ? row->actionInterface()->actionNames() : QStringList{};
    }
    // Compares the check-state role with Qt::Checked, so a partially checked row counts as
    // unticked.
    static bool isChecked(const QModelIndex& index) { return index.data(Qt::CheckStateRole).toInt() == Qt::Checked; }
    static bool isEnabled(const QModelIndex& index) { return index.flags().testFlag(Qt::ItemIsEnabled); }
    static QString description(const QModelIndex& index) { return index.data(Qt::AccessibleDescriptionRole).toString(); }
    QPushButton* button(const QString& label) const { return named<QPushButton>(*window, label); }
    // Half a second on the virtual clock lets timed work from the last action run; nothing moves
    // unless a test advances the clock.
    void settle() { clock.advance(Seconds(0.5)); }

    // Declaration order matters: the clock is built before the desktop that takes it, and the
    // manager and window, declared last, are destroyed before the desktop and the clock.
    VirtualScheduler clock;
    SimulatedDesktop desktop{clock};
    MemorySettingsStore settings;
    AppFolders folders;
    std::unique_ptr<WindowManager> manager;
    std::unique_ptr<SettingsWindow> window;
};

TEST_F(SettingsWindowTest, TickingTwoWindowsAndCreatingListsTheGroupAndLocksItsWindows) {
    openWindow("Notes", "Groceries");
    openWindow("Terminal", "shell");
    open();
    ASSERT_NE(named(*window, "No window groups yet"), nullptr);
    ASSERT_NE(button("Create tab group (0)"), nullptr);

    // With no tick the label reads (0); one tick reads (1) and stays disabled; the second tick
    // enables creation.
    click("Groceries");
    ASSERT_NE(button("Create tab group (1)"), nullptr);
    EXPECT_FALSE(button("Create tab group (1)")->isEnabled()) << "one window is not a group";
    EXPECT_TRUE(isChecked(row("Groceries")));
    click("shell");
    ASSERT_NE(button("Create tab group (2)"), nullptr);
    ASSERT_TRUE(button("Create tab group (2)")->isEnabled());

    button("Create tab group (2)")->click();
    settle();
    ASSERT_EQ(manager->groups().size(), 1u);
    // The default group name joins its applications' names with " + ".
    const QString name = "Notes + Terminal";
    ASSERT_TRUE(groupRow(name).isValid());
    EXPECT_EQ(description(groupRow(name)), "2 windows");
    EXPECT_NE(button("Create tab group (0)"), nullptr) << "creating clears the ticks";
    for (const char* title : {"Groceries", "shell"}) {
        // Members of a group are disabled in the window list and described as being in it.
        EXPECT_FALSE(isEnabled(row(title))) << title << " is locked while nothing is edited";
        EXPECT_EQ(description(row(title)), "In " + name);
    }
    click("Groceries");
    EXPECT_FALSE(isChecked(row("Groceries"))) << "a locked row takes no clicks";
    EXPECT_NE(button("Create tab group (0)"), nullptr);

    // Deleting the only group brings back the empty-state label and unlocks the rows.
    clickGroupButton(name, "Delete group");
    EXPECT_TRUE(manager->groups().empty());
    EXPECT_NE(named(*window, "No window groups yet"), nullptr);
    EXPECT_TRUE(isEnabled(row("shell")));
}

TEST_F(SettingsWindowTest, RenamingToSpacesClearsTheCustomName) {
    openWindow("Notes", "Groceries");
    openWindow("Terminal", "shell");
    open();
    createGroupOf("Groceries", "shell");

    auto renameTo = [&](const QString& current, const QString& text) {
        ASSERT_TRUE(groupRow(current).isValid()) << current.toStdString();
        clickGroupButton(current, "Rename group");
        auto* dialog = window->findChild<RenameGroupDialog*>();
        ASSERT_NE(dialog, nullptr);
        named<QLineEdit>(*dialog, "Group name")->setText(text);
        // Each rename goes through the row's Rename button and the dialog, which must close on
        // Save.
        named<QPushButton>(*dialog, "Save")->click();
        EXPECT_FALSE(dialog->isVisible());
    };
    renameTo("Notes + Terminal", "Work");
    EXPECT_EQ(manager->groups().front()->customName, "Work");
    ASSERT_TRUE(groupRow("Work").isValid());

    // A name of only spaces leaves customName unset, and the row falls back to the name built from
    // the applications.
    renameTo("Work", "   ");
    EXPECT_EQ(manager->groups().front()->customName, std::nullopt);
    EXPECT_TRUE(groupRow("Notes + Terminal").isValid()) << "named after its applications again";
}

TEST_F(SettingsWindowTest, EditingTicksTheMembersSavesTheNewOnesAndRestoresTheEarlierTicks) {
    openWindow("Notes", "Groceries");
    openWindow("Terminal", "shell");
    openWindow("Mail", "inbox");
    openWindow("Browser", "news");
    open();
    createGroupOf("Groceries", "shell");
    // These ticks belong to the user, not to the group; editing sets them aside, and the Save
    // button counts only the edited group's members.
    click("inbox");
    click("news");

    clickGroupButton("Notes + Terminal", "Edit");
    ASSERT_TRUE(isEditing());
    ASSERT_NE(button("Save group (2)"), nullptr);
    EXPECT_TRUE(isChecked(row("Groceries")));
    EXPECT_TRUE(isEnabled(row("Groceries"))) << "members of the edited group can be unticked";
    EXPECT_FALSE(isChecked(row("inbox"))) << "the user's own ticks wait until editing ends";

    click("inbox");
    // Ticking inbox during the edit raises the count from 2 to 3.
    ASSERT_NE(button("Save group (3)"), nullptr);
    button("Save group (3)")->click();
    settle();
    EXPECT_FALSE(isEditing());
    ASSERT_EQ(manager->groups().size(), 1u);
    EXPECT_EQ(manager->groups().front()->windows.size(), 3u);
    EXPECT_NE(button("Create tab group (2)"), nullptr) << "the ticks from before editing are back";
}

TEST_F(SettingsWindowTest, EditingEndsOnCancelAndWhenTheGroupGoes) {
    openWindow("Notes", "Groceries");
    openWindow("Terminal", "shell");
    auto mail = openWindow("Mail", "inbox");
    openWindow("Browser", "news");
    open();
    createGroupOf("Groceries", "shell");
    click("inbox");
    click("news");

    clickGroupButton("Notes + Terminal", "Edit");
    // Closing the mail window during the edit drops it from the ticks set aside, so Cancel
    // restores only news and the label reads (1).
    desktop.userClose(mail);
    settle();
    button("Cancel")->click();
    EXPECT_FALSE(isEditing());
    EXPECT_NE(button("Create tab group (1)"), nullptr) << "restored ticks leave out the window that closed";
    EXPECT_TRUE(isChecked(row("news")));

    clickGroupButton("Notes + Terminal", "Edit");
    ASSERT_TRUE(isEditing());
    // Deleting the edited group ends editing by itself, and the tick on news comes back.
    clickGroupButton("Notes + Terminal", "Delete group");
    EXPECT_FALSE(isEditing()) << "the edited group left the live groups";
    EXPECT_TRUE(isChecked(row("news")));
}

TEST_F(SettingsWindowTest, WithoutAWindowManagerThePermissionViewAsksAgain) {
    openWindow("Notes", "Groceries");
    // With setTrusted(false, false) the window shows a permission view instead of the window list,
    // so no row is found.
    desktop.setTrusted(false, false);
    open();
    EXPECT_FALSE(row("Groceries").isValid());
    auto* check = button(QString::fromStdString(L10n::text("Open Accessibility Settings")));
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->isVisible());

    // After the desktop grants trust, a click on the button leaves the manager trusted, hides the
    // button and lists the window.
    desktop.setTrusted(true, false);
    check->click();
    EXPECT_TRUE(manager->trusted());
    EXPECT_FALSE(check->isVisible());
    EXPECT_TRUE(row("Groceries").isValid());
}

TEST_F(SettingsWindowTest, SavedGroupWaitingForItsWindowsCanBeRenamedAndDeleted) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // Points the data folder at a fresh directory, so the groups file is written there and read by
    // the manager in open.
    folders.data = data.path().toStdString();
    const SavedWindowMember member{.windowNumber = 7, .bundleIdentifier = "org.example.Notes", .appName = "Notes", .title = "Groceries"};
    SavedTabGroup saved;
    saved.id = Uuid::random();
    saved.name = "Notes";
    // No window with these details is open, so the manager lists this record as a placeholder row.
    saved.members = {member, member};
    saved.width = 800;
    saved.height = 600;
    ASSERT_TRUE(GroupPersistence::save({saved}, *groupsFile(folders)));
    open();

    const auto placeholder = groupRow("Notes");
    ASSERT_TRUE(placeholder.isValid());
    EXPECT_EQ(description(placeholder), "Waiting for windows to reopen");
    EXPECT_EQ(rowActions("Notes"), (QStringList{"Automatically add ungrouped windows", "Rules", "Rename group", "Delete group"}))
        << "no windows to show or edit yet";
    // buttons() still yields an Edit rectangle for this row; a click there must not start editing,
    // because the placeholder does not offer Edit.
    clickGroupButton("Notes", "Edit");
    EXPECT_FALSE(isEditing());

    clickGroupButton("Notes", "Rename group");
    auto* dialog = window->findChild<RenameGroupDialog*>();
    ASSERT_NE(dialog, nullptr);
    named<QLineEdit>(*dialog, "Group name")->setText("Shopping");
    named<QPushButton>(*dialog, "Save")->click();
    ASSERT_EQ(manager->savedGroups().size(), 1u);
    EXPECT_EQ(manager->savedGroups().front().customName, "Shopping");
    ASSERT_TRUE(groupRow("Shopping").isValid());

    clickGroupButton("Shopping", "Delete group");
    EXPECT_TRUE(manager->savedGroups().empty()) << "a placeholder's trash deletes its saved record";
    EXPECT_NE(named(*window, "No window groups yet"), nullptr);
    // Deleting the placeholder is recorded as one undo step, and undoing it restores the saved
    // record under its new name.
    ASSERT_NE(button("Undo grouping (1)"), nullptr);
    button("Undo grouping (1)")->click();
    EXPECT_TRUE(groupRow("Shopping").isValid()) << "and the undo button brings it back";
}

TEST_F(SettingsWindowTest, AGroupRowsButtonsAreInItsMenuAndF2Renames) {
    openWindow("Notes", "Groceries");
    openWindow("Terminal", "shell");
    openWindow("Mail", "inbox");
    open();
    createGroupOf("Groceries", "shell");
    const auto group = groupRow("Notes + Terminal");
    ASSERT_TRUE(group.isValid());

    // Emits the signal directly at the row's centre instead of sending a right click, so the menu
    // is built for this row.
    emit groupList()->customContextMenuRequested(groupList()->visualRect(group).center());
    auto* menu = window->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QStringList labels;
    for (auto* action : menu->actions()) labels << action->text();
    EXPECT_EQ(labels, (QStringList{"Automatically add ungrouped windows", "Rules", "Show", "Rename group", "Edit", "Delete group"}));
    for (auto* action : menu->actions()) EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    // Index 4 is Edit in the order checked above.
    menu->actions()[4]->trigger();
    EXPECT_TRUE(isEditing());
    menu->close();

    groupList()->setFocus();
    groupList()->setCurrentIndex(group);
    // F2 on the current group row opens the rename dialog.
    QTest::keyClick(groupList(), Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_NE(window->findChild<RenameGroupDialog*>(), nullptr);
}

TEST_F(SettingsWindowTest, TheRuleEditorStartsFromTheGroupsApplicationsAndSavesOnlyOnSave) {
    openWindow("Notes", "Groceries");
    openWindow("Terminal", "shell");
    openWindow("Mail", "inbox");
    open();
    createGroupOf("Groceries", "shell");
    // Creating the group left one undo step.
    ASSERT_TRUE(button("Undo grouping (1)"));
    EXPECT_TRUE(button("Undo grouping (1)")->isEnabled());

    auto openEditor = [&] {
        clickGroupButton("Notes + Terminal", "Rules");
        auto* dialog = window->findChild<AutomaticGroupRuleDialog*>();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    };
    auto* dialog = openEditor();
    ASSERT_TRUE(dialog);
    // The editor starts from the group's own applications, with no keywords.
    const AutomaticGroupRule offered{AutomaticGroupRule::ApplicationScope::onlySelected, {"org.example.Notes", "org.example.Terminal"}, ""};
    EXPECT_EQ(dialog->rule(), offered) << "not every window on the desktop";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto* list = named<QListWidget>(*dialog, "Applications");
    ASSERT_TRUE(list);
    // Every visible label is checked against the application list's geometry, which needs the
    // dialog exposed so that its layout is final.
    for (auto* label : dialog->findChildren<QLabel*>()) {
        if (!label->isVisible()) continue;
        EXPECT_FALSE(label->geometry().intersects(list->geometry()))
            << label->text().toStdString() << " lies over the application list";
    }
    named<QCheckBox>(*dialog, "Enable automatic grouping")->setChecked(true);
    // reject is the Cancel path, so the ticked switch must not reach the group.
    dialog->reject();
    EXPECT_FALSE(manager->groups().front()->automaticMembership.isEnabled) << "Cancel keeps nothing";

    dialog = openEditor();
    ASSERT_TRUE(dialog);
    named<QComboBox>(*dialog, "Applications")->setCurrentIndex(0);  // all applications
    // Upper-case keywords still match the inbox title, so on Save the mail window joins and the
    // group holds 3 windows.
    named<QLineEdit>(*dialog, "Title keywords (optional)")->setText("INBOX");
    named<QCheckBox>(*dialog, "Enable automatic grouping")->setChecked(true);
    named<QPushButton>(*dialog, "Save")->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(manager->groups().size(), 1u);
    EXPECT_EQ(manager->groups().front()->windows.size(), 3u) << "the mail window joined by its title";
    // Saving a rule clears the undo history, so the count falls from 1 to 0 and the button is
    // disabled.
    EXPECT_TRUE(button("Undo grouping (0)")) << "saving a rule empties the undo history";
    EXPECT_FALSE(button("Undo grouping (0)")->isEnabled());
}

TEST_F(SettingsWindowTest, AGroupRowOffersItsButtonsToAssistiveTechnology) {
    const auto groceries = openWindow("Notes", "Groceries");
    const auto shell = openWindow("Terminal", "shell");
    const auto inbox = openWindow("Mail", "inbox");
    open();
    createGroupOf("Groceries", "shell");
    auto* row = accessibleRow("Notes + Terminal");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Description), "2 windows");
    EXPECT_EQ(rowActions("Notes + Terminal"),
              (QStringList{"Automatically add ungrouped windows", "Rules", "Show", "Rename group", "Edit", "Delete group"}));

    // Making inbox active first lets the Show action prove that it brings a group window to the
    // front.
    desktop.userActivate(inbox);
    settle();
    row->actionInterface()->doAction("Show");
    QCoreApplication::processEvents();
    // settle after processEvents gives the simulated desktop time to finish the activation.
    settle();
    const auto active = desktop.activeWindow();
    EXPECT_TRUE(active == groceries || active == shell) << "the group is in front";

    accessibleRow("Notes + Terminal")->actionInterface()->doAction("Edit");
    QCoreApplication::processEvents();
    ASSERT_TRUE(isEditing());
    // While a group is edited, its row drops the automatic-membership switch and Rules.
    EXPECT_EQ(rowActions("Notes + Terminal"), (QStringList{"Show", "Rename group", "Edit", "Delete group"}))
        << "no switch and no rules while a group is edited";
}

TEST_F(SettingsWindowTest, TheRowSwitchShowsTheRuleBeforeAnEmptyRuleCollectsEverything) {
    openWindow("Notes", "Groceries");
    openWindow("Terminal", "shell");
    openWindow("Mail", "inbox");
    open();
    createGroupOf("Groceries", "shell");
    const Uuid id = manager->groups().front()->id;
    // The group has no rule yet, so the switch opens the rule editor pre-ticked instead of turning
    // on a rule that would take every window.
    accessibleRow("Notes + Terminal")->actionInterface()->doAction("Automatically add ungrouped windows");
    QCoreApplication::processEvents();
    auto* dialog = window->findChild<AutomaticGroupRuleDialog*>();
    ASSERT_NE(dialog, nullptr) << "a group that never had a rule would take every window";
    EXPECT_TRUE(named<QCheckBox>(*dialog, "Enable automatic grouping")->isChecked());
    EXPECT_FALSE(manager->groups().front()->automaticMembership.isEnabled) << "nothing until Save";
    dialog->reject();
    QCoreApplication::processEvents();

    // Gives the group a rule of its own, the keyword inbox for all applications, left disabled;
    // the switch then turns it on directly and the mail window joins.
    manager->updateAutomaticRule({AutomaticGroupRule::ApplicationScope::all, {}, "inbox"}, false, id);
    auto switchRow = [&] {
        // child(0) is the only group row.
        QAccessible::queryAccessibleInterface(groupList())->child(0)->actionInterface()->doAction("Automatically add ungrouped windows");
        QCoreApplication::processEvents();
    };
    switchRow();
    EXPECT_TRUE(manager->groups().front()->automaticMembership.isEnabled) << "a rule of the person's own switches at once";
    EXPECT_EQ(manager->groups().front()->windows.size(), 3u);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(groupList())->child(0)->state().checked);
    switchRow();
    EXPECT_FALSE(manager->groups().front()->automaticMembership.isEnabled);
}

TEST_F(SettingsWindowTest, TheSidebarShowsEachFeatureWithItsHeader) {
    open();
    EXPECT_NE(named(*window, "Group management"), nullptr) << "the Group feature comes first";
    struct Case {
        QString feature, header;
        QString shownControl;
    };
    // Each sidebar entry must show its header label and one of its own controls.
    for (const auto& c : {Case{"General", "Configure preferences shared by window groups and Alt+Tab.", "Window closing"},
                          Case{"Alt+Tab", "Configure the appearance of the Alt+Tab window switcher.", "Frequent applications"},
                          Case{"Group", "Create and manage window groups across apps.", "Search windows"}}) {
        named<QAbstractButton>(*window, c.feature)->click();
        bool headerShown = false;
        for (auto* label : window->findChildren<QLabel*>()) headerShown |= label->isVisible() && label->text() == c.header;
        EXPECT_TRUE(headerShown) << c.feature.toStdString();
        ASSERT_NE(named(*window, c.shownControl), nullptr) << c.shownControl.toStdString();
        EXPECT_TRUE(named(*window, c.shownControl)->isVisible()) << c.feature.toStdString();
    }
}

TEST_F(SettingsWindowTest, AShortcutButtonRecordsAndShowsTheNewShortcut) {
    open();
    // Each shortcut button shows its key combination as its text and its action as its accessible
    // description.
    named<QAbstractButton>(*window, "Shortcuts")->click();
    auto* nextTab = named<QPushButton>(*window, "Ctrl+Alt+Right");
    ASSERT_NE(nextTab, nullptr);
    ASSERT_TRUE(nextTab->isVisible());
    EXPECT_EQ(nextTab->accessibleDescription(), "Next tab");
    int buttons = 0;
    // Shortcut buttons are counted by their shared minimum width of 92.
    for (auto* b : window->findChildren<QPushButton*>()) buttons += b->minimumWidth() == 92;
    EXPECT_EQ(buttons, 16) << "the add-to-group shortcut and fifteen group actions";

    // Clicking starts recording on this button only; the others keep their text.
    nextTab->click();
    EXPECT_EQ(nextTab->text(), "Press shortcut…");
    EXPECT_NE(named<QPushButton>(*window, "Ctrl+Alt+Left"), nullptr) << "the others keep their shortcuts";
    // The recorded combination takes the modifiers held on the desktop when the key is pressed;
    // runPending lets the recorder see the new flags first and the release afterwards.
    desktop.setModifierFlags(ModifierFlag::super | ModifierFlag::shift);
    clock.runPending();
    desktop.pressKey(40);
    desktop.setModifierFlags(0);
    clock.runPending();
    EXPECT_EQ(nextTab->text(), "Shift+Super+K");
    EXPECT_EQ(manager->status(), "Shortcut saved");
}

TEST_F(SettingsWindowTest, TheSwitcherControlsChangeStyleSizesAndApplicationsRow) {
    // The stored scale 1.125 is 112.5 percent, shown as 113%.
    settings.setValue("windowPreviewThumbnailScale", 1.125);
    open();
    named<QAbstractButton>(*window, "Alt+Tab")->click();
    auto* thumbnail = named<QSlider>(*window, "Thumbnail size");
    auto* icon = named<QSlider>(*window, "App icon size");
    ASSERT_TRUE(thumbnail && icon);
    auto percent = [](QSlider* slider) { return slider->accessibleDescription(); };
    EXPECT_EQ(percent(thumbnail), "113%") << "halves round away from zero";
    // Moving the icon slider sets the icon scale and writes it to settings straight away.
    icon->setValue(15);
    EXPECT_EQ(percent(icon), "75%");
    EXPECT_DOUBLE_EQ(manager->windowPreviewSizing().iconScale(), 0.75);
    EXPECT_DOUBLE_EQ(manager->windowPreviewSizing().thumbnailScale(), 1.125) << "the other scale is left alone";
    EXPECT_EQ(settings.value("windowPreviewIconScale"), nlohmann::json(0.75)) << "saved at once";
    // Reset puts both sliders back to 100%.
    button("Reset preview sizes")->click();
    EXPECT_EQ(percent(thumbnail), "100%");
    EXPECT_EQ(percent(icon), "100%");
    // A vertical wheel notch of 120, sent straight to the slider, must not change it.
    QWheelEvent wheel(QPointF(5, 5), thumbnail->mapToGlobal(QPointF(5, 5)), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(thumbnail, &wheel);
    EXPECT_EQ(percent(thumbnail), "100%") << "scrolling the page over a slider leaves it alone";

    const QString note = "Thumbnails require Screen & System Audio Recording access. App icons appear when access is unavailable.";
    auto noteShown = [&] {
        for (auto* label : window->findChildren<QLabel*>())
            if (label->text() == QString::fromStdString(L10n::text(note.toStdString()))) return label->isVisible();
        return false;
    };
    EXPECT_TRUE(noteShown());
    // Switching the preview style to titles hides the note about window images.
    named<QAbstractButton>(*window, QString::fromStdString(WindowPreviewStyleInfo::displayName(WindowPreviewStyle::titles)))->click();
    EXPECT_EQ(manager->windowPreviewStyle(), WindowPreviewStyle::titles);
    EXPECT_FALSE(noteShown()) << "only thumbnails need window images";

    auto* favorites = named<QPushButton>(*window, "Add app + directory…");
    ASSERT_TRUE(favorites && favorites->isVisible());
    named<QCheckBox>(*window, "Show frequent applications below previews")->click();
    EXPECT_FALSE(manager->previewApplicationSettings().isEnabled);
    EXPECT_FALSE(favorites->isVisible()) << "the source, the list and the favourites go with the switch";

    named<QCheckBox>(*window, "Show frequent applications below previews")->click();
    // With the manual source chosen, pinned ids are listed with one Remove button each.
    named<QAbstractButton>(*window, "Manually selected")->click();
    // The duplicate Notes id is dropped and the first-seen order kept, so two pinned ids remain
    // and two Remove buttons appear; removing the first drops Notes.
    manager->addPreviewApplications({"org.example.Notes", "org.example.Mail", "org.example.Notes"});
    EXPECT_EQ(manager->previewApplicationSettings().pinnedIDs, (std::vector<std::string>{"org.example.Notes", "org.example.Mail"}));
    QCoreApplication::processEvents();
    auto removes = allNamed<QToolButton>(*window, "Remove application");
    ASSERT_EQ(removes.size(), 2);
    removes.front()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->previewApplicationSettings().pinnedIDs, (std::vector<std::string>{"org.example.Mail"}));
}

TEST_F(SettingsWindowTest, TheGeneralControlsSetClosingOrderAndPriority) {
    openWindow("Notes", "Groceries");
    openWindow("Terminal", "shell");
    openWindow("Mail", "inbox");
    // The desktop reports _NET_MOVERESIZE_WINDOW in its support data, and the General page must
    // name it in a visible label.
    desktop.setDesktopSupport({"Openbox", {"_NET_MOVERESIZE_WINDOW"}, false});
    open();
    named<QAbstractButton>(*window, "General")->click();

    auto* confirm = named<QCheckBox>(*window, "Confirm before closing group windows");
    ASSERT_TRUE(confirm && confirm->isChecked());
    // Unticking writes the new value to the manager and to settings at once.
    confirm->click();
    EXPECT_FALSE(manager->groupWindowCloseSettings().requiresConfirmation);
    EXPECT_EQ(settings.value("confirmBeforeClosingGroupWindow"), nlohmann::json(false));

    bool missingShown = false;
    for (auto* label : window->findChildren<QLabel*>())
        missingShown |= label->isVisible() && label->text().contains("_NET_MOVERESIZE_WINDOW");
    EXPECT_TRUE(missingShown) << "what the window manager does not offer is named";

    auto* order = named<QComboBox>(*window, "Sort windows by");
    ASSERT_NE(order, nullptr);
    auto* priorities = named<QListWidget>(*window, "App priority");
    ASSERT_NE(priorities, nullptr);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the
    // signal is emitted by hand to reach the handler.
    order->setCurrentIndex(1);
    emit order->activated(1);
    ASSERT_EQ(manager->windowOrderMode(), WindowOrderMode::applicationPriority);
    ASSERT_TRUE(priorities->isVisible());
    ASSERT_EQ(priorities->count(), 3);
    // The list is sized to its rows: three rows of 36 pixels plus both frames, e.g. 108 plus twice
    // the frame width.
    EXPECT_EQ(priorities->height(), 3 * 36 + 2 * priorities->frameWidth());
    const auto first = manager->priorityApplications().front();
    priorities->setCurrentRow(0);
    // Move down swaps the current application with the next one and keeps it current.
    button("Move down")->click();
    EXPECT_EQ(manager->priorityApplications()[1], first);
    EXPECT_EQ(priorities->currentRow(), 1) << "the moved application stays current, so the key can move it on";

    // Index 2 is the recent order, which hides the priority list.
    order->setCurrentIndex(2);
    emit order->activated(2);
    EXPECT_EQ(manager->windowOrderMode(), WindowOrderMode::recent);
    EXPECT_FALSE(priorities->isVisible()) << "the list belongs to the priority order";
}

TEST(WindowListFilter, MatchesApplicationNameSpaceTitleIgnoringCase) {
    // Builds a bare window whose id is the app name followed by the title, so expected results
    // read as, e.g., NotesGroceries.
    auto window = [](std::string appName, std::string title) {
        auto w = std::make_shared<AccessibilityWindow>();
        w->id = appName + title;
        w->appName = std::move(appName);
        w->title = std::move(title);
        return w;
    };
    const std::vector<WindowRef> windows{window("Notes", "Groceries"), window("Terminal", "notes.txt"),
                                         window("Éditeur", "Straße")};
    struct Case {
        QString search;
        std::vector<std::string> expected;
    };
    // The search matches, ignoring case, as a substring of the application name, a space and the
    // title. "notes groc" hits "Notes Groceries" and "l n" spans "Terminal notes.txt". "notesgroc"
    // misses for want of the space, and "groceries " misses because nothing follows the title. An
    // empty search keeps every window.
    for (const auto& c : std::vector<Case>{
             {"", {"NotesGroceries", "Terminalnotes.txt", "ÉditeurStraße"}},
             {"notes groc", {"NotesGroceries"}},
             {"notesgroc", {}},
             {"NOTES", {"NotesGroceries", "Terminalnotes.txt"}},
             {"l n", {"Terminalnotes.txt"}},
             {"éditeur str", {"ÉditeurStraße"}},
             {"groceries ", {}},
         }) {
        std::vector<std::string> ids;
        for (const auto& w : filteredWindows(windows, c.search)) ids.push_back(w->id);
        EXPECT_EQ(ids, c.expected) << c.search.toStdString();
    }
}

TEST_F(SettingsWindowTest, SearchFieldShowsOnlyMatchingRows) {
    openWindow("Notes", "Groceries");
    openWindow("Terminal", "shell");
    open();
    // Typing filters the rows by the same rule, and a search matching nothing shows the No windows
    // label.
    named<QLineEdit>(*window, "Search windows")->setText("notes groc");
    EXPECT_TRUE(row("Groceries").isValid());
    EXPECT_FALSE(row("shell").isValid());
    named<QLineEdit>(*window, "Search windows")->setText("nothing like it");
    EXPECT_NE(named(*window, "No windows"), nullptr);
    EXPECT_TRUE(named(*window, "No windows")->isVisible());
}

TEST_F(SettingsWindowTest, ATitleChangeUpdatesItsRowInPlaceAndSpaceUnticksTheFocusedRow) {
    openWindow("Browser", "news");
    auto notes = openWindow("Notes", "Groceries");
    openWindow("Terminal", "shell");
    open();
    click("news");
    windowList()->setFocus();
    // Counts model resets, so a title change must update its row without relisting.
    QSignalSpy relisted(windowList()->model(), &QAbstractItemModel::modelReset);
    desktop.userSetTitle(notes, "Shopping");
    manager->refresh();
    settle();
    EXPECT_FALSE(row("Groceries").isValid());
    EXPECT_TRUE(row("Shopping").isValid());
    EXPECT_EQ(relisted.count(), 0) << "the row changed where it is";
    EXPECT_TRUE(isChecked(row("news")));
    EXPECT_EQ(windowList()->currentIndex(), row("news")) << "the focused row stays focused";

    // Space toggles the focused row's tick, here taking news off so that the count returns to 0.
    QTest::keyClick(windowList(), Qt::Key_Space);
    EXPECT_FALSE(isChecked(row("news")));
    EXPECT_NE(button("Create tab group (0)"), nullptr);
}

TEST_F(SettingsWindowTest, RowsShowTheThemeIconElseTheWindowsOwnPixelsElseAGenericOne) {
    // Builds a throwaway icon theme with a red Notes icon, plus a green icon file and an
    // unreadable file beside it, for the rows to draw from.
    QTemporaryDir icons;
    const QString theme = icons.path() + "/velmora-test";
    QDir().mkpath(theme + "/32x32/apps");
    QFile index(theme + "/index.theme");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Velmora test\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\n");
    index.close();
    auto solid = [](QColor color) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    };
    ASSERT_TRUE(solid(Qt::red).save(theme + "/32x32/apps/org.example.Notes.png"));
    ASSERT_TRUE(solid(Qt::green).save(icons.path() + "/own.png"));
    QFile broken(icons.path() + "/broken.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const Image bluePixels{32, 32, std::vector<std::uint32_t>(32 * 32, 0xFF0000FF)};

    struct Case {
        std::string title;
        std::optional<std::string> iconName;
        bool hasPixels;
        std::optional<QColor> shown;  // nullopt: the generic icon
    };
    // The expected colours show the fallback order: a theme icon, else an icon file, else the
    // application's own pixels drawn blue; an application without pixels gets the generic icon,
    // whose colour is not checked.
    const std::vector<Case> cases{
        {"themed", "org.example.Notes", true, QColor(Qt::red)},
        {"file", (icons.path() + "/own.png").toStdString(), true, QColor(Qt::green)},
        {"unknown name", "org.example.Missing", true, QColor(Qt::blue)},
        {"missing file", (icons.path() + "/gone.png").toStdString(), true, QColor(Qt::blue)},
        {"unreadable file", (icons.path() + "/broken.png").toStdString(), true, QColor(Qt::blue)},
        {"pixels only", std::nullopt, true, QColor(Qt::blue)},
        {"nothing", std::nullopt, false, std::nullopt},
    };
    // Each case gets its own application, named after the title, with or without pixels and an
    // icon name.
    for (const auto& c : cases) {
        auto pid = desktop.addApplication({.bundleIdentifier = "org.example." + c.title,
                                           .name = c.title,
                                           .icon = c.hasPixels ? std::optional(bluePixels) : std::nullopt,
                                           .iconName = c.iconName});
        desktop.openWindow({.pid = pid, .title = c.title});
    }
    // The theme search path and name are saved here and put back after the loop.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({icons.path()});
    QIcon::setThemeName("velmora-test");
    open();
    for (const auto& c : cases) {
        const auto shown = row(QString::fromStdString(c.title));
        ASSERT_TRUE(shown.isValid()) << c.title;
        // Every row has some icon, the generic one included.
        EXPECT_FALSE(shown.data(Qt::DecorationRole).value<QIcon>().isNull()) << c.title;
        if (!c.shown) continue;
        windowList()->scrollTo(shown);
        // The grabbed image is in device pixels, so the icon centre is scaled by the device pixel
        // ratio before its colour is read.
        const QImage drawn = windowList()->viewport()->grab().toImage();
        const QPoint middle = WindowRowDelegate::iconRect(windowList()->visualRect(shown)).center();
        EXPECT_EQ(drawn.pixelColor(middle * drawn.devicePixelRatio()), *c.shown) << c.title;
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

}  // namespace
