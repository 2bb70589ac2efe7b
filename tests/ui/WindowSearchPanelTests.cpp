// The quick window search offscreen, its controller and panel together: typing narrows the list
// by title, application and (when ticked) group name; Up and Down wrap; Return shows the selected
// window; Escape closes the panel and lets go of the keyboard; text from an input method counts.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/WindowSearchController.h"
#include "core/L10n.h"
#include "sim/SimulatedDesktop.h"
#include "sim/VirtualScheduler.h"
#include "ui/WindowSearchPanel.h"

using namespace corvane;

namespace {

// Each test gets a fresh simulated desktop, panel and controller. The members are declared in the
// order they depend on each other: `search` is built from `desktop`, `settings` and `&panel`, so
// all three must come before it, and it is destroyed before them.
class SearchPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // English is set so the expected texts such as "3 windows" and "Search title or app"
        // match.
        L10n::setLanguage("en");
        // Every action the controller reports is appended to `actions` as a pair of window id and
        // action, so tests can check what Return, a menu entry or a shortcut asked for.
        search.setCallbacks({.onAction = [this](const std::string& id, const WindowSearchAction& a) { actions.emplace_back(id, a); }});
    }
    // Cancels any search still showing, so a test that stops before closing the panel does not
    // leave it open for the next one.
    void TearDown() override { search.cancel(); }

    // Only the id, application name and title are set; every other field keeps its default.
    static WindowRef window(const std::string& id, const std::string& app, const std::string& title) {
        auto w = std::make_shared<AccessibilityWindow>();
        w->id = id;
        w->appName = app;
        w->title = title;
        return w;
    }
    // Windows 1 and 3 are in "Work", whose id is new on each call, and window 2 is in no group.
    // "Other" is named but has no members, so it is a group the join menu can offer to any window.
    void open() {
        const Uuid work = Uuid::random();
        search.show({{window("1", "Terminal", "build — make"), work},
                     {window("2", "Editor", "Café notes")},
                     {window("3", "Files", "Downloads"), work}},
                    {{work, "Work"}, {other, "Other"}});
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        // Each row's text is the title and a second line joined by a newline.
        for (int i = 0; i < panel.list()->count(); ++i) out.push_back(panel.list()->item(i)->text().toStdString());
        return out;
    }
    // `keyClicks` sends one key event per character to the field, so filtering runs as it does for
    // typing.
    void type(const char* text) { QTest::keyClicks(panel.field(), QString::fromUtf8(text)); }
    void press(Qt::Key key) { QTest::keyClick(panel.field(), key); }

    VirtualScheduler clock;
    SimulatedDesktop desktop{clock};
    MemorySettingsStore settings;
    WindowSearchPanel panel;
    WindowSearchController search{desktop.platform(settings), &panel};
    Uuid other = Uuid::random();
    std::vector<std::pair<std::string, WindowSearchAction>> actions;
};

TEST_F(SearchPanel, TypingNarrowsTheListAndTheKeysSteerIt) {
    open();
    ASSERT_TRUE(panel.window()->isVisible());
    // While the panel is open, the field holds the keyboard grab.
    EXPECT_EQ(QWidget::keyboardGrabber(), panel.field());
    // Rows come in the order given to `show`. A grouped window's row reads "title\napp · group";
    // an ungrouped one reads "title\napp".
    EXPECT_EQ(rows(), (std::vector<std::string>{"build — make\nTerminal · Work", "Café notes\nEditor", "Downloads\nFiles · Work"}));
    EXPECT_EQ(panel.count()->text(), "3 windows");
    EXPECT_EQ(panel.list()->currentRow(), 0);
    EXPECT_EQ(panel.field()->accessibleName(), "Search title or app");
    EXPECT_EQ(panel.list()->accessibleName(), "Matching windows");

    // "cafe" finds "Café notes", so matching ignores both case and the accent.
    type("cafe");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Café notes\nEditor"}));
    // "cafex" matches nothing. The count says so, the buttons are disabled, and Return reports no
    // action.
    type("x");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(panel.count()->text(), "No matching windows");
    EXPECT_FALSE(panel.showButton()->isEnabled());
    EXPECT_FALSE(panel.joinButton()->isEnabled());
    press(Qt::Key_Return);
    EXPECT_TRUE(actions.empty());

    panel.field()->clear();
    // `clear()` emits `textChanged` but not `textEdited`, so the signal is emitted by hand with
    // empty text to refilter before typing again.
    panel.field()->textEdited({});
    type("work");
    EXPECT_TRUE(rows().empty()) << "group names only when ticked";
    // Ticking the box refilters at once, and "work" then matches windows 1 and 3.
    panel.includeGroupNames()->setChecked(true);
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(panel.field()->placeholderText(), "Search title, app, or group");
    EXPECT_TRUE(panel.detachButton()->isEnabled());
    // The group it is in is not offered again.
    ASSERT_EQ(panel.joinButton()->menu()->actions().size(), 1);
    EXPECT_EQ(panel.joinButton()->menu()->actions().front()->text(), "Other");

    // The current row is window 1. Up from row 0 goes to row 1, the last of the two rows.
    press(Qt::Key_Up);
    EXPECT_EQ(panel.list()->currentRow(), 1) << "up from the first wraps to the last";
    press(Qt::Key_Down);
    EXPECT_EQ(panel.list()->currentRow(), 0);
    // Down moves to row 1, which is window 3, and Return activates it. That closes the panel and
    // releases the grab.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.front().first, "3");
    EXPECT_EQ(actions.front().second.kind, WindowSearchAction::Kind::activate);
    EXPECT_FALSE(panel.window()->isVisible());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

// The field keeps the keyboard: Alt and a control's underlined letter reach the other controls.
TEST_F(SearchPanel, AltAndAControlsLetterPressIt) {
    open();
    EXPECT_EQ(panel.includeGroupNames()->text(), "&Include group names");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(panel.detachButton())->text(QAccessible::Name), "Remove from Tab Group")
        << "assistive technology reads the name without its mark";
    QTest::keyClick(panel.field(), Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(panel.includeGroupNames()->isChecked());
    EXPECT_EQ(panel.field()->text(), "") << "the letter is not typed";

    // The menu steered by the keys the field holds.
    QTest::keyClick(panel.field(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(panel.joinButton()->menu()->isVisible());
    // Escape goes to the field while the join menu is open.
    press(Qt::Key_Escape);
    EXPECT_FALSE(panel.joinButton()->menu()->isVisible());
    EXPECT_TRUE(panel.window()->isVisible()) << "Escape closed the menu only";
    // Down selects the menu's only entry, "Other", and Return joins window 1 to it.
    QTest::keyClick(panel.field(), Qt::Key_A, Qt::AltModifier);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.front(), (std::pair<std::string, WindowSearchAction>{"1", {WindowSearchAction::Kind::join, other}}));

    // Reopening resets the selection to window 1, and Alt+R detaches it straight away.
    open();
    QTest::keyClick(panel.field(), Qt::Key_R, Qt::AltModifier);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions.back().first, "1");
    EXPECT_EQ(actions.back().second.kind, WindowSearchAction::Kind::detach);
}

TEST_F(SearchPanel, EscapeClosesAndInputMethodTextFilters) {
    open();
    // A commit string is the text an input method hands over when composition ends. The test
    // expects it to filter just as typed text does.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("notes"));
    QCoreApplication::sendEvent(panel.field(), &commit);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Café notes\nEditor"}));
    // Window 2 is in no group, so the menu offers both groups; the entry at index 1 is triggered
    // directly and must be "Other".
    panel.joinButton()->menu()->actions().at(1)->trigger();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.front().second, (WindowSearchAction{WindowSearchAction::Kind::join, other}));

    // Opening after an action clears the field and unticks the box.
    open();
    EXPECT_EQ(panel.field()->text(), "") << "every opening starts afresh";
    EXPECT_FALSE(panel.includeGroupNames()->isChecked());
    press(Qt::Key_Escape);
    EXPECT_FALSE(search.isVisible());
    EXPECT_FALSE(panel.window()->isVisible());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    // Escape closes the panel without reporting an action, so only the earlier join is recorded.
    EXPECT_EQ(actions.size(), 1u);
}

}  // namespace
