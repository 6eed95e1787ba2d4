/*
 * Routes each read, write and delete to the Secret Service or to the encrypted file. The
 * operations first ask Active(), which settles the backend once and keeps it in the shared State
 * until UseBackend, Close or Reset clears it. In automatic mode the two stores also work together:
 * a read that misses in the service tries the file, and a refused write moves the session over to
 * the file.
 */
#include "kit/store/Secrets.h"

#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"
#include "kit/store/SecretBackends.h"

namespace Kit::Store {
namespace {

struct State {
    SecretBackend chosen = SecretBackend::Automatic;
    std::optional<SecretBackend> active;  // decided on first use
};

State& S() {
    static State state;
    return state;
}

SecretBackend Active() {
    State& s = S();
    // Keeping the answer means the ping, which can take 1.5 s, is not repeated for every
    // operation.
    if (!s.active) {
        if (s.chosen != SecretBackend::Automatic) {
            s.active = s.chosen;
        } else if (Detail::SecretService::Answers()) {
            s.active = SecretBackend::SecretService;
        } else {
            Log::Info("Secrets: no Secret Service answered; using the protected file");
            s.active = SecretBackend::File;
        }
    }
    return *s.active;
}

// Automatic mode only: after the Secret Service refused a write, stay with the file.
bool MayFallBack() { return S().chosen == SecretBackend::Automatic; }

}  // namespace

void Secrets::UseBackend(SecretBackend backend) {
    S().chosen = backend;
    S().active.reset();
}

SecretBackend Secrets::ActiveBackend() { return Active(); }

std::optional<std::string> Secrets::Get(std::string_view name) {
    if (Active() == SecretBackend::File) return Detail::SecretFile::Get(name).value;
    auto found = Detail::SecretService::Get(name);
    if (found.value || !MayFallBack()) return found.value;
    // Kept in the file during an earlier run without a Secret Service: move it over.
    auto old = Detail::SecretFile::Get(name);
    // The file's copy goes only after the service has stored the secret, so a refused move loses
    // nothing and a later Get can try again.
    if (old.value && Detail::SecretService::Set(name, *old.value)) Detail::SecretFile::Delete(name);
    return old.value;
}

bool Secrets::Set(std::string_view name, std::string_view value) {
    if (Active() == SecretBackend::File) return Detail::SecretFile::Set(name, value);
    if (Detail::SecretService::Set(name, value)) return true;
    if (!MayFallBack()) {
        Log::Warning("Secrets: the Secret Service refused to store \"" + std::string(name) + "\"");
        return false;
    }
    Log::Warning("Secrets: the Secret Service refused a write; using the protected file");
    // Only the active backend changes; the chosen mode stays Automatic, so Close makes the next
    // call probe again.
    S().active = SecretBackend::File;
    return Detail::SecretFile::Set(name, value);
}

bool Secrets::Delete(std::string_view name) {
    if (Active() == SecretBackend::File) return Detail::SecretFile::Delete(name);
    const bool ok = Detail::SecretService::Delete(name);
    if (MayFallBack()) Detail::SecretFile::Delete(name);  // no stale copy left behind
    return ok;
}

// Unlike Reset, this keeps the backend picked through UseBackend.
void Secrets::Close() { S().active.reset(); }

void Secrets::Reset() {
    S().chosen = SecretBackend::Automatic;
    S().active.reset();
}

KIT_STATIC_RESET(Kit::Store::Secrets::Reset);

}  // namespace Kit::Store
