#pragma once
// Turns property bytes from other clients into clean UTF-8: invalid sequences become U+FFFD and
// control characters are dropped, so a hostile title can neither break a log line nor a label.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct _XDisplay;

namespace corvane::x11 {

enum class TextEncoding { utf8, latin1 };

std::string decodeText(std::span<const std::uint8_t> bytes, TextEncoding encoding);

// Compound text (X's ISO 2022 form, which xterm and other Xlib clients write for titles beyond
// Latin-1), read by libX11's own converter so every charset a client can write comes back.
// libX11 names the encoding by atom, so it needs a display connection; this one is used for
// nothing else and asks the server only once, when it opens.
class CompoundTextDecoder {
public:
    // nullptr when the display cannot be opened ("" for $DISPLAY).
    static std::unique_ptr<CompoundTextDecoder> open(const std::string& displayName);
    ~CompoundTextDecoder();
    CompoundTextDecoder(const CompoundTextDecoder&) = delete;
    CompoundTextDecoder& operator=(const CompoundTextDecoder&) = delete;

    // Empty when libX11 cannot convert at all; characters it does not know are left out.
    std::string decode(std::span<const std::uint8_t> bytes) const;

private:
    CompoundTextDecoder(_XDisplay* display, unsigned long encoding) : display_(display), encoding_(encoding) {}
    _XDisplay* display_;
    unsigned long encoding_;  // the COMPOUND_TEXT atom
};

}  // namespace corvane::x11
