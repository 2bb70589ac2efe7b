#pragma once
// Turns property bytes from other clients into clean UTF-8: invalid sequences become U+FFFD and
// control characters are dropped, so a hostile title can neither break a log line nor a label.
#include <cstdint>
#include <span>
#include <string>

namespace corvane::x11 {

enum class TextEncoding { utf8, latin1, compoundText };

std::string decodeText(std::span<const std::uint8_t> bytes, TextEncoding encoding);

}  // namespace corvane::x11
