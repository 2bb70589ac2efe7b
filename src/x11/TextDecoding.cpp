#include "x11/TextDecoding.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/socket.h>
#include <X11/Xutil.h>

#include <vector>

namespace corvane::x11 {
namespace {

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

void append(std::string& out, char32_t c) {
    if (isControl(c)) return;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `i`, advancing past it; malformed input yields U+FFFD for one byte.
char32_t nextUtf8(std::span<const std::uint8_t> s, std::size_t& i) {
    const std::uint8_t b = s[i];
    int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (s[i + k] & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length]) {
        ++i;
        return 0xFFFD;  // overlong
    }
    i += length;
    return c;
}

void decodeUtf8(std::span<const std::uint8_t> s, std::string& out) {
    for (std::size_t i = 0; i < s.size();) append(out, nextUtf8(s, i));
}

}  // namespace

std::string decodeText(std::span<const std::uint8_t> bytes, TextEncoding encoding) {
    std::string out;
    out.reserve(bytes.size());
    switch (encoding) {
    case TextEncoding::utf8:
        decodeUtf8(bytes, out);
        break;
    case TextEncoding::latin1:
        for (auto b : bytes) append(out, b);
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
