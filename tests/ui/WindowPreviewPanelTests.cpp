// The switcher panel offscreen: the grid of cards in all three styles at several sizes and
// scales, what a card draws, its controls and click, and the search field fed by the keys
// Velmora holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <set>

#include "core/KeyCode.h"
#include "core/L10n.h"
#include "core/WindowPreviewGridLayout.h"
#include "ui/WindowPreviewCard.h"
#include "ui/WindowPreviewControls.h"
#include "ui/WindowPreviewPanel.h"
#include "ui/WindowPreviewSearchField.h"
#include "ui/WindowPreviewView.h"

using namespace corvane;

namespace {

// QImage::pixel returns the same 0xAARRGGBB layout, so opaque red can be compared directly.
constexpr std::uint32_t red = 0xFFFF0000;

std::shared_ptr<const Image> solid(int w, int h, std::uint32_t argb) {
    auto image = std::make_shared<Image>();
    image->width = w;
    image->height = h;
    // The product is taken in size_t so large images cannot overflow int. Pixels are stored row by
    // row, all the same colour.
    image->argb.assign(std::size_t(w) * std::size_t(h), argb);
    return image;
}

class PreviewPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // English is set so the "No matching windows" text checked later matches.
        L10n::setLanguage("en");
        // The callbacks only record what they receive; each test then checks those records.
        panel.setActions({
            .onCardClicked = [this](int index) { clicked.push_back(index); },
            .onControl = [this](const std::string& id, WindowPreviewControlAction a) { controls.emplace_back(id, a); },
            .onQueryEdited = [this](const std::string& q) { queries.push_back(q); },
        });
    }
    void TearDown() override { panel.hide(); }

    // A model with `count` windows laid out for `area` as the controller lays them out.
    WindowPreviewModel model(int count, WindowPreviewStyle style, WindowPreviewSizing sizing, Size area, Rect& frame) {
        WindowPreviewModel m;
        std::vector<WindowPreviewItem> items;
        for (int i = 0; i < count; ++i)
            items.push_back({.id = "w" + std::to_string(i), .appName = "App", .title = "Window " + std::to_string(i)});
        m.setAllItems(std::move(items));
        m.filterItems();
        m.style = style;
        m.sizing = sizing;
        // The second card is selected when there are at least two, so selection is not simply the
        // first card.
        m.selectedIndex = count > 1 ? 1 : 0;
        const auto layout = WindowPreviewGridLayout::calculate(count, area.width, area.height, style, sizing);
        m.columnCount = layout.columnCount;
        // A scroll bar is needed when fewer rows fit than there are.
        m.showsVerticalScroll = layout.visibleRowCount < layout.rowCount;
        // The search row above the cards, the hint below them, room for a scroll bar beside them.
        frame = Rect(40, 30, layout.panelWidth + (m.showsVerticalScroll ? 10 : 0), 40 + layout.panelHeight + 28);
        return m;
    }
    std::vector<WindowPreviewCard*> cards() const { return panel.view()->cards(); }
    // As the pointer does it: through the window, to whichever widget is under the point.
    static void moveTo(QWidget* w, QPoint at) { QTest::mouseMove(w->window()->windowHandle(), w->mapTo(w->window(), at)); }
    static void clickAt(QWidget* w, QPoint at) {
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), at));
    }

    WindowPreviewPanel panel;
    std::vector<int> clicked;
    std::vector<std::pair<std::string, WindowPreviewControlAction>> controls;
    std::vector<std::string> queries;
};

TEST_F(PreviewPanel, CardsFillTheGridInEveryStyleAndSize) {
    struct Case { WindowPreviewStyle style; int count; WindowPreviewSizing sizing; Size area; };
    for (const auto& c : std::vector<Case>{
             {WindowPreviewStyle::thumbnails, 1, {}, {1840, 972}},
             {WindowPreviewStyle::thumbnails, 10, {}, {1000, 700}},
             {WindowPreviewStyle::thumbnails, 7, {1.5, 1.5}, {1840, 972}},
             {WindowPreviewStyle::icons, 12, {}, {1360, 716}},
             {WindowPreviewStyle::icons, 30, {1, 0.75}, {800, 400}},
             {WindowPreviewStyle::titles, 5, {}, {1840, 972}},
             {WindowPreviewStyle::titles, 40, {1, 1.5}, {600, 500}},
         }) {
        Rect frame;
        const auto m = model(c.count, c.style, c.sizing, c.area, frame);
        panel.show(m, frame);
        QApplication::processEvents();
        auto* window = panel.window();
        ASSERT_TRUE(window && window->isVisible());
        EXPECT_EQ(window->geometry(), QRect(40, 30, int(frame.width()), int(frame.height())));
        ASSERT_EQ(int(cards().size()), c.count);
        // The expected size is the style's card size under this sizing, rounded to whole pixels.
        const QSize cardSize(int(std::lround(c.sizing.cardWidth(c.style))), int(std::lround(c.sizing.cardHeight(c.style))));
        std::set<int> columns;
        for (int i = 0; i < c.count; ++i) {
            auto* card = cards()[std::size_t(i)];
            EXPECT_EQ(card->size(), cardSize);
            columns.insert(card->x());
            // Only cards that are not first in their row are compared with their left neighbour.
            if (i % m.columnCount != 0) {
                auto* left = cards()[std::size_t(i - 1)];
                EXPECT_EQ(card->y(), left->y()) << "a row shares its top";
                // Neighbours are exactly one card width plus the style's spacing apart.
                EXPECT_EQ(card->x() - left->x(), cardSize.width() + int(WindowPreviewStyleInfo::spacing(c.style)));
            }
        }
        EXPECT_EQ(int(columns.size()), m.columnCount) << int(c.style) << " with " << c.count;
        if (!m.showsVerticalScroll) {
            // The bottom of the last card must stay at least 20 px above the window's bottom edge.
            EXPECT_LE(cards().back()->mapTo(window, QPoint(0, cardSize.height())).y(), window->height() - 20)
                << "every row fits above the hint";
        }
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(cards()[std::size_t(i)]->isSelected(), i == m.selectedIndex);
        EXPECT_FALSE(window->grab().isNull());
    }
}

TEST_F(PreviewPanel, AThumbnailCardShowsTheWindowImageElseTheIcon) {
    Rect frame;
    auto m = model(2, WindowPreviewStyle::thumbnails, {}, {1000, 700}, frame);
    auto items = m.allItems();
    // Only the first item gets a thumbnail; the second has to fall back to its icon.
    items[0].thumbnail = solid(320, 200, red);
    m.setAllItems(items);
    m.filterItems();
    panel.show(m, frame);
    QApplication::processEvents();
    auto countRed = [](QWidget* w) {
        const QImage image = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == red;
        return n;
    };
    // More than 20,000 red pixels means the image covers a large area rather than a small icon.
    EXPECT_GT(countRed(cards()[0]), 200 * 100) << "the image fills the image area";
    EXPECT_EQ(countRed(cards()[1]), 0);
}

TEST_F(PreviewPanel, ControlsShowOverTheCardWithoutCoveringItsTitleAndClicksReportTheCard) {
    Rect frame;
    panel.show(model(3, WindowPreviewStyle::thumbnails, {}, {1000, 700}, frame), frame);
    QApplication::processEvents();
    auto* card = cards()[2];
    EXPECT_FALSE(card->showsControls());
    // The point (150, 120) is in the middle of the card, away from its corners.
    moveTo(card, QPoint(150, 120));
    EXPECT_TRUE(card->showsControls()) << "anywhere on the card, not only in a corner";
    const QRect buttons = card->findChild<WindowPreviewControls*>()->geometry();
    // The buttons start at least 32 px down, clear of the title row.
    EXPECT_GE(buttons.top(), 32) << "below the title";
    clickAt(card, buttons.topLeft() + QPoint(11, 11));  // the first button: close
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0], std::pair(std::string("w2"), WindowPreviewControlAction::closeWindow));
    // The second button sits 22 px to the right of the first.
    clickAt(card, buttons.topLeft() + QPoint(11 + 22, 11));
    EXPECT_EQ(controls.back().second, WindowPreviewControlAction::minimizeWindow);
    EXPECT_TRUE(clicked.empty()) << "a control is not a click on the card";
    clickAt(card, QPoint(150, 120));
    EXPECT_EQ(clicked, (std::vector<int>{2}));
}

TEST_F(PreviewPanel, ACardsMenuOpensWithoutALoopOfItsOwnAndGoesWithThePanel) {
    Rect frame;
    panel.show(model(3, WindowPreviewStyle::icons, {}, {1000, 700}, frame), frame);
    QApplication::processEvents();
    auto* card = cards()[1];
    // The request is sent synchronously, as a right click would deliver it.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 10), card->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(card, &request);  // returns at once: nothing runs on the card's stack
    // QPointer becomes null when the menu is deleted, which the end of the test relies on.
    QPointer<QMenu> menu = card->findChild<QMenu*>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    panel.hide();  // Alt let go, Escape, a click outside
    // Deletions scheduled with deleteLater only happen when the deferred-delete events are
    // delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull()) << "the menu went with its card";
}

TEST_F(PreviewPanel, TheSearchFieldTakesTheKeysItIsGiven) {
    Rect frame;
    auto m = model(3, WindowPreviewStyle::icons, {}, {1000, 700}, frame);
    panel.show(m, frame);
    QApplication::processEvents();
    auto& field = panel.view()->searchField();
    // The field stays hidden until the model says a search is in progress.
    EXPECT_FALSE(field.isVisible());
    m.isSearching = true;
    panel.update(m);
    QApplication::processEvents();
    EXPECT_TRUE(field.isVisible());

    // Traced: "a" with Alt held is still typed, then "Ü" gives "aÜ". The left arrow moves the
    // cursor between them, and "b" inserts there, giving "abÜ". Backspace removes that b, leaving
    // "aÜ".
    panel.typeInSearchField({0, ModifierFlag::alt, "a"});
    panel.typeInSearchField({KeyCode::unknown, ModifierFlag::shift, "Ü"});
    panel.typeInSearchField({KeyCode::leftArrow, 0, ""});
    panel.typeInSearchField({11, 0, "b"});
    EXPECT_EQ(field.text(), "abÜ");
    panel.typeInSearchField({51 /* Backspace */, 0, ""});
    EXPECT_EQ(field.text(), "aÜ");
    // Only text changes are reported, so the arrow key adds no query.
    EXPECT_EQ(queries, (std::vector<std::string>{"a", "aÜ", "abÜ", "aÜ"}));

    // "zzz" matches no window title, so the filtered model has no cards.
    m.setQuery("zzz");
    panel.update(m);
    QApplication::processEvents();
    EXPECT_EQ(field.text(), "zzz");
    EXPECT_EQ(queries.back(), "aÜ") << "the model's text is shown, not reported back";
    EXPECT_TRUE(cards().empty());
    bool noMatches = false;
    for (auto* label : panel.window()->findChildren<QLabel*>())
        noMatches |= label->isVisible() && label->text() == "No matching windows";
    EXPECT_TRUE(noMatches);
}

}  // namespace
