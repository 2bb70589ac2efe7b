#pragma once
// Images of other applications' windows, for the switcher's cards.
#include <optional>

#include "core/Geometry.h"
#include "core/Image.h"
#include "platform/WindowAccess.h"

namespace corvane {

class Thumbnails {
public:
    virtual ~Thumbnails() = default;
    // Whether images can be taken on this desktop at all.
    virtual bool isAvailable() = 0;
    // While on, the desktop keeps every window's content where it can be read, so an image can
    // be taken at once when asked for (on X the content appears a moment after this is turned on).
    virtual void keepImagesReady(bool ready) = 0;
    // The window's content now, scaled down to fit `maximum` (never up); nullopt when the window
    // shows nothing now (minimised, on another desktop, gone) or images are unavailable.
    virtual std::optional<Image> capture(WindowElement window, Size maximum) = 0;
};

}  // namespace corvane
