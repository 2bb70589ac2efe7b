#pragma once
// Random (version 4) identifiers of groups; written in the canonical upper-case form, read in any case.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace corvane {

class Uuid {
public:
    Uuid() = default;  // the nil UUID
    static Uuid random();
    static std::optional<Uuid> fromString(std::string_view text);

    std::string toString() const;
    bool isNil() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    friend auto operator<=>(const Uuid&, const Uuid&) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

inline std::ostream& operator<<(std::ostream& os, const Uuid& u) { return os << u.toString(); }

}  // namespace corvane

template <>
struct std::hash<corvane::Uuid> {
    std::size_t operator()(const corvane::Uuid& u) const noexcept {
        std::size_t h = 0;
        for (auto b : u.bytes()) h = h * 131 + b;
        return h;
    }
};
