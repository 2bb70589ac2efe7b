/*
 * Trims Unicode white space from both ends of UTF-8 text and cuts text to a byte limit on a
 * character boundary, using ICU's white-space test on decoded code points.
 */
#include "TextTrimming.h"

#include <unicode/uchar.h>

#include "Utf8.h"

namespace corvane {

namespace {

bool isWhitespace(const std::optional<Utf8::Character>& c) { return c && u_isUWhiteSpace(UChar32(c->codePoint)); }

}  // namespace

std::string trimmedWhitespaceAndNewlines(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto c = Utf8::characterAt(text, begin);
        if (!isWhitespace(c)) break;
        // c is valid here, since isWhitespace returns false for an undecodable position.
        begin += c->length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = Utf8::boundaryAtOrBefore(text, end - 1);
        const auto c = Utf8::characterAt(text, start);
        // The character found must end exactly at `end`. If the boundary before it belongs to
        // invalid or truncated bytes, trimming stops there.
        if (!isWhitespace(c) || start + c->length != end) break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string boundedText(std::string_view text, std::size_t maximumBytes) {
    return std::string(text.substr(0, Utf8::boundaryAtOrBefore(text, maximumBytes)));
}

}  // namespace corvane
