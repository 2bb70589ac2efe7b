#include "x11/TextDecoding.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/socket.h>
#include <X11/Xutil.h>

#include <vector>

#include "core/Utf8.h"

namespace corvane::x11 {
namespace {

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

void appendPrintable(std::string& out, char32_t c) {
    if (!isControl(c)) Utf8::append(out, c);
}

}  // namespace

std::string decodeText(std::span<const std::uint8_t> bytes, TextEncoding encoding) {
    std::string out;
    out.reserve(bytes.size());
    switch (encoding) {
    case TextEncoding::utf8: {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        for (std::size_t i = 0; i < text.size();) {
            const auto c = Utf8::characterAt(text, i);
            appendPrintable(out, c ? c->codePoint : 0xFFFD);
            i += c ? c->length : 1;
        }
        break;
    }
    case TextEncoding::latin1:
        for (auto b : bytes) appendPrintable(out, b);
        break;
    }
    return out;
}

std::unique_ptr<CompoundTextDecoder> CompoundTextDecoder::open(const std::string& displayName) {
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display) return nullptr;
    std::unique_ptr<CompoundTextDecoder> decoder(new CompoundTextDecoder(display, XInternAtom(display, "COMPOUND_TEXT", False)));
    // libX11 looks up UTF8_STRING and COMPOUND_TEXT on every conversion and keeps them: ask for
    // them now, so a conversion never talks to a server that may have gone away since.
    const std::uint8_t probe[] = {' '};
    decoder->decode(probe);
    return decoder;
}

CompoundTextDecoder::~CompoundTextDecoder() {
    // Closing syncs with the server, and libX11 ends the process when that fails: after the
    // server hung up, the connection is left as it is.
    pollfd socket{ConnectionNumber(display_), POLLIN, 0};
    char byte;
    const bool hungUp = poll(&socket, 1, 0) > 0 && recv(socket.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    if (!hungUp) XCloseDisplay(display_);
}

std::string CompoundTextDecoder::decode(std::span<const std::uint8_t> bytes) const {
    std::vector<unsigned char> value(bytes.begin(), bytes.end());
    XTextProperty property{value.data(), encoding_, 8, value.size()};
    char** list = nullptr;
    int count = 0;
    // A positive result counts characters of unknown charsets; they are left out.
    if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) < 0 || !list) return {};
    std::string utf8;
    for (int i = 0; i < count; ++i) utf8 += list[i];
    XFreeStringList(list);
    const auto* begin = reinterpret_cast<const std::uint8_t*>(utf8.data());
    return decodeText({begin, utf8.size()}, TextEncoding::utf8);
}

}  // namespace corvane::x11
