/*
 * Captures window contents as small ARGB images. The constructor checks for Composite 0.2 or later
 * and for MIT-SHM. keepReady(true) redirects every child of the root, so each top-level window
 * keeps off-screen content. capture returns nothing until that is done. Otherwise capture names a
 * window's pixmap, reads it through a reused shared memory segment or a plain GetImage, and
 * shrinks it with scaledToFit. The segment grows on demand and is detached on destruction.
 */
#include "x11/X11Thumbnails.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/composite.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "x11/XConnection.h"

namespace corvane::x11 {

namespace {
// Each thumbnail pixel averages at most this many source pixels a side: plenty for a picture the
// size of a card, and the cost stays with the thumbnail's size, not the window's.
constexpr int maxSamplesPerSide = 3;
}  // namespace

Image scaledToFit(std::span<const std::uint32_t> pixels, int width, int height, int depth, Size maximum) {
    Image image;
    // A bad size, or fewer pixels than width × height, gives an empty image.
    if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * std::size_t(height)) return image;
    const double scale = std::min({1.0, maximum.width / width, maximum.height / height});
    // The scale never exceeds 1, so a window is never enlarged, and each side rounds to at least 1
    // pixel.
    image.width = std::max(1, int(std::lround(width * scale)));
    image.height = std::max(1, int(std::lround(height * scale)));
    image.argb.resize(std::size_t(image.width) * std::size_t(image.height));
    const bool opaque = depth != 32;
    // The source columns of each thumbnail column, worked out once rather than per pixel.
    struct Span {
        int first, last, step;
    };
    // Target t covers source [t·source/target, (t+1)·source/target), with at least one pixel.
    // Example: 1920 columns into 320 gives t=0 the range 0 to 6 with step 2, so columns 0, 2 and 4
    // are sampled.
    const auto spans = [](int target, int source) {
        std::vector<Span> out(static_cast<std::size_t>(target));
        for (int t = 0; t < target; ++t) {
            const int first = int(std::int64_t(t) * source / target);
            const int last = std::max(first + 1, int(std::int64_t(t + 1) * source / target));
            out[std::size_t(t)] = {first, last, std::max(1, (last - first) / maxSamplesPerSide)};
        }
        return out;
    };
    const auto columns = spans(image.width, width), rows = spans(image.height, height);
    for (int ty = 0; ty < image.height; ++ty) {
        const Span row = rows[std::size_t(ty)];
        std::uint32_t* out = image.argb.data() + std::size_t(ty) * std::size_t(image.width);
        for (const Span column : columns) {
            std::uint32_t a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int y = row.first; y < row.last; y += row.step) {
                const std::uint32_t* line = pixels.data() + std::size_t(y) * std::size_t(width);
                for (int x = column.first; x < column.last; x += column.step) {
                    const std::uint32_t p = line[x];
                    // At depth 24 the top byte carries no alpha, so each pixel counts as opaque.
                    a += opaque ? 0xFF : p >> 24;
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                    ++n;
                }
            }
            // n is at least 1, because every span has last greater than first.
            a /= n, r /= n, g /= n, b /= n;
            // Dividing by the averaged alpha turns premultiplied colour into straight colour:
            // a=128, r=64 gives 127. Results are capped at 255, and a=0 leaves colours untouched.
            if (!opaque && a > 0 && a < 0xFF) {
                r = std::min(0xFFu, r * 0xFF / a);
                g = std::min(0xFFu, g * 0xFF / a);
                b = std::min(0xFFu, b * 0xFF / a);
            }
            *out++ = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return image;
}

X11Thumbnails::X11Thumbnails(XConnection& x) : x_(x) {
    xcb_connection_t* c = x_.get();
    const auto* compositeExt = xcb_get_extension_data(c, &xcb_composite_id);
    const auto* shmExt = xcb_get_extension_data(c, &xcb_shm_id);
    // Both version queries are sent before either reply is awaited; any MIT-SHM version is
    // accepted.
    auto compositeCookie = xcb_composite_query_version(c, 0, 4);
    auto shmCookie = xcb_shm_query_version(c);
    Reply<xcb_composite_query_version_reply_t> composite(xcb_composite_query_version_reply(c, compositeCookie, nullptr));
    Reply<xcb_shm_query_version_reply_t> shm(xcb_shm_query_version_reply(c, shmCookie, nullptr));
    // Named pixmaps arrived with Composite 0.2.
    composite_ = compositeExt && compositeExt->present && composite &&
                 (composite->major_version > 0 || composite->minor_version >= 2);
    shm_ = shmExt && shmExt->present && shm;
}

X11Thumbnails::~X11Thumbnails() { detachSegment(); }

void X11Thumbnails::keepReady(bool ready) {
    if (!composite_ || ready == ready_) return;
    ready_ = ready;
    // Automatic redirection keeps the server painting the screen as before while each window gets
    // a pixmap that can be named.
    if (ready)
        xcb_composite_redirect_subwindows(x_.get(), x_.root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    else
        xcb_composite_unredirect_subwindows(x_.get(), x_.root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(x_.get());
}

bool X11Thumbnails::ensureSegment(std::size_t bytes) {
    // A segment at least as big is reused; a smaller one is replaced, not grown.
    if (segment_ && segmentSize_ >= bytes) return true;
    detachSegment();
    // A private segment readable and writable only by this user.
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const std::uint32_t segment = xcb_generate_id(x_.get());
    // Checked, so the server's answer arrives before the segment is removed below.
    Reply<xcb_generic_error_t> error(xcb_request_check(x_.get(), xcb_shm_attach_checked(x_.get(), segment, std::uint32_t(id), 0)));
    // Both sides are attached now (or the server refused): the segment goes when the last detaches.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        shmdt(memory);
        shm_ = false;  // a server on another machine cannot share our memory
        return false;
    }
    segment_ = segment;
    memory_ = memory;
    segmentSize_ = bytes;
    return true;
}

void X11Thumbnails::detachSegment() {
    if (!segment_) return;
    // The server detaches first, with a flush, and the local mapping goes after.
    xcb_shm_detach(x_.get(), segment_);
    xcb_flush(x_.get());
    shmdt(memory_);
    segment_ = 0;
    memory_ = nullptr;
    segmentSize_ = 0;
}

std::optional<Image> X11Thumbnails::capture(xcb_window_t topLevel, Size maximum) {
    if (!composite_ || !ready_) return std::nullopt;
    xcb_connection_t* c = x_.get();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    // Fails (BadMatch) for a window that is not viewable: it has no content to name.
    auto named = xcb_composite_name_window_pixmap_checked(c, topLevel, pixmap);
    // Geometry is asked of the named pixmap together with the naming, so a single wait answers
    // both.
    auto geometryCookie = xcb_get_geometry(c, pixmap);
    Reply<xcb_generic_error_t> namingError(xcb_request_check(c, named));
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    std::optional<Image> image;
    if (!namingError && geometry && geometry->width > 0 && geometry->height > 0 &&
        (geometry->depth == 24 || geometry->depth == 32)) {
        const int w = geometry->width, h = geometry->height;
        const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
        if (shm_ && ensureSegment(bytes)) {
            Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
                c, xcb_shm_get_image(c, pixmap, 0, 0, std::uint16_t(w), std::uint16_t(h), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0),
                nullptr));
            // The reply's size is checked against w × h × 4 before the shared memory is read.
            if (reply && reply->size >= bytes)
                image = scaledToFit({static_cast<const std::uint32_t*>(memory_), std::size_t(w) * std::size_t(h)}, w, h,
                                    geometry->depth, maximum);
        } else {
            Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
                c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, std::uint16_t(w), std::uint16_t(h), ~0u), nullptr));
            if (reply && std::size_t(xcb_get_image_data_length(reply.get())) >= bytes)
                image = scaledToFit({reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply.get())),
                                     std::size_t(w) * std::size_t(h)},
                                    w, h, geometry->depth, maximum);
        }
    }
    // The pixmap ID is freed only when naming succeeded; otherwise the server never created it.
    if (!namingError) xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    return image;
}

}  // namespace corvane::x11
