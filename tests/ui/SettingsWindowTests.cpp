// The settings window over a manager on the simulated desktop: ticks, the create button, the
// group list, renaming, and the search rule of the window list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "UiTestSupport.h"
#include "app/WindowManager.h"
#include "app/persistence/ApplicationFolders.h"
#include "app/persistence/GroupPersistence.h"
#include "core/L10n.h"
#include "sim/SimulatedDesktop.h"
#include "sim/VirtualScheduler.h"
#include "ui/GroupRow.h"
#include "ui/RenameGroupDialog.h"
#include "ui/SettingsWindow.h"
#include "ui/WindowListFilter.h"
#include "ui/WindowRow.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsWindowTest() {
        L10n::setLanguage("en");
    }

    void open() {
        manager = std::make_unique<WindowManager>(desktop.platform(settings, folders));
        clock.runPending();
        window = std::make_unique<SettingsWindow>(*manager);
        window->show();
    }
    WindowElement openWindow(const std::string& appName, const std::string& title) {
        auto pid = desktop.addApplication({.bundleIdentifier = "org.example." + appName, .name = appName});
        return desktop.openWindow({.pid = pid, .title = title});
    }
    void createGroupOf(const QString& first, const QString& second) {
        row(first)->click();
        row(second)->click();
        button("Create tab group (2)")->click();
        settle();
    }
    bool isEditing() const { return button(QString("Cancel")) != nullptr && button("Cancel")->isVisible(); }
    WindowRow* row(const QString& title) const { return named<WindowRow>(*window, title); }
    QPushButton* button(const QString& label) const { return named<QPushButton>(*window, label); }
    GroupRow* groupRow(const QString& name) const { return named<GroupRow>(*window, name); }
    void settle() { clock.advance(Seconds(0.5)); }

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

    row("Groceries")->click();
    ASSERT_NE(button("Create tab group (1)"), nullptr);
    EXPECT_FALSE(button("Create tab group (1)")->isEnabled()) << "one window is not a group";
    EXPECT_TRUE(row("Groceries")->isChecked());
    row("shell")->click();
    ASSERT_NE(button("Create tab group (2)"), nullptr);
    ASSERT_TRUE(button("Create tab group (2)")->isEnabled());

    button("Create tab group (2)")->click();
    settle();
    ASSERT_EQ(manager->groups().size(), 1u);
    const QString name = "Notes + Terminal";
    ASSERT_NE(groupRow(name), nullptr);
    EXPECT_EQ(groupRow(name)->accessibleDescription(), "2 windows");
    EXPECT_NE(button("Create tab group (0)"), nullptr) << "creating clears the ticks";
    for (const char* title : {"Groceries", "shell"}) {
        EXPECT_FALSE(row(title)->isEnabled()) << title << " is locked while nothing is edited";
        EXPECT_EQ(row(title)->accessibleDescription(), "In " + name);
    }

    auto* trash = named<QAbstractButton>(*groupRow(name), "Delete group");
    ASSERT_NE(trash, nullptr);
    trash->click();
    EXPECT_TRUE(manager->groups().empty());
    EXPECT_NE(named(*window, "No window groups yet"), nullptr);
    EXPECT_TRUE(row("shell")->isEnabled());
}

TEST_F(SettingsWindowTest, RenamingToSpacesClearsTheCustomName) {
    openWindow("Notes", "Groceries");
    openWindow("Terminal", "shell");
    open();
    createGroupOf("Groceries", "shell");

    auto renameTo = [&](const QString& current, const QString& text) {
        ASSERT_NE(groupRow(current), nullptr) << current.toStdString();
        named<QPushButton>(*groupRow(current), "Rename group")->click();
        auto* dialog = window->findChild<RenameGroupDialog*>();
        ASSERT_NE(dialog, nullptr);
        named<QLineEdit>(*dialog, "Group name")->setText(text);
        named<QPushButton>(*dialog, "Save")->click();
        EXPECT_FALSE(dialog->isVisible());
    };
    renameTo("Notes + Terminal", "Work");
    EXPECT_EQ(manager->groups().front()->customName, "Work");
    ASSERT_NE(groupRow("Work"), nullptr);

    renameTo("Work", "   ");
    EXPECT_EQ(manager->groups().front()->customName, std::nullopt);
    EXPECT_NE(groupRow("Notes + Terminal"), nullptr) << "named after its applications again";
}

TEST_F(SettingsWindowTest, EditingTicksTheMembersSavesTheNewOnesAndRestoresTheEarlierTicks) {
    openWindow("Notes", "Groceries");
    openWindow("Terminal", "shell");
    openWindow("Mail", "inbox");
    openWindow("Browser", "news");
    open();
    createGroupOf("Groceries", "shell");
    row("inbox")->click();
    row("news")->click();

    named<QPushButton>(*groupRow("Notes + Terminal"), "Edit")->click();
    ASSERT_TRUE(isEditing());
    ASSERT_NE(button("Save group (2)"), nullptr);
    EXPECT_TRUE(row("Groceries")->isChecked());
    EXPECT_TRUE(row("Groceries")->isEnabled()) << "members of the edited group can be unticked";
    EXPECT_FALSE(row("inbox")->isChecked()) << "the user's own ticks wait until editing ends";

    row("inbox")->click();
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
    row("inbox")->click();
    row("news")->click();

    named<QPushButton>(*groupRow("Notes + Terminal"), "Edit")->click();
    desktop.userClose(mail);
    settle();
    button("Cancel")->click();
    EXPECT_FALSE(isEditing());
    EXPECT_NE(button("Create tab group (1)"), nullptr) << "restored ticks leave out the window that closed";
    EXPECT_TRUE(row("news")->isChecked());

    named<QPushButton>(*groupRow("Notes + Terminal"), "Edit")->click();
    ASSERT_TRUE(isEditing());
    named<QAbstractButton>(*groupRow("Notes + Terminal"), "Delete group")->click();
    EXPECT_FALSE(isEditing()) << "the edited group left the live groups";
    EXPECT_TRUE(row("news")->isChecked());
}

TEST_F(SettingsWindowTest, WithoutAWindowManagerThePermissionViewAsksAgain) {
    openWindow("Notes", "Groceries");
    desktop.setTrusted(false, false);
    open();
    EXPECT_EQ(row("Groceries"), nullptr);
    auto* check = button(QString::fromStdString(L10n::text("Open Accessibility Settings")));
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->isVisible());

    desktop.setTrusted(true, false);
    check->click();
    EXPECT_TRUE(manager->trusted());
    EXPECT_FALSE(check->isVisible());
    EXPECT_NE(row("Groceries"), nullptr);
}

TEST_F(SettingsWindowTest, SavedGroupWaitingForItsWindowsCanBeRenamedAndDeleted) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    folders.data = data.path().toStdString();
    const SavedWindowMember member{.windowNumber = 7, .bundleIdentifier = "org.example.Notes", .appName = "Notes", .title = "Groceries"};
    SavedCorvane saved;
    saved.id = Uuid::random();
    saved.name = "Notes";
    saved.members = {member, member};
    saved.width = 800;
    saved.height = 600;
    ASSERT_TRUE(GroupPersistence::save({saved}, *groupsFile(folders)));
    open();

    auto* placeholder = groupRow("Notes");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->accessibleDescription(), "Waiting for windows to reopen");
    EXPECT_FALSE(named<QPushButton>(*placeholder, "Edit")->isEnabled()) << "no windows to edit yet";

    named<QPushButton>(*placeholder, "Rename group")->click();
    auto* dialog = window->findChild<RenameGroupDialog*>();
    ASSERT_NE(dialog, nullptr);
    named<QLineEdit>(*dialog, "Group name")->setText("Shopping");
    named<QPushButton>(*dialog, "Save")->click();
    ASSERT_EQ(manager->savedGroups().size(), 1u);
    EXPECT_EQ(manager->savedGroups().front().customName, "Shopping");
    ASSERT_NE(groupRow("Shopping"), nullptr);

    named<QAbstractButton>(*groupRow("Shopping"), "Delete group")->click();
    EXPECT_TRUE(manager->savedGroups().empty()) << "a placeholder's trash deletes its saved record";
    EXPECT_NE(named(*window, "No window groups yet"), nullptr);
}

TEST(WindowListFilter, MatchesApplicationNameSpaceTitleIgnoringCase) {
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
    named<QLineEdit>(*window, "Search windows")->setText("notes groc");
    EXPECT_NE(row("Groceries"), nullptr);
    EXPECT_EQ(row("shell"), nullptr);
    named<QLineEdit>(*window, "Search windows")->setText("nothing like it");
    EXPECT_NE(named(*window, "No windows"), nullptr);
    EXPECT_TRUE(named(*window, "No windows")->isVisible());
}

TEST_F(SettingsWindowTest, RowsShowTheThemeIconElseTheWindowsOwnPixelsElseAGenericOne) {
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
    const std::vector<Case> cases{
        {"themed", "org.example.Notes", true, QColor(Qt::red)},
        {"file", (icons.path() + "/own.png").toStdString(), true, QColor(Qt::green)},
        {"unknown name", "org.example.Missing", true, QColor(Qt::blue)},
        {"missing file", (icons.path() + "/gone.png").toStdString(), true, QColor(Qt::blue)},
        {"unreadable file", (icons.path() + "/broken.png").toStdString(), true, QColor(Qt::blue)},
        {"pixels only", std::nullopt, true, QColor(Qt::blue)},
        {"nothing", std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto pid = desktop.addApplication({.bundleIdentifier = "org.example." + c.title,
                                           .name = c.title,
                                           .icon = c.hasPixels ? std::optional(bluePixels) : std::nullopt,
                                           .iconName = c.iconName});
        desktop.openWindow({.pid = pid, .title = c.title});
    }
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({icons.path()});
    QIcon::setThemeName("velmora-test");
    open();
    for (const auto& c : cases) {
        WindowRow* shown = row(QString::fromStdString(c.title));
        ASSERT_NE(shown, nullptr) << c.title;
        auto* icon = qobject_cast<QLabel*>(shown->layout()->itemAt(0)->widget());  // the row starts with it
        ASSERT_NE(icon, nullptr);
        const QImage picture = icon->pixmap().toImage();
        ASSERT_FALSE(picture.isNull()) << c.title;
        if (c.shown) {
            EXPECT_EQ(picture.pixelColor(picture.rect().center()), *c.shown) << c.title;
        }
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

}  // namespace
