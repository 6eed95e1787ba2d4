/*
 * Passes each key-value operation straight to the platform's preference store and asks for a save
 * after every write or delete.
 */
#include "kit/store/Preferences.h"
#include "platform/services/KeyValueStore.h"

namespace Korvessa::Services {

// The preference store saves every write before it returns; Save() is kept for stores that batch.
bool PreferencesKeyValueStore::HasKey(const std::string& key) { return Kit::Store::Preferences::HasKey(key); }

std::string PreferencesKeyValueStore::GetString(const std::string& key, const std::string& defaultValue) {
    return Kit::Store::Preferences::GetString(key, defaultValue);
}

void PreferencesKeyValueStore::SetString(const std::string& key, const std::string& value) {
    Kit::Store::Preferences::SetString(key, value);
    Kit::Store::Preferences::Save();
}

void PreferencesKeyValueStore::Delete(const std::string& key) {
    Kit::Store::Preferences::Delete(key);
    Kit::Store::Preferences::Save();
}

// The && skips Save() when SetStrings reports failure, so true means that both the write and the
// save reported success, and false can come from either step.
bool PreferencesKeyValueStore::SetStrings(const std::vector<std::pair<std::string, std::string>>& values) {
    return Kit::Store::Preferences::SetStrings(values) && Kit::Store::Preferences::Save();
}

void PreferencesKeyValueStore::Checkpoint() { Kit::Store::Preferences::Checkpoint(); }

}  // namespace Korvessa::Services
