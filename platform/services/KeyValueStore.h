#pragma once
// The device's key-value store of texts and 64-bit integers, written through at once.
// Every value is kept as text: SetLong writes decimal digits, GetLong reads them back.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Korvessa::Services {

// Signed decimal with an optional sign and white space around it; nothing when not an integer or out of
// range.
std::optional<int64_t> ParseLong(std::string_view text);

class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;
    virtual bool HasKey(const std::string& key) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    // Both stores keep integers as text; a text that is not an integer reads as the default.
    virtual int64_t GetLong(const std::string& key, int64_t defaultValue) {
        if (!HasKey(key)) return defaultValue;
        return ParseLong(GetString(key, "")).value_or(defaultValue);
    }
    virtual void SetLong(const std::string& key, int64_t value) { SetString(key, std::to_string(value)); }
    virtual void Delete(const std::string& key) = 0;
    // Stores several texts as one durable write: after a crash either all of them or none are stored.
    // False when the write failed and nothing was stored. The default writes them one by one; stores
    // that can do better override it.
    virtual bool SetStrings(const std::vector<std::pair<std::string, std::string>>& values) {
        for (const auto& [key, value] : values) SetString(key, value);
        return true;
    }
    // Makes the file alone hold every write so far (after a settled round); nothing for memory.
    virtual void Checkpoint() {}
};

// In memory, nothing saved: for substituting the store.
class MemoryKeyValueStore : public IKeyValueStore {
public:
    bool HasKey(const std::string& key) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetString(const std::string& key, const std::string& value) override;
    void Delete(const std::string& key) override;

private:
    std::map<std::string, std::string> values_;
};

// On the device's preference store; every write is on disk before it returns.
class PreferencesKeyValueStore : public IKeyValueStore {
public:
    bool HasKey(const std::string& key) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetString(const std::string& key, const std::string& value) override;
    void Delete(const std::string& key) override;
    bool SetStrings(const std::vector<std::pair<std::string, std::string>>& values) override;
    void Checkpoint() override;
};

}  // namespace Korvessa::Services
