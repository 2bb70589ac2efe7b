/*
 * Builds the switcher's content from top to bottom: a search row (a hint label or the field), a
 * scrolling grid of window cards, an optional row of application tiles and a one-line caption.
 * `render` receives each new model. It rebuilds cards only when window ids, style, sizing or
 * column count change; otherwise it updates changed cards in place so their open menus and
 * controls survive. Tiles likewise rebuild only when ids, names or icon scale change. Selection,
 * search visibility and caption text are reapplied on every render. User input leaves through
 * `actions_` callbacks, carrying indices or window ids.
 */
#include "WindowPreviewView.h"

#include <QGridLayout>
#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Symbols.h"
#include "UiText.h"
#include "WindowPreviewCard.h"
#include "WindowPreviewSearchField.h"

namespace corvane {

namespace {
constexpr int padding = int(WindowPreviewStyleInfo::padding);
constexpr int tileWidth = 86;
constexpr double tileIconSide = 40;
}

// Every widget is built once here. `render` afterwards only shows, hides, fills or rebuilds the
// card and tile contents.
WindowPreviewView::WindowPreviewView(const WindowPreviewDisplayActions& actions, QWidget* parent)
    : QWidget(parent), actions_(actions) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(0xF2, 0xF2, 0xF2));
    palette.setColor(QPalette::Text, QColor(0xF2, 0xF2, 0xF2));
    palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x22));
    palette.setColor(QPalette::PlaceholderText, QColor(0x9A, 0x9A, 0xA0));
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);

    search_ = new WindowPreviewSearchField(this);
    search_->setFixedHeight(24);
    searchHint_ = new QLabel(qtext(L10n::text("Alt+S to search")), this);
    searchHint_->setFixedHeight(24);
    searchHint_->setIndent(8);
    // A style sheet paints with its own colours, not the label's palette role: name the colour.
    searchHint_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; border: 1px solid rgba(255,255,255,28); border-radius: 6px; }")
            .arg(palette.color(QPalette::PlaceholderText).name()));
    // One of the two shows, in the same place.
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(padding, padding, padding, 0);
    searchRow->addWidget(searchHint_);
    searchRow->addWidget(search_);
    layout->addLayout(searchRow);
    // Each edit is forwarded as the query. `render`'s `setText` runs under a signal blocker, so
    // echoing the model's query never loops back here.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (actions_.onQueryEdited) actions_.onQueryEdited(text.toStdString());
    });

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    // The panel's own colours, and kept clear of the rounded corners by the rows above and below.
    scroll_->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 4px 2px 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,70); border-radius: 4px; min-height: 32px; }"
        "QScrollBar::handle:vertical:hover { background: rgba(255,255,255,120); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    grid_ = new QWidget;
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(padding, padding, padding, padding);
    gridLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidget(grid_);
    grid_->setAutoFillBackground(false);  // setWidget turned it on; the panel's own colour shows
    layout->addWidget(scroll_, 1);
    // The label shares cell (0,0) with the first card. `render` shows it only while searching
    // finds no items, when no cards exist.
    noMatches_ = new QLabel(qtext(L10n::text("No matching windows")), grid_);
    noMatches_->setForegroundRole(QPalette::PlaceholderText);
    gridLayout_->addWidget(noMatches_, 0, 0);

    applicationRow_ = new QScrollArea(this);
    applicationRow_->setFrameShape(QFrame::NoFrame);
    applicationRow_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applicationRow_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applicationRow_->setWidgetResizable(true);
    applicationRow_->viewport()->setAutoFillBackground(false);
    applicationRow_->setAccessibleName(qtext(L10n::text("Frequent applications")));
    tileStrip_ = new QWidget;
    // No pointer to this layout is kept; `renderApplications` fetches it back through
    // `tileStrip_->layout()` and casts it.
    new QHBoxLayout(tileStrip_);
    tileStrip_->layout()->setContentsMargins(padding, 4, padding, 4);
    applicationRow_->setWidget(tileStrip_);
    tileStrip_->setAutoFillBackground(false);
    // Hidden until `renderApplications` finds applications to show.
    applicationRow_->hide();
    // Above the row, a line of the panel's own: a style sheet on the row would cut its tiles off the
    // panel's colours.
    applicationDivider_ = new QFrame(this);
    applicationDivider_->setFrameShape(QFrame::HLine);
    applicationDivider_->setStyleSheet(QStringLiteral("QFrame { color: rgba(255,255,255,40); }"));
    applicationDivider_->hide();
    layout->addWidget(applicationDivider_);
    layout->addWidget(applicationRow_);

    hint_ = new QLabel(this);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setForegroundRole(QPalette::PlaceholderText);
    QFont caption = hint_->font();
    caption.setPixelSize(11);
    hint_->setFont(caption);
    hint_->setFixedHeight(20);
    layout->addWidget(hint_);
}

// Snapshots each item's id, texts and raw thumbnail pointer, so `render` can compare one model
// against the previous one.
std::vector<WindowPreviewView::Shown> WindowPreviewView::shown(const WindowPreviewModel& model) {
    std::vector<Shown> out;
    for (const auto& item : model.items())
        out.push_back({item.id, item.title, item.groupName, item.whereabouts, item.thumbnail.get()});
    return out;
}

void WindowPreviewView::rebuildCards(const WindowPreviewModel& model) {
    // `deleteLater` defers destruction to the event loop, so a card is not destroyed while one of
    // its own handlers may still be running.
    for (auto* card : cards_) card->deleteLater();
    cards_.clear();
    const double spacing = WindowPreviewStyleInfo::spacing(model.style);
    gridLayout_->setHorizontalSpacing(int(spacing));
    gridLayout_->setVerticalSpacing(int(spacing));
    // A column count of zero or less is clamped to 1, so the division below cannot be by zero.
    // Example: with 2 columns, index 4 lands at row 2, column 0.
    const int columns = std::max(model.columnCount, 1);
    const auto& items = model.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int index = int(i);
        auto* card = new WindowPreviewCard(
            items[i], model.style, model.sizing,
            {.onClick = [this, index] { if (actions_.onCardClicked) actions_.onCardClicked(index); },
             .onControl = [this, id = items[i].id](WindowPreviewControlAction a) { if (actions_.onControl) actions_.onControl(id, a); }},
            grid_);
        gridLayout_->addWidget(card, index / columns, index % columns);
        cards_.push_back(card);
    }
    // Records what this build came from; `render` compares the next model against these values.
    builtFrom_ = shown(model);
    builtStyle_ = model.style;
    builtSizing_ = model.sizing;
    builtColumns_ = columns;
}

bool WindowPreviewView::sameWindows(const std::vector<Shown>& now) const {
    // Only ids and their order matter, and the two-range form also requires equal lengths: [a, b]
    // against [a, b, c] differ.
    return std::equal(now.begin(), now.end(), builtFrom_.begin(), builtFrom_.end(),
                      [](const Shown& a, const Shown& b) { return a.id == b.id; });
}

void WindowPreviewView::renderApplications(const WindowPreviewModel& model) {
    const auto& applications = model.applications();
    std::vector<std::pair<std::string, std::string>> now;
    for (const auto& a : applications) now.emplace_back(a.id, a.name);
    // Tiles are rebuilt only when the id and name pairs or the icon scale differ; otherwise
    // existing tiles are just restyled.
    if (now != builtApplications_ || builtIconScale_ != model.sizing.iconScale()) {
        for (auto* tile : tiles_) tile->deleteLater();
        tiles_.clear();
        auto* row = static_cast<QHBoxLayout*>(tileStrip_->layout());
        while (row->count()) delete row->takeAt(0);
        // Example: an icon scale of 1.5 gives 60-pixel icons, and the row below becomes 60 + 36 =
        // 96 pixels high.
        const int iconSide = int(tileIconSide * model.sizing.iconScale());
        for (std::size_t i = 0; i < applications.size(); ++i) {
            const auto& a = applications[i];
            auto* tile = new QToolButton(tileStrip_);
            tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            tile->setAutoRaise(true);
            tile->setFixedWidth(tileWidth);
            tile->setIcon(Symbols::appIcon(a.iconName, a.icon));
            tile->setIconSize(QSize(iconSide, iconSide));
            const QString caption = qtext(a.directoryName.value_or(a.name));
            // The caption prefers the directory name and is elided to 78 pixels. The tooltip and
            // accessible name use the application's name.
            tile->setText(tile->fontMetrics().elidedText(caption, Qt::ElideRight, tileWidth - 8));
            tile->setToolTip(qtext(L10n::text("Open %@", a.name)));
            tile->setAccessibleName(qtext(a.name));
            tile->setFocusPolicy(Qt::NoFocus);
            connect(tile, &QToolButton::clicked, this, [this, index = int(i)] {
                if (actions_.onApplicationClicked) actions_.onApplicationClicked(index);
            });
            row->addWidget(tile);
            tiles_.push_back(tile);
        }
        row->addStretch(1);
        applicationRow_->setFixedHeight(int(tileIconSide * model.sizing.iconScale()) + 36);
        builtApplications_ = std::move(now);
        builtIconScale_ = model.sizing.iconScale();
    }
    applicationRow_->setVisible(!applications.empty());
    applicationDivider_->setVisible(!applications.empty());
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        // Style sheets are reapplied on every render. The unselected tile keeps a transparent
        // 3-pixel border, so selecting a tile does not change its size.
        const bool selected = model.selectedApplicationIndex == int(i);
        tiles_[i]->setStyleSheet(selected ? QStringLiteral("QToolButton { color: #F2F2F2; background: rgba(255,255,255,46); "
                                                           "border: 3px solid palette(highlight); border-radius: 10px; }")
                                          : QStringLiteral("QToolButton { color: #F2F2F2; border: 3px solid transparent; }"));
        // Scrolls the row so the selected tile is in view.
        if (selected) applicationRow_->ensureWidgetVisible(tiles_[i]);
    }
}

void WindowPreviewView::render(const WindowPreviewModel& model) {
    renderApplications(model);
    auto now = shown(model);
    // Any structural change rebuilds every card, which closes menus and controls open on them.
    if (!sameWindows(now) || builtStyle_ != model.style || !(builtSizing_ == model.sizing) ||
        builtColumns_ != std::max(model.columnCount, 1)) {
        rebuildCards(model);
    } else if (now != builtFrom_) {
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i] != builtFrom_[i]) cards_[i]->setItem(model.items()[i]);
        builtFrom_ = std::move(now);
    }
    // Cards show a selection only when `selectedApplicationIndex` tests false; otherwise the
    // highlight belongs to a tile.
    const bool onCard = !model.selectedApplicationIndex;
    for (std::size_t i = 0; i < cards_.size(); ++i) cards_[i]->setSelected(onCard && int(i) == model.selectedIndex);
    // An out-of-range `selectedIndex`, such as −1, scrolls nowhere. The vertical margin keeps one
    // spacing's gap around the selected card in view.
    if (onCard && model.selectedIndex >= 0 && model.selectedIndex < int(cards_.size()))
        scroll_->ensureWidgetVisible(cards_[std::size_t(model.selectedIndex)], 0, int(WindowPreviewStyleInfo::spacing(model.style)));
    scroll_->setVerticalScrollBarPolicy(model.showsVerticalScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);

    search_->setVisible(model.isSearching);
    searchHint_->setVisible(!model.isSearching);
    noMatches_->setVisible(model.isSearching && model.items().empty());
    // Comparing first avoids resetting the field's cursor on every render. The blocker stops
    // `textChanged` from sending the model's own query back out.
    if (QString::fromStdString(model.query()) != search_->text()) {
        const QSignalBlocker quiet(search_);
        search_->setText(QString::fromStdString(model.query()));
    }
    // The caption shows search help while searching, a scroll hint when the grid scrolls, and
    // otherwise just the window count.
    const std::string count = std::to_string(model.items().size());
    hint_->setText(model.isSearching         ? qtext(L10n::text("Type to filter · Enter to switch · Esc to cancel"))
                   : model.showsVerticalScroll ? qtext(L10n::text("%@ windows · scroll or use the arrow keys for more", count))
                                               : qtext(L10n::text("%@ windows", count)));
}

void WindowPreviewView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The 0.5 inset puts the 1-pixel outline on pixel centres. The 18 radius matches the rounded
    // mask of the panel's window.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    p.fillPath(shape, QColor(0x26, 0x26, 0x2B));
    p.setPen(QPen(QColor(255, 255, 255, 51), 1));
    p.drawPath(shape);
}

}  // namespace corvane
