/*
 * Parses integers kept as text and implements the in-memory store on an ordered map. GetLong in
 * the base class relies on ParseLong giving nothing for bad text, which it turns into the default.
 */
#include "platform/services/KeyValueStore.h"

#include <charconv>

namespace Korvessa::Services {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::optional<int64_t> ParseLong(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // std::from_chars accepts a minus but no plus, so the plus is taken off here. The check after
    // it stops "+-5" from reading as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must use up the whole text, or "12abc" would read as 12.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool MemoryKeyValueStore::HasKey(const std::string& key) { return values_.contains(key); }

std::string MemoryKeyValueStore::GetString(const std::string& key, const std::string& defaultValue) {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void MemoryKeyValueStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
}

void MemoryKeyValueStore::Delete(const std::string& key) { values_.erase(key); }

}  // namespace Korvessa::Services
