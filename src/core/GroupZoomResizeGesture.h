#pragma once
// A press on the tab strip's zoom control: released before the pointer travelled `threshold`
// points it toggles zoom, a longer drag resizes the group continuously.
#include "Geometry.h"

namespace corvane {

struct GroupZoomResizeGesture {
    enum class Kind { resize, none, toggleZoom };
    struct Action {
        Kind kind = Kind::none;
        Size translation{};  // resize only
        bool ended = false;  // resize only
        friend bool operator==(const Action&, const Action&) = default;
    };

    static constexpr double threshold = 6;

    bool isDragging = false;

    // Fed with the drag's cumulative translation; the last call carries `ended`.
    Action update(Size translation, bool ended);
};

}  // namespace corvane
