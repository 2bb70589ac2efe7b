#pragma once
// UTF-8 as other programs hand it over: read a character at a time, write code points, cut
// between characters. Well-formed is what Unicode calls well-formed (no overlong forms, no
// surrogates, nothing past U+10FFFF); each caller decides what becomes of a byte that is not.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::Utf8 {

struct Character {
    char32_t codePoint;
    std::size_t length;  // bytes, 1 to 4
    friend bool operator==(const Character&, const Character&) = default;
};

// The well-formed character starting at `offset`; none where the bytes there are not one (a stray
// or missing continuation byte, an overlong form, a surrogate, past U+10FFFF, past the end).
std::optional<Character> characterAt(std::string_view text, std::size_t offset);

// `codePoint` as UTF-8 after `out`; a surrogate or a value past U+10FFFF as U+FFFD.
void append(std::string& out, char32_t codePoint);

// The greatest offset up to `offset` (and up to the end) that splits no well-formed character;
// bytes that are no UTF-8 are cut where they are.
std::size_t boundaryAtOrBefore(std::string_view text, std::size_t offset);

}  // namespace corvane::Utf8
