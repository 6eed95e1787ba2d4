#include "kit/core/Guid.h"

#include "kit/core/Random.h"

namespace Kit {
namespace {

constexpr char kHex[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Guid Guid::New() {
    Guid guid;
    for (int half = 0; half < 2; ++half) {
        uint64_t bits = Random::NextUInt64();
        for (int i = 0; i < 8; ++i) guid.bytes[half * 8 + i] = static_cast<uint8_t>(bits >> (i * 8));
    }
    guid.bytes[6] = static_cast<uint8_t>((guid.bytes[6] & 0x0F) | 0x40);  // version 4
    guid.bytes[8] = static_cast<uint8_t>((guid.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return guid;
}

std::string Guid::ToString() const {
    std::string text;
    text.reserve(32);
    for (uint8_t b : bytes) {
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 0x0F]);
    }
    return text;
}

std::string Guid::ToDashedString() const {
    const std::string plain = ToString();
    return plain.substr(0, 8) + "-" + plain.substr(8, 4) + "-" + plain.substr(12, 4) + "-" +
           plain.substr(16, 4) + "-" + plain.substr(20);
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    std::string digits;
    if (text.size() == 36) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash != (text[i] == '-')) return std::nullopt;
            if (!dash) digits.push_back(text[i]);
        }
    } else if (text.size() == 32) {
        digits = std::string(text);
    } else {
        return std::nullopt;
    }
    Guid guid;
    for (std::size_t i = 0; i < 16; ++i) {
        const int high = HexValue(digits[i * 2]);
        const int low = HexValue(digits[i * 2 + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        guid.bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return guid;
}

bool Guid::IsEmpty() const {
    for (uint8_t b : bytes)
        if (b != 0) return false;
    return true;
}

}  // namespace Kit
