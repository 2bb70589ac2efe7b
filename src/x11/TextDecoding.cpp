#include "x11/TextDecoding.h"

#include <algorithm>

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

// Compound text (ISO 2022): ASCII and Latin-1 halves by default, UTF-8 inside ESC % G ... ESC % @.
// Other character sets are not worth a converter here; their characters become U+FFFD.
void decodeCompoundText(std::span<const std::uint8_t> s, std::string& out) {
    bool glAscii = true, grLatin1 = true;
    for (std::size_t i = 0; i < s.size();) {
        const std::uint8_t b = s[i];
        if (b == 0x1B) {
            std::size_t j = i + 1;
            while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x2F) ++j;  // intermediate bytes
            if (j >= s.size()) break;
            const auto intermediates = s.subspan(i + 1, j - i - 1);
            const std::uint8_t final = s[j];
            i = j + 1;
            if (intermediates.size() == 1 && intermediates[0] == '%' && final == 'G') {
                std::size_t end = i;
                while (end < s.size() && !(s[end] == 0x1B && end + 2 < s.size() && s[end + 1] == '%' && s[end + 2] == '@'))
                    ++end;
                decodeUtf8(s.subspan(i, end - i), out);
                i = std::min(s.size(), end + 3);
            } else if (intermediates.size() == 1 && intermediates[0] == '(') {
                glAscii = final == 'B';
            } else if (intermediates.size() == 1 && intermediates[0] == '-') {
                grLatin1 = final == 'A';
            } else if (!intermediates.empty() && intermediates[0] == '$') {
                if (intermediates.size() >= 2 && intermediates[1] == '(') glAscii = false;
                if (intermediates.size() >= 2 && intermediates[1] == ')') grLatin1 = false;
            }
            continue;
        }
        if (b == 0x9B) {  // control sequence introducer (direction changes): skip to its final byte
            ++i;
            while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E)) ++i;
            ++i;
            continue;
        }
        if (b == '\n' || b == '\t') {
            append(out, b);
        } else if (b < 0x80) {
            append(out, glAscii ? char32_t(b) : 0xFFFD);
        } else if (b >= 0xA0) {
            append(out, grLatin1 ? char32_t(b) : 0xFFFD);
        }
        ++i;
    }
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
    case TextEncoding::compoundText:
        decodeCompoundText(bytes, out);
        break;
    }
    return out;
}

}  // namespace corvane::x11
