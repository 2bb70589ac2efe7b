#pragma once
// Standard Base64 (RFC 4648 section 4) as signing keys and signatures are handed over.
#include <optional>
#include <string>
#include <string_view>

namespace corvane::Base64 {

// The bytes, or none unless `text` is canonical padded Base64 of the standard alphabet: no white
// space, no URL-safe letters, a length that is a multiple of four, unused bits zero.
std::optional<std::string> decode(std::string_view text);

}  // namespace corvane::Base64
