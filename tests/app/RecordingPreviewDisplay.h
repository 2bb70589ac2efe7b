#pragma once
// A switcher panel that draws nothing: it keeps what a real panel shows, lets a test act as the
// user clicking a card or a control, and edits its search text from the keys typed into it.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/WindowPreviewDisplay.h"
#include "core/KeyCode.h"

namespace corvane::testing {

class RecordingPreviewDisplay final : public WindowPreviewDisplay {
public:
    void setActions(WindowPreviewDisplayActions actions) override { actions_ = std::move(actions); }
    double rootPixelsPerPoint(Point) const override { return pixelsPerPoint; }
    void show(const WindowPreviewModel& model, const Rect& frame) override {
        ++shows;
        shown = model;
        this->frame = frame;
        searchText.clear();
    }
    void update(const WindowPreviewModel& model) override {
        shown = model;
        imagesPerUpdate.push_back(
            std::count_if(model.items().begin(), model.items().end(), [](const auto& item) { return bool(item.thumbnail); }));
    }
    void setFrame(const Rect& frame) override { this->frame = frame; }
    bool hasMenuAt(Point rootPoint) const override { return menu && menu->contains(rootPoint); }
    void typeInSearchField(const KeyPress& key) override {
        typed.push_back(key);
        if (key.keyCode == 51 /* Backspace */) {
            if (!searchText.empty()) searchText.pop_back();
        } else {
            searchText += key.text;
        }
        if (actions_.onQueryEdited) actions_.onQueryEdited(searchText);
    }
    void hide() override {
        ++hides;
        shown.reset();
        frame.reset();
    }

    // The user's acts on the panel.
    void clickCard(int index) { actions_.onCardClicked(index); }
    // The panel reached the screen.
    void expose() { actions_.onShown(); }
    void useControl(const std::string& windowID, WindowPreviewControlAction action) { actions_.onControl(windowID, action); }

    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        if (shown)
            for (const auto& item : shown->items()) out.push_back(item.title);
        return out;
    }
    std::optional<std::string> selectedTitle() const {
        if (!shown || shown->selectedIndex < 0 || shown->selectedIndex >= int(shown->items().size())) return std::nullopt;
        return shown->items()[std::size_t(shown->selectedIndex)].title;
    }

    double pixelsPerPoint = 1;
    std::optional<WindowPreviewModel> shown;  // absent while hidden
    std::optional<Rect> frame;
    std::vector<std::ptrdiff_t> imagesPerUpdate;  // the cards with an image, at each update
    std::optional<Rect> menu;  // a card's menu open there
    std::string searchText;
    std::vector<KeyPress> typed;
    int shows = 0, hides = 0;

private:
    WindowPreviewDisplayActions actions_;
};

}  // namespace corvane::testing
