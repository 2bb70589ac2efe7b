#include "WindowPreviewController.h"

#include <algorithm>
#include <unordered_set>

#include "core/KeyCode.h"
#include "core/WindowPreviewGridLayout.h"
#include "core/WindowPreviewNavigation.h"

namespace corvane {

namespace {

constexpr Seconds refreshInterval{0.6};
// How long a closed panel waits for the chosen window at most; the window manager answers within
// milliseconds, unless it refuses.
constexpr Seconds chosenWindowWait{0.15};
constexpr Rect fallbackVisibleFrame{0, 0, 1200, 800};
// Margins the panel keeps from the screen's edges; the search row above the cards and the hint
// line below them, both there from the start so the panel keeps its size and place; room for a
// scroll bar beside the cards.
constexpr double horizontalMargin = 80;
constexpr double verticalMargin = 108;
constexpr double searchRowHeight = 40;
constexpr double hintHeight = 28;
constexpr double scrollBarRoom = 10;
// The applications row: its tiles grow with the icon scale; the panel keeps room for a few tiles.
constexpr double applicationRowBase = 36;
constexpr double applicationIconSide = 40;
constexpr double applicationRowWidth = 560;

}  // namespace

WindowPreviewController::WindowPreviewController(const Platform& platform, WindowPreviewDisplay* display)
    : platform_(platform), display_(display), tasks_(platform_.scheduler) {
    if (!display_) return;
    display_->setActions({
        .onCardClicked = [this](int index) { cardClicked(index); },
        .onApplicationClicked = [this](int index) { launchApplication(index); },
        .onControl = [this](const std::string& windowID,
                            WindowPreviewControlAction action) { performControlAction(action, windowID); },
        .onQueryEdited = [this](const std::string& query) { queryEdited(query); },
        // The panel opens with the images kept from before; taking 50 fresh ones first would keep
        // it off the screen for longer than the whole switch should take.
        .onShown =
            [this] {
                if (visible_ && includesThumbnails_ && callbacks_.onRefresh) callbacks_.onRefresh();
            },
    });
}

WindowPreviewController::~WindowPreviewController() {
    if (display_) display_->setActions({});
}

void WindowPreviewController::stopTasks() {
    for (auto* task : {&refreshTimer_, &imageTask_}) {
        if (*task) tasks_.cancel(**task);
        task->reset();
    }
    imagesFor_.clear();
}

void WindowPreviewController::takeImages(const std::vector<WindowPreviewEntry>& windows) {
    if (imageTask_) tasks_.cancel(*imageTask_);
    imageTask_.reset();
    if (!includesThumbnails_) return;
    imagesFor_ = windows;
    imagesTaken_ = 0;
    imageTask_ = tasks_.nextTurn([this] { takeNextImage(); });
}

// Fifty images take longer than a quick Alt+Tab lasts: one a turn of the loop, so Alt let go
// meanwhile is heard at once instead of after all of them.
void WindowPreviewController::takeNextImage() {
    imageTask_.reset();
    if (!visible_) return;
    if (imagesTaken_ < imagesFor_.size()) {
        const auto& w = imagesFor_[imagesTaken_++].window;
        // Kept at the size the cards draw them, and no larger: fifty of them stay with Velmora.
        const Size maximum{model_.sizing.thumbnailWidth() * pixelsPerPoint_, model_.sizing.thumbnailHeight() * pixelsPerPoint_};
        // A window that shows nothing now keeps its last image.
        if (auto image = platform_.thumbnails.capture(w->element, maximum)) {
            auto kept = std::make_shared<const Image>(std::move(*image));
            thumbnails_[windowMembershipKey(*w)] = kept;
            // Its card shows it at once; the list itself changes only once every image is in.
            if (model_.setThumbnail(w->id, kept)) redraw();
        }
        imageTask_ = tasks_.nextTurn([this] { takeNextImage(); });
        return;
    }
    std::unordered_set<std::string> live;
    for (const auto& entry : imagesFor_) live.insert(windowMembershipKey(*entry.window));
    std::erase_if(thumbnails_, [&](const auto& entry) { return !live.contains(entry.first); });
    showWindows(imagesFor_);
}

std::vector<WindowPreviewItem> WindowPreviewController::makeItems(const std::vector<WindowPreviewEntry>& windows) const {
    std::vector<WindowPreviewItem> items;
    items.reserve(windows.size());
    for (const auto& [w, groupName, whereabouts] : windows) {
        std::shared_ptr<const Image> image;
        if (includesThumbnails_)
            if (auto kept = thumbnails_.find(windowMembershipKey(*w)); kept != thumbnails_.end()) image = kept->second;
        items.push_back({w->id, w->appName, w->title, w->icon, w->iconName, std::move(image), groupName, whereabouts});
    }
    return items;
}

std::size_t WindowPreviewController::thumbnailBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, image] : thumbnails_) bytes += image->argb.size() * sizeof(std::uint32_t);
    return bytes;
}

Rect WindowPreviewController::panelRect(int windowCount, bool withApplications) {
    const Point pointer = platform_.input.pointerLocation();
    const auto screens = platform_.screens.screens();
    const auto screen = screenContaining(screens, pointer);
    const Rect visible = screen          ? screen->visibleFrame
                         : screens.empty() ? fallbackVisibleFrame
                                           : screens.front().visibleFrame;
    pixelsPerPoint_ = display_ ? display_->rootPixelsPerPoint({visible.midX(), visible.midY()}) : 1;
    const double r = pixelsPerPoint_;
    const double availableWidth = std::max(visible.width() / r - horizontalMargin - scrollBarRoom, 0.0);
    const double applicationRow = withApplications ? applicationIconSide * model_.sizing.iconScale() + applicationRowBase : 0;
    const auto layout = WindowPreviewGridLayout::calculate(
        windowCount, availableWidth, std::max(visible.height() / r - verticalMargin - searchRowHeight - applicationRow, 0.0),
        model_.style, model_.sizing);
    model_.columnCount = layout.columnCount;
    model_.showsVerticalScroll = layout.visibleRowCount < layout.rowCount;
    const double width =
        std::max(layout.panelWidth + (model_.showsVerticalScroll ? scrollBarRoom : 0),
                 withApplications ? std::min(visible.width() / r - horizontalMargin, applicationRowWidth) : 0.0);
    const Size size{width * r, (searchRowHeight + layout.panelHeight + applicationRow + hintHeight) * r};
    return Rect(visible.midX() - size.width / 2, visible.midY() - size.height / 2, size.width, size.height);
}

void WindowPreviewController::show(const std::vector<WindowPreviewEntry>& windows, WindowPreviewStyle style,
                                   const WindowPreviewSizing& sizing, bool includeThumbnails,
                                   std::vector<WindowPreviewApplication> applications) {
    if (windows.empty() && applications.empty()) return;
    includesThumbnails_ = includeThumbnails;
    model_.style = style;
    model_.sizing = sizing;
    const Rect frame = panelRect(int(windows.size()), !applications.empty());
    model_.isSearching = false;
    model_.setAllItems(makeItems(windows));
    model_.setQuery("");
    model_.selectedIndex = WindowPreviewSelectionPolicy::initialIndex(int(windows.size())).value_or(0);
    model_.selectedApplicationIndex.reset();
    const bool onlyApplications = windows.empty();
    model_.setApplications(std::move(applications));
    if (onlyApplications) model_.selectedApplicationIndex = 0;

    stopTasks();
    if (awaitedWindowID_) takeDown();
    panelFrame_ = frame;
    if (display_) display_->show(model_, frame);
    setVisible(true);
}

void WindowPreviewController::refresh(const std::vector<WindowPreviewEntry>& windows,
                                      std::vector<WindowPreviewApplication> applications) {
    if (!visible_) return;
    model_.setApplications(std::move(applications));
    if (windows.empty() && model_.applications().empty()) return cancel();
    // With images the cards are drawn again once the images are in, not twice.
    if (includesThumbnails_) return takeImages(windows);
    showWindows(windows);
}

void WindowPreviewController::showWindows(const std::vector<WindowPreviewEntry>& windows) {
    const auto ids = model_.windowIDs();
    const int previousIndex = model_.selectedIndex;
    std::optional<std::string> selected;
    if (previousIndex >= 0 && previousIndex < int(ids.size())) selected = ids[std::size_t(previousIndex)];
    if (windows.size() != model_.allItems().size()) {
        // Fewer windows (one closed from its card): the panel fits them, centred as before.
        const Rect frame = panelRect(int(windows.size()), !model_.applications().empty());
        panelFrame_ = frame;
        if (display_) display_->setFrame(frame);
    }
    model_.setAllItems(makeItems(windows));
    model_.filterItems();
    const auto fresh = model_.windowIDs();
    auto found = selected ? std::find(fresh.begin(), fresh.end(), *selected) : fresh.end();
    model_.selectedIndex = found != fresh.end() ? int(found - fresh.begin())
                                                : std::clamp(previousIndex, 0, std::max(int(fresh.size()) - 1, 0));
    redraw();
}

void WindowPreviewController::cancel() { hide(); }

void WindowPreviewController::hide(const std::function<void()>& meanwhile, std::optional<std::string> awaitedWindowID) {
    stopTasks();
    if (!visible_) {
        if (meanwhile) meanwhile();
        return;
    }
    panelFrame_.reset();
    setVisible(false);
    // Unmapping the panel sets the server, and every client beneath it, redrawing: done while
    // the window manager still has the choice to answer, that slows the answer down, and what
    // lies beneath is drawn twice. So the panel waits for the chosen window.
    const bool awaits = awaitedWindowID && display_;
    if (awaits) {
        awaitedWindowID_ = std::move(awaitedWindowID);
        takeDownTask_ = tasks_.after(chosenWindowWait, [this] { takeDown(); });
    }
    if (meanwhile) meanwhile();
    if (!awaits) takeDown();
}

void WindowPreviewController::takeDown() {
    if (takeDownTask_) tasks_.cancel(*std::exchange(takeDownTask_, std::nullopt));
    awaitedWindowID_.reset();
    if (display_ && !visible_) display_->hide();
}

bool WindowPreviewController::covers(Point rootPoint) const {
    return panelFrame_ && (panelFrame_->contains(rootPoint) || (display_ && display_->hasMenuAt(rootPoint)));
}

void WindowPreviewController::setVisible(bool visible) {
    visible_ = visible;
    if (callbacks_.onVisibilityChanged) callbacks_.onVisibilityChanged();
}

void WindowPreviewController::redraw() {
    if (display_ && visible_) display_->update(model_);
}

void WindowPreviewController::advance(WindowPreviewSelectionDirection direction) {
    const int count = int(model_.items().size() + model_.applications().size());
    if (auto index = WindowPreviewSelectionPolicy::advancedIndex(model_.navigationIndex(), count, direction)) {
        model_.selectNavigationIndex(*index);
        redraw();
    }
}

void WindowPreviewController::moveSelection(std::uint16_t keyCode) {
    using WindowPreviewNavigation::Direction;
    std::optional<Direction> direction;
    switch (keyCode) {
    case KeyCode::leftArrow: direction = Direction::left; break;
    case KeyCode::rightArrow: direction = Direction::right; break;
    case KeyCode::downArrow: direction = Direction::down; break;
    case KeyCode::upArrow: direction = Direction::up; break;
    default: return;
    }
    if (auto index = WindowPreviewNavigation::move(model_.navigationIndex(), int(model_.items().size()),
                                                   int(model_.applications().size()), model_.columnCount, *direction)) {
        model_.selectNavigationIndex(*index);
        redraw();
    }
}

void WindowPreviewController::chooseCurrent() {
    if (model_.selectedApplicationIndex) {
        launchApplication(*model_.selectedApplicationIndex);
        return hide();
    }
    const auto ids = model_.windowIDs();
    const int index = model_.selectedIndex;
    if (index < 0 || index >= int(ids.size()) || !callbacks_.onChoose) return hide();
    hide([&] { callbacks_.onChoose(ids[std::size_t(index)], false); }, ids[std::size_t(index)]);
}

void WindowPreviewController::cardClicked(int index) {
    const auto ids = model_.windowIDs();
    if (!visible_ || index < 0 || index >= int(ids.size())) return;
    model_.selectedApplicationIndex.reset();
    model_.selectedIndex = index;
    hide(
        [&] {
            if (callbacks_.onChoose) callbacks_.onChoose(ids[std::size_t(index)], true);
        },
        ids[std::size_t(index)]);
}

void WindowPreviewController::launchApplication(int index) {
    const auto& applications = model_.applications();
    if (!visible_ || index < 0 || index >= int(applications.size())) return;
    const std::string id = applications[std::size_t(index)].id;
    hide([&] {
        if (callbacks_.onLaunchApplication) callbacks_.onLaunchApplication(id);
    });
}

void WindowPreviewController::beginSearch() {
    if (!visible_) return;
    model_.isSearching = true;
    ++model_.searchFocusRequest;
    redraw();
}

void WindowPreviewController::queryEdited(const std::string& query) {
    if (!visible_ || query == model_.query()) return;
    model_.setQuery(query);
    redraw();
}

void WindowPreviewController::typeInSearchField(const KeyPress& key) {
    if (visible_ && model_.isSearching && display_) display_->typeInSearchField(key);
}

void WindowPreviewController::performControlAction(WindowPreviewControlAction action, const std::string& windowID) {
    const auto ids = model_.windowIDs();
    if (!visible_ || std::find(ids.begin(), ids.end(), windowID) == ids.end()) return;
    if (callbacks_.onControlAction) callbacks_.onControlAction(windowID, action);
    if (!refreshTimer_ && visible_)
        refreshTimer_ = tasks_.every(refreshInterval, [this] {
            if (visible_ && callbacks_.onRefresh) callbacks_.onRefresh();
        });
}

}  // namespace corvane
