// The file backend of Secrets: every secret in one file, sealed with AES-256-GCM under a random
// per-install key kept in a separate file. Layout of "secrets.dat":
//   "KVS1" | 12-byte nonce | ciphertext | 16-byte tag      (the magic is authenticated too)
// and of the plaintext: repeated { u32 name length | name | u32 value length | value } (little endian).
// Writes go to a temporary file that is synced and renamed over the old one, so a crash leaves
// either the old or the new file.

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "kit/core/Log.h"
#include "kit/store/DataFolder.h"
#include "kit/store/SecretBackends.h"

namespace Kit::Store::Detail {
namespace {

// The magic has no closing NUL, so sizeof kMagic is exactly the 4 bytes written. With nonce and
// tag, the smallest sealed file is 4 + 12 + 16 = 32 bytes.
constexpr char kMagic[4] = {'K', 'V', 'S', '1'};
constexpr size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;

using Bytes = std::vector<unsigned char>;

// Wipes secret bytes when they go out of scope.
struct Wiped {
    Bytes bytes;
    // Having a destructor, this type gets no implicit move: returning one may copy the bytes, and
    // each copy wipes its own.
    ~Wiped() {
        if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
    }
};

std::string DataPath() { return (DataFolder::Path() / "secrets.dat").string(); }
std::string KeyPath() { return (DataFolder::Path() / "secrets.key").string(); }

// Missing and Failed stay apart because a missing file may be created, while one that exists but
// cannot be read must not be replaced.
enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadFile(const std::string& path, Bytes& out) {
    // O_NOFOLLOW refuses a symbolic link at this name, which counts as Failed. The mode is then
    // changed through the descriptor, so it applies to the very file being read: 0644 & 077 is
    // 044, so 0644 becomes 0600.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, 0600);  // tighten a loose copy
    out.clear();
    unsigned char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A rename or a new name is sure to last through a power cut only once its folder is synced. This
// is a best effort: a failure is not reported.
void SyncFolder() {
    const int dir = ::open(DataFolder::Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Replaces the file at path with the bytes, durably, readable only by the user.
bool WriteFileAtomically(const std::string& path, const Bytes& bytes) {
    // The temporary file lies in the same folder, since rename works only within one file system.
    // One left by a crash is removed first, or O_EXCL would refuse to create it. The bytes are
    // synced before the rename; otherwise the name could point to an incomplete file after a
    // crash.
    const std::string temp = path + ".tmp";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder();
    return true;
}

// The install's key, made on first use. Nothing when it cannot be read or made.
std::optional<Wiped> Key(bool create) {
    // An existing key is never replaced here, not even one of the wrong length: Store then fails
    // instead of sealing under another key.
    Wiped key;
    switch (ReadFile(KeyPath(), key.bytes)) {
        case ReadResult::Ok:
            if (key.bytes.size() == kKeySize) return key;
            Log::Error("Secrets: the key file is damaged");
            return std::nullopt;
        case ReadResult::Failed:
            Log::Error("Secrets: cannot read the key file");
            return std::nullopt;
        case ReadResult::Missing:
            break;
    }
    if (!create) return std::nullopt;
    key.bytes.resize(kKeySize);
    if (RAND_bytes(key.bytes.data(), static_cast<int>(kKeySize)) != 1) return std::nullopt;
    // O_EXCL lets only one of two instances create the key. The other gets EEXIST and reads that
    // key through Key(false), which cannot come back to this line.
    const int fd = ::open(KeyPath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return Key(false);  // made meanwhile by another instance
        Log::Error("Secrets: cannot create the key file");
        return std::nullopt;
    }
    const bool ok = WriteAll(fd, key.bytes.data(), key.bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // A partly written key would be taken for a damaged one on each later call, so it is removed.
    if (!ok) {
        ::unlink(KeyPath().c_str());
        Log::Error("Secrets: cannot write the key file");
        return std::nullopt;
    }
    SyncFolder();
    return key;
}

std::optional<Wiped> Open(const Bytes& sealed, const Bytes& key) {
    // The length check also keeps the subtraction for cipherSize from wrapping. A file of 100
    // bytes leaves 100 - 4 - 12 - 16 = 68 bytes of ciphertext.
    if (sealed.size() < sizeof kMagic + kNonceSize + kTagSize || std::memcmp(sealed.data(), kMagic, 4) != 0)
        return std::nullopt;
    const unsigned char* nonce = sealed.data() + sizeof kMagic;
    const unsigned char* cipher = nonce + kNonceSize;
    const size_t cipherSize = sealed.size() - sizeof kMagic - kNonceSize - kTagSize;
    const unsigned char* tag = cipher + cipherSize;
    Wiped plain;
    plain.bytes.resize(cipherSize + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0, total = 0;
    // The nonce length is set before the nonce is given. The update without an output buffer feeds
    // the magic in as authenticated data; Seal must feed the same bytes, or the tag will not
    // match.
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
              EVP_DecryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic), 4) == 1 &&
              EVP_DecryptUpdate(ctx, plain.bytes.data(), &len, cipher, static_cast<int>(cipherSize)) == 1;
    total = len;
    // Only the final step compares the tag, so the plaintext counts for nothing until that answers
    // 1; on a mismatch plain is wiped on return.
    ok = ok &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, const_cast<unsigned char*>(tag)) == 1 &&
         EVP_DecryptFinal_ex(ctx, plain.bytes.data() + total, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    plain.bytes.resize(static_cast<size_t>(total + len));
    return plain;
}

std::optional<Bytes> Seal(const Bytes& plain, const Bytes& key) {
    // 16 spare bytes are allowed for the cipher's output and cut at the end: 100 plain bytes
    // reserve 148 and end as 4 + 12 + 100 + 16 = 132.
    Bytes sealed(sizeof kMagic + kNonceSize + plain.size() + 16 + kTagSize);
    std::memcpy(sealed.data(), kMagic, 4);
    unsigned char* nonce = sealed.data() + sizeof kMagic;
    // GCM must not see the same nonce twice under one key, so each write draws a new random one.
    if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) return std::nullopt;
    unsigned char* cipher = nonce + kNonceSize;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0, total = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
              EVP_EncryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic), 4) == 1 &&
              EVP_EncryptUpdate(ctx, cipher, &len, plain.data(), static_cast<int>(plain.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx, cipher + total, &len) == 1;
    total += len;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + total) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    sealed.resize(sizeof kMagic + kNonceSize + static_cast<size_t>(total) + kTagSize);
    return sealed;
}

using Table = std::map<std::string, std::string>;

// Wipes the secrets held when it goes.
struct WipedTable {
    Table table;
    ~WipedTable() {
        for (auto& [name, value] : table) OPENSSL_cleanse(value.data(), value.size());
    }
};

bool Decode(const Bytes& plain, Table& out) {
    size_t at = 0;
    auto take = [&](std::string& text) {
        // at does not pass the end, so the subtraction cannot wrap, and a length larger than what
        // is left is refused before the copy.
        if (plain.size() - at < 4) return false;
        // Bytes 44, 1, 0, 0 give 44 + 256 = 300. The top byte is widened first, as shifting it as
        // a signed int could reach the sign bit.
        const uint32_t n =
            plain[at] | plain[at + 1] << 8 | plain[at + 2] << 16 | uint32_t(plain[at + 3]) << 24;
        at += 4;
        if (plain.size() - at < n) return false;
        text.assign(reinterpret_cast<const char*>(plain.data() + at), n);
        at += n;
        return true;
    };
    while (at < plain.size()) {
        std::string name, value;
        if (!take(name) || !take(value)) return false;
        out[name] = std::move(value);
        OPENSSL_cleanse(value.data(), value.size());
    }
    return true;
}

// Lengths go out low byte first, the order Decode reads; names come out sorted, as the map holds
// them.
void Encode(const Table& table, Bytes& out) {
    auto put = [&](std::string_view text) {
        const auto n = static_cast<uint32_t>(text.size());
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(n >> (8 * i)));
        out.insert(out.end(), text.begin(), text.end());
    };
    for (const auto& [name, value] : table) {
        put(name);
        put(value);
    }
}

// Reads every secret. ok false when the store exists but cannot be read; a store that cannot be
// opened with this install's key (damaged, or its key lost) reads as empty, so it can be replaced.
bool Load(WipedTable& secrets, bool& damaged) {
    damaged = false;
    Bytes sealed;
    switch (ReadFile(DataPath(), sealed)) {
        case ReadResult::Missing:
            return true;
        case ReadResult::Failed:
            Log::Error("Secrets: cannot read the secret file");
            return false;
        case ReadResult::Ok:
            break;
    }
    // Reading never creates a key: a new one could not open this file.
    const auto key = Key(false);
    if (!key) {
        damaged = true;
        return true;
    }
    const auto plain = Open(sealed, key->bytes);
    if (!plain || !Decode(plain->bytes, secrets.table)) {
        // Decode may have filled part of the table before failing; callers get all of it or
        // nothing.
        secrets.table.clear();
        damaged = true;
    }
    return true;
}

bool Store(const Table& table) {
    const auto key = Key(true);
    if (!key) return false;
    Wiped plain;
    Encode(table, plain.bytes);
    const auto sealed = Seal(plain.bytes, key->bytes);
    if (!sealed || !WriteFileAtomically(DataPath(), *sealed)) {
        Log::Error("Secrets: cannot write the secret file");
        return false;
    }
    return true;
}

}  // namespace

SecretFile::Lookup SecretFile::Get(std::string_view name) {
    WipedTable secrets;
    bool damaged = false;
    if (!Load(secrets, damaged)) return {};
    if (damaged)
        Log::Warning("Secrets: the secret file cannot be opened with this install's key; it reads as empty");
    Lookup result{.ok = true, .value = std::nullopt};
    if (const auto it = secrets.table.find(std::string(name)); it != secrets.table.end())
        result.value = it->second;
    return result;
}

bool SecretFile::Set(std::string_view name, std::string_view value) {
    // The folder must exist before Store creates files in it. The whole file is then read, changed
    // in memory and written back.
    if (!DataFolder::Ensure()) return false;
    WipedTable secrets;
    bool damaged = false;
    if (!Load(secrets, damaged)) return false;
    if (damaged)
        Log::Warning("Secrets: replacing a secret file that cannot be opened with this install's key");
    secrets.table[std::string(name)] = std::string(value);
    return Store(secrets.table);
}

bool SecretFile::Delete(std::string_view name) {
    WipedTable secrets;
    bool damaged = false;
    if (!Load(secrets, damaged)) return false;
    // A damaged store is rewritten even though the name was not found, because the unreadable file
    // may still hold it.
    if (!damaged && secrets.table.erase(std::string(name)) == 0) return true;
    return Store(secrets.table);
}

}  // namespace Kit::Store::Detail
