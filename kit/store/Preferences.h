#pragma once
// Preferences: the device's preference store of texts and 64-bit integers by text key, in an SQLite
// file "preferences.db" in the DataFolder. Every write is durable before it returns (a crash or a
// killed process right after loses nothing); keys and values are any texts, always bound as
// parameters. A failed write answers false and logs the reason (never the value).
//
// A file that fails SQLite's check is moved aside under a dated name (nothing is deleted), every
// entry that can still be read from it is carried into the new store, and SetAside says so for
// the app to tell the player.
//
// A key holds one value. GetString of an integer answers its decimal text; GetLong of a text
// answers the integer it spells exactly (optional sign, digits), otherwise nothing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kit::Store {

class Preferences {
public:
    static bool HasKey(std::string_view key);
    static std::optional<std::string> GetString(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue) {
        return GetString(key).value_or(std::string(defaultValue));
    }
    static std::optional<int64_t> GetLong(std::string_view key);
    static int64_t GetLong(std::string_view key, int64_t defaultValue) {
        return GetLong(key).value_or(defaultValue);
    }

    static bool SetString(std::string_view key, std::string_view value);
    static bool SetLong(std::string_view key, int64_t value);
    // Several texts in one durable write: after a crash either all of them are stored or none.
    static bool SetStrings(const std::vector<std::pair<std::string, std::string>>& values);
    // True when the key is gone (also when it never existed); false when the write failed.
    static bool Delete(std::string_view key);
    static std::vector<std::string> Keys();

    // Writes are already durable; kept for callers that save explicitly.
    static bool Save() { return true; }

    // Moves the write-ahead log into the file, so that the file alone holds everything (after a
    // round is settled: a kill then leaves nothing only in the log). False when it could not.
    static bool Checkpoint();

    // Where this run's damaged store was kept aside, once one was (until Reset).
    static std::optional<std::filesystem::path> SetAside();

    // Called after each write is durable, for tests that cut a run short right there. Survives Reset.
    static void SetAfterWrite(std::function<void()> hook);

    // Closes the file; the next call opens it again (in the DataFolder of that moment).
    static void Close();
    static void Reset();
};

}  // namespace Kit::Store
