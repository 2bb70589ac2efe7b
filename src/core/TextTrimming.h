#pragma once
// Trimming of UTF-8 text read from other applications (titles) or typed by the user (names).
#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// `text` without leading and trailing Unicode white space and line breaks (the White_Space
// property: U+0009...U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000...U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000). Invalid UTF-8 is never treated as white space, so it is kept as it is.
std::string trimmedWhitespaceAndNewlines(std::string_view text);

// Titles are read from other applications, names and titles from files anyone may have written:
// past this many bytes they only cost memory, and no row or strip shows that much.
inline constexpr std::size_t maximumTitleBytes = 4096;

// At most `maximumBytes` of `text`, cut before a UTF-8 character that would not fit whole.
std::string boundedText(std::string_view text, std::size_t maximumBytes = maximumTitleBytes);

}  // namespace corvane
