#pragma once
// Guid: 16 random bytes (version 4); text as 32 lower-case hex digits or the 36-character form.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kit {

struct Guid {
    std::array<uint8_t, 16> bytes{};

    static Guid New();
    // 32 lower-case hex digits.
    std::string ToString() const;
    // 8-4-4-4-12 lower-case hex digits with hyphens.
    std::string ToDashedString() const;
    // Reads either form (either case); none otherwise.
    static std::optional<Guid> Parse(std::string_view text);
    bool IsEmpty() const;

    friend bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace Kit
