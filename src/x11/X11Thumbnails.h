#pragma once
// Window images through the Composite extension: while kept ready, every top-level window is
// redirected (automatically: the server still draws the screen), so the named pixmap of a frame
// holds its whole content, covered parts included. Read through MIT-SHM when the server shares
// memory with us, else over the connection.
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>

#include "core/Geometry.h"
#include "core/Image.h"

namespace corvane::x11 {

class XConnection;

class X11Thumbnails {
public:
    explicit X11Thumbnails(XConnection& x);
    ~X11Thumbnails();
    X11Thumbnails(const X11Thumbnails&) = delete;
    X11Thumbnails& operator=(const X11Thumbnails&) = delete;

    bool available() const { return composite_; }
    void keepReady(bool ready);
    // The top-level window's image scaled to fit `maximum`; nullopt when it is not viewable.
    std::optional<Image> capture(xcb_window_t topLevel, Size maximum);

private:
    bool ensureSegment(std::size_t bytes);
    void detachSegment();

    XConnection& x_;
    bool composite_ = false;
    bool shm_ = false;
    bool ready_ = false;
    std::uint32_t segment_ = 0;  // the server's id; 0 while none is attached
    void* memory_ = nullptr;
    std::size_t segmentSize_ = 0;
};

// ZPixmap pixels of 32 bits (0xAARRGGBB, alpha premultiplied for depth 32, undefined for depth
// 24) scaled down to fit `maximum` by averaging, never up; straight alpha out.
Image scaledToFit(std::span<const std::uint32_t> pixels, int width, int height, int depth, Size maximum);

}  // namespace corvane::x11
