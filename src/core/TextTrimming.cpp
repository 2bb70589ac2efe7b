#include "TextTrimming.h"

#include <cstdint>

namespace corvane {

namespace {

bool isWhitespaceOrNewline(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Byte length of the white-space character starting at `pos`, or 0.
std::size_t whitespaceAt(std::string_view s, std::size_t pos) {
    auto byte = [&](std::size_t i) { return std::uint8_t(s[i]); };
    std::uint8_t lead = byte(pos);
    if (lead < 0x80) return isWhitespaceOrNewline(lead) ? 1 : 0;
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || pos + length > s.size()) return 0;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    return isWhitespaceOrNewline(c) ? length : 0;
}

}  // namespace

std::string trimmedWhitespaceAndNewlines(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        auto n = whitespaceAt(text, begin);
        if (n == 0) break;
        begin += n;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last character: at most three continuation bytes.
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 && (std::uint8_t(text[start]) & 0xC0) == 0x80) --start;
        if (whitespaceAt(text, start) != end - start) break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string boundedText(std::string_view text, std::size_t maximumBytes) {
    if (text.size() <= maximumBytes) return std::string(text);
    std::size_t end = maximumBytes;
    // Back over continuation bytes to the lead byte of the character the cut would split.
    while (end > 0 && (std::uint8_t(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

}  // namespace corvane
