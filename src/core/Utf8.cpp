#include "Utf8.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace corvane::Utf8 {

std::optional<Character> characterAt(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + offset);
    // ICU counts in 32 bits; no character needs more than four bytes of a text of any length.
    const auto available = std::int32_t(std::min<std::size_t>(text.size() - offset, U8_MAX_LENGTH));
    std::int32_t length = 0;
    UChar32 codePoint;
    U8_NEXT(bytes, length, available, codePoint);
    if (codePoint < 0) return std::nullopt;
    return Character{char32_t(codePoint), std::size_t(length)};
}

void append(std::string& out, char32_t codePoint) {
    if (U8_LENGTH(codePoint) == 0) codePoint = 0xFFFD;
    std::uint8_t bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, codePoint);
    out.append(reinterpret_cast<const char*>(bytes), std::size_t(length));
}

std::size_t boundaryAtOrBefore(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    // Only a character starting at most three bytes back, over continuation bytes, can be split.
    for (std::size_t start = offset; start > 0 && offset - start < U8_MAX_LENGTH - 1 && U8_IS_TRAIL(text[start]);) {
        --start;
        if (auto c = characterAt(text, start); c && start + c->length > offset) return start;
    }
    return offset;
}

}  // namespace corvane::Utf8
