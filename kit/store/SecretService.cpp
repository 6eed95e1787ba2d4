// The Secret Service backend of Secrets (libsecret over D-Bus).

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>

#include "kit/store/SecretBackends.h"

namespace Kit::Store::Detail {
namespace {

// Lookup, store and clear share this one schema, so they find the same item by its single string
// attribute, "name". The static is filled on the first call and lives until the program ends,
// which keeps the returned pointer valid.
const SecretSchema* Schema() {
    static const SecretSchema schema = [] {
        // The braces zero the unused attribute slots, and libsecret takes the first slot without a
        // name as the end of the list.
        SecretSchema made{};
        made.name = "org.korvessa.Secret";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

// Looking for a session bus must not start one (GLib would try dbus-launch under X11).
bool SessionBusConfigured() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    // With the error_code overload a path that can't be examined counts as no bus instead of
    // throwing.
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

}  // namespace

bool SecretService::Answers() {
    if (!SessionBusConfigured()) return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // A ping starts the service when it is activatable, and waits at most 1.5 s for it.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                                                  "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 1500, nullptr, &error);
    // A timeout or an error reply leaves the reply null, so both count as no answer.
    const bool answers = reply != nullptr;
    if (reply) g_variant_unref(reply);
    g_clear_error(&error);
    g_object_unref(bus);
    return answers;
}

// Tells a failed lookup from a missing secret: an error returns a default Lookup, while a null
// value without an error returns ok = true and no value.
SecretFile::Lookup SecretService::Get(std::string_view name) {
    // A string_view need not end in a zero byte, but the attribute list takes C strings, so the
    // name is copied first.
    const std::string key(name);
    GError* error = nullptr;
    SecretValue* value =
        secret_password_lookup_binary_sync(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
    if (error) {
        g_clear_error(&error);
        return {};
    }
    SecretFile::Lookup result{.ok = true, .value = std::nullopt};
    if (value) {
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        // The bytes belong to the SecretValue, so they are copied before the unref. Passing the
        // length keeps any zero bytes inside the secret.
        result.value = std::string(bytes, length);
        secret_value_unref(value);
    }
    return result;
}

bool SecretService::Set(std::string_view name, std::string_view value) {
    const std::string key(name);
    const std::string label = "Korvessa " + key;
    // libsecret copies the bytes here, and the explicit size means the view needs no terminator.
    SecretValue* secret = secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain");
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_binary_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret, nullptr,
                                          &error, "name", key.c_str(), nullptr);
    // This drops only our own reference, and is due whether or not the store succeeded.
    secret_value_unref(secret);
    g_clear_error(&error);
    return stored;
}

bool SecretService::Delete(std::string_view name) {
    const std::string key(name);
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
    const bool ok = error == nullptr;  // false with no error only means there was nothing to clear
    g_clear_error(&error);
    return ok;
}

}  // namespace Kit::Store::Detail
