#pragma once
// What the switcher panel shows, top to bottom: the search row (the field while searching, else
// how to start one), the cards in a grid that scrolls when there are more rows than fit, and a
// hint that says how many more there are. The rows keep their place, so the panel never jumps.
// It redraws from the model: new cards only when the windows or their layout changed; a card
// whose window got a new title or image is redrawn in place.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/WindowPreviewDisplay.h"

class QFrame;
class QGridLayout;
class QLabel;
class QScrollArea;
class QToolButton;

namespace corvane {

class WindowPreviewCard;
class WindowPreviewSearchField;

class WindowPreviewView final : public QWidget {
    Q_OBJECT

public:
    WindowPreviewView(const WindowPreviewDisplayActions& actions, QWidget* parent = nullptr);

    void render(const WindowPreviewModel& model);
    WindowPreviewSearchField& searchField() const { return *search_; }
    const std::vector<WindowPreviewCard*>& cards() const { return cards_; }
    // The applications row's tiles, in the model's order.
    const std::vector<QToolButton*>& tiles() const { return tiles_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildCards(const WindowPreviewModel& model);
    void renderApplications(const WindowPreviewModel& model);

    const WindowPreviewDisplayActions& actions_;
    WindowPreviewSearchField* search_;
    QLabel* searchHint_;
    QLabel* noMatches_;
    QScrollArea* scroll_;
    QWidget* grid_;
    QGridLayout* gridLayout_;
    QFrame* applicationDivider_;
    QScrollArea* applicationRow_;
    QWidget* tileStrip_;
    std::vector<QToolButton*> tiles_;
    std::vector<std::pair<std::string, std::string>> builtApplications_;  // id and name of each tile
    double builtIconScale_ = 0;
    QLabel* hint_;
    std::vector<WindowPreviewCard*> cards_;
    // What each card shows, to touch only the cards that changed.
    struct Shown {
        std::string id, title, groupName, whereabouts;
        const Image* thumbnail;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    static std::vector<Shown> shown(const WindowPreviewModel& model);
    bool sameWindows(const std::vector<Shown>& now) const;
    std::vector<Shown> builtFrom_;
    WindowPreviewStyle builtStyle_ = WindowPreviewStyle::thumbnails;
    WindowPreviewSizing builtSizing_;
    int builtColumns_ = 0;
};

}  // namespace corvane
