/*
 * Decodes strict standard Base64. sextet maps each letter to its 6-bit value, and decode gathers
 * those bits, emitting a byte whenever 8 bits are held.
 */
#include "Base64.h"

namespace corvane::Base64 {

namespace {

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::string> decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    const std::string_view body = text.substr(0, text.size() - padding);
    std::string out;
    unsigned bits = 0;
    int held = 0;
    for (char c : body) {
        const int value = sextet(c);
        if (value < 0) return std::nullopt;
        bits = (bits << 6) | unsigned(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out += char((bits >> held) & 0xFF);
        }
    }
    // Padding only completes a group, and the bits it leaves over must be zero.
    if ((body.size() % 4 == 1) || (bits & ((1u << held) - 1)) != 0) return std::nullopt;
    return out;
}

}  // namespace corvane::Base64
