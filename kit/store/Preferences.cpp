/*
 * Keeps texts and integers by key in an SQLite file that is opened on first use and held open
 * through one shared connection. Calls that touch the data go through Open, which creates the
 * folder, checks the file and prepares the statements; reads then use Lookup and most writes use
 * Put. A damaged file is moved aside, read from both ends, and its entries are written into a
 * fresh one. A successful write by a caller ends in Written, which runs the hook. Close drops the
 * connection and the remembered failure, so the next call starts over.
 */
#include "kit/store/Preferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>

#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"
#include "kit/store/DataFolder.h"

namespace Kit::Store {
namespace {

// Index: the open database and its prepared statements; reads; writes.

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct Database {
    sqlite3* db = nullptr;
    bool failed = false;  // opening failed once: do not retry (and log) on every call
    Statement get, put, remove, keys, begin, commit, rollback;

    ~Database() { Close(); }
    // Statements are finalised before the connection, because sqlite3_close_v2 keeps a connection
    // alive while statements on it remain. Clearing failed lets the next Open try again; TryOpen
    // also comes through here when it fails, so Open sets the flag only after that.
    void Close() {
        get.reset();
        put.reset();
        remove.reset();
        keys.reset();
        begin.reset();
        commit.reset();
        rollback.reset();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        failed = false;
    }
};

Database& D() {
    static Database database;
    return database;
}

std::optional<std::filesystem::path>& KeptAside() {
    static std::optional<std::filesystem::path> path;
    return path;
}

std::function<void()>& AfterWrite() {
    static std::function<void()> hook;
    return hook;
}

bool Written() {
    if (AfterWrite()) AfterWrite()();
    return true;
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) return nullptr;
    return Statement(s);
}

// SQLite keeps only the message of the latest call on the connection, so this must run before a
// rollback or any other call. The connection may be absent, and then the text stands alone.
void Fail(const std::string& what) {
    Database& d = D();
    Log::Error("Preferences: " + what + (d.db ? std::string(": ") + sqlite3_errmsg(d.db) : std::string()));
}

// Opens the file and readies the statements; on failure the database is closed and the answer is
// SQLite's code and message for the step that failed (read there: a later call would overwrite it).
struct Attempt {
    int code = SQLITE_OK;
    std::string message;
};

Attempt TryOpen(Database& d, const std::string& path) {
    Attempt attempt;
    // The message is copied before Close, which ends the connection that owns it. Close also
    // releases the handle that sqlite3_open_v2 usually hands back even when it fails.
    auto failed = [&](int code) {
        attempt.code = code;
        attempt.message = d.db ? sqlite3_errmsg(d.db) : sqlite3_errstr(code);
        d.Close();
        return attempt;
    };
    int rc = sqlite3_open_v2(path.c_str(), &d.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_busy_timeout(d.db, 2000);  // another instance of the app may be writing
    // WAL with FULL sync: each commit is on disk before it returns.
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
          "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"})
        if ((rc = sqlite3_exec(d.db, sql, nullptr, nullptr, nullptr)) != SQLITE_OK) return failed(rc);
    // A file cut short or overwritten may still have a readable first page: look at every page.
    Statement check = Prepare(d.db, "PRAGMA quick_check");
    if (!check) return failed(sqlite3_errcode(d.db));
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return failed(rc);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (!verdict || std::string_view(verdict) != "ok") {
        // SQLite reported no error here, only a finding, so the code is set by hand for IsDamaged
        // to send Open into recovery. The text belongs to the statement and is copied before check
        // is reset.
        attempt.code = SQLITE_CORRUPT;
        // Its report may run to many lines; the log gets one short line.
        attempt.message = verdict ? verdict : "damaged";
        std::replace(attempt.message.begin(), attempt.message.end(), '\n', ' ');
        if (attempt.message.size() > 160) attempt.message = attempt.message.substr(0, 160) + "...";
        check.reset();
        d.Close();
        return attempt;
    }
    check.reset();
    struct {
        Statement& slot;
        const char* sql;
    } statements[] = {
        {d.get, "SELECT value FROM preferences WHERE key = ?1"},
        {d.put,
         "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
         "excluded.value"},
        {d.remove, "DELETE FROM preferences WHERE key = ?1"},
        {d.keys, "SELECT key FROM preferences ORDER BY key"},
        {d.begin, "BEGIN IMMEDIATE"},
        {d.commit, "COMMIT"},
        {d.rollback, "ROLLBACK"},
    };
    for (auto& [slot, sql] : statements)
        if (!(slot = Prepare(d.db, sql))) return failed(sqlite3_errcode(d.db));
    return attempt;
}

// Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xff gives 11, SQLITE_CORRUPT. Other failures, such as a locked file, must not lead to the
// move aside.
bool IsDamaged(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Moves the damaged file (and its journal files) aside under a dated name; nothing is deleted.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::error_code error;
    // A rename would silently replace an existing file, so a taken name gets a number: the second
    // file of the same second ends in "-2.db". After 99 taken names it gives up with nothing.
    for (int n = 1; n < 100; ++n) {
        std::string name =
            file.stem().string() + ".damaged-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".db";
        const std::filesystem::path target = file.parent_path() / name;
        if (std::filesystem::exists(target, error)) continue;
        std::filesystem::rename(file, target, error);
        if (error) return std::nullopt;
        // SQLite finds the log by the database's name plus "-wal", so it has to move under the new
        // name as well: Salvage can then still see commits that were only in the log. A failure
        // here does not undo the move.
        for (const char* suffix : {"-wal", "-shm"}) {
            const std::filesystem::path companion = file.string() + suffix;
            if (std::filesystem::exists(companion, error))
                std::filesystem::rename(companion, target.string() + suffix, error);
        }
        return target;
    }
    return std::nullopt;
}

// One entry read back from a damaged store: its key, and its text or integer.
struct Row {
    std::string key;
    bool isInteger = false;
    int64_t integer = 0;
    std::string text;
};

// Every entry the damaged file still gives: read from each end of the key order, since a scan stops
// at the first page that fails.
std::vector<Row> Salvage(const std::filesystem::path& file) {
    // Keyed by name so that both passes fill one set. If keys a to f are stored and the page with
    // c and d is unreadable, the first pass gives a and b, the second f and e. On a file that
    // scans fully, the second pass stops at its first row.
    std::map<std::string, Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (const char* sql : {"SELECT key, value FROM preferences ORDER BY key",
                                "SELECT key, value FROM preferences ORDER BY key DESC"}) {
            Statement all = Prepare(db, sql);
            while (all && sqlite3_step(all.get()) == SQLITE_ROW) {
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 0));
                if (!key) continue;
                Row row;
                row.key.assign(key, static_cast<size_t>(sqlite3_column_bytes(all.get(), 0)));
                if (sqlite3_column_type(all.get(), 1) == SQLITE_INTEGER) {
                    row.isInteger = true;
                    row.integer = sqlite3_column_int64(all.get(), 1);
                } else if (const auto* text = sqlite3_column_text(all.get(), 1)) {
                    row.text.assign(reinterpret_cast<const char*>(text),
                                    static_cast<size_t>(sqlite3_column_bytes(all.get(), 1)));
                }
                if (rows.count(row.key)) break;  // the two ends have met
                std::string name = row.key;
                rows.emplace(std::move(name), std::move(row));
            }
        }
    }
    sqlite3_close_v2(db);
    std::vector<Row> found;
    found.reserve(rows.size());
    for (auto& [key, row] : rows) found.push_back(std::move(row));
    return found;
}

// Declared ahead for Restore. Exactly one of text and integer is non-null; Put reads the integer
// whenever text is null.
bool Put(Database& d, std::string_view key, const std::string_view* text, const int64_t* integer);
bool Step(sqlite3_stmt* s);

// Writes the entries read back into the new store, in one durable write.
bool Restore(Database& d, const std::vector<Row>& rows) {
    if (rows.empty()) return true;
    // BEGIN IMMEDIATE takes the write lock at once, and the rows go in together or not at all; a
    // rollback leaves the new store empty but usable.
    if (!Step(d.begin.get())) return false;
    for (const Row& row : rows) {
        const std::string_view text = row.text;
        if (!Put(d, row.key, row.isInteger ? nullptr : &text, row.isInteger ? &row.integer : nullptr)) {
            Step(d.rollback.get());
            return false;
        }
    }
    if (Step(d.commit.get())) return true;
    Step(d.rollback.get());
    return false;
}

Database* Open() {
    Database& d = D();
    if (d.db) return &d;
    if (d.failed) return nullptr;
    if (!DataFolder::Ensure()) {
        d.failed = true;
        return nullptr;
    }
    const std::filesystem::path file = DataFolder::Path() / "preferences.db";
    Attempt attempt = TryOpen(d, file.string());
    if (attempt.code != SQLITE_OK && IsDamaged(attempt.code)) {
        const std::optional<std::filesystem::path> aside = MoveAside(file);
        if (aside) {
            KeptAside() = aside;
            const auto rows = Salvage(*aside);
            Log::Warning("Preferences: " + file.string() + " is damaged (" + attempt.message +
                         "); moved it to " + aside->string() + " and started a new store with the " +
                         std::to_string(rows.size()) + " entries that could still be read");
            // The damaged file is gone from this path, so this creates a new one. A failed Restore
            // is only logged: the store still opens, and the old file stays aside.
            attempt = TryOpen(d, file.string());
            if (attempt.code == SQLITE_OK && !Restore(d, rows))
                Log::Error("Preferences: the entries read from the damaged store could not be written back");
        } else {
            Log::Error("Preferences: " + file.string() + " is damaged (" + attempt.message +
                       ") and cannot be moved aside");
        }
    }
    if (attempt.code != SQLITE_OK) {
        Log::Error("Preferences: cannot open " + file.string() + ": " + attempt.message);
        d.failed = true;  // do not retry (and log) on every call
        return nullptr;
    }
    return &d;
}

// Runs a statement to its end and makes it reusable; true on success.
bool Step(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    // Reset and clearing the bindings also run after a failure, so a kept statement carries
    // neither an unfinished run nor an old value into its next use.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// SQLITE_TRANSIENT makes SQLite copy the text at once, so the view may end before the statement
// runs. The explicit length spares a closing NUL.
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// from_chars refuses a leading plus, so that is dropped first. It stops at the first character
// that does not fit, hence the check on end: "+7" gives 7, "42x" gives nothing, and
// 9223372036854775808 is out of range and gives nothing.
std::optional<int64_t> ParseExact(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The stored value as a text or an integer, or nothing when the key is absent.
struct Stored {
    bool isInteger = false;
    int64_t integer = 0;
    std::string text;
};

// Nothing also comes back when the store cannot be opened or the read fails, so callers cannot
// tell these from an absent key.
std::optional<Stored> Lookup(std::string_view key) {
    Database* d = Open();
    if (!d) return std::nullopt;
    sqlite3_stmt* s = d->get.get();
    BindText(s, 1, key);
    std::optional<Stored> found;
    if (sqlite3_step(s) == SQLITE_ROW) {
        Stored v;
        // The type is asked before the text, since sqlite3_column_text may convert the value. The
        // column's bytes are copied before the reset, which ends their life.
        if (sqlite3_column_type(s, 0) == SQLITE_INTEGER) {
            v.isInteger = true;
            v.integer = sqlite3_column_int64(s, 0);
        } else if (const auto* text = sqlite3_column_text(s, 0)) {
            v.text.assign(reinterpret_cast<const char*>(text),
                          static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        }
        found = std::move(v);
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return found;
}

// The upsert replaces value and type together, so a key that held a text can become an integer.
bool Put(Database& d, std::string_view key, const std::string_view* text, const int64_t* integer) {
    sqlite3_stmt* s = d.put.get();
    BindText(s, 1, key);
    if (text)
        BindText(s, 2, *text);
    else
        sqlite3_bind_int64(s, 2, *integer);
    return Step(s);
}

}  // namespace

bool Preferences::HasKey(std::string_view key) { return Lookup(key).has_value(); }

std::optional<std::string> Preferences::GetString(std::string_view key) {
    auto v = Lookup(key);
    if (!v) return std::nullopt;
    return v->isInteger ? std::to_string(v->integer) : std::move(v->text);
}

std::optional<int64_t> Preferences::GetLong(std::string_view key) {
    const auto v = Lookup(key);
    if (!v) return std::nullopt;
    return v->isInteger ? std::optional<int64_t>(v->integer) : ParseExact(v->text);
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
    Database* d = Open();
    if (!d) return false;
    if (Put(*d, key, &value, nullptr)) return Written();
    Fail("cannot write \"" + std::string(key) + "\"");
    return false;
}

bool Preferences::SetLong(std::string_view key, int64_t value) {
    Database* d = Open();
    if (!d) return false;
    if (Put(*d, key, nullptr, &value)) return Written();
    Fail("cannot write \"" + std::string(key) + "\"");
    return false;
}

// Duplicate keys are written in order, so the last one stays. Once BEGIN succeeds, each way out
// commits or rolls back; a transaction left open would make the next BEGIN fail. The hook runs
// once for the whole batch.
bool Preferences::SetStrings(const std::vector<std::pair<std::string, std::string>>& values) {
    Database* d = Open();
    if (!d) return false;
    if (!Step(d->begin.get())) {
        Fail("cannot start a write");
        return false;
    }
    for (const auto& [key, value] : values) {
        const std::string_view text = value;
        if (!Put(*d, key, &text, nullptr)) {
            Fail("cannot write \"" + key + "\"");
            Step(d->rollback.get());
            return false;
        }
    }
    if (Step(d->commit.get())) return Written();
    Fail("cannot finish a write");
    Step(d->rollback.get());
    return false;
}

bool Preferences::Delete(std::string_view key) {
    Database* d = Open();
    if (!d) return false;
    sqlite3_stmt* s = d->remove.get();
    BindText(s, 1, key);
    // A DELETE that matches no row still ends in SQLITE_DONE, so an absent key counts as success
    // and runs the hook too.
    if (Step(s)) return Written();
    Fail("cannot delete \"" + std::string(key) + "\"");
    return false;
}

std::vector<std::string> Preferences::Keys() {
    std::vector<std::string> keys;
    Database* d = Open();
    if (!d) return keys;
    sqlite3_stmt* s = d->keys.get();
    while (sqlite3_step(s) == SQLITE_ROW)
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                          static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    sqlite3_reset(s);
    return keys;
}

// TRUNCATE waits for other connections within the busy timeout, copies the log into the file and
// cuts the log to zero bytes. A reader or writer that stays too long makes it fail, with the data
// still whole in file and log.
bool Preferences::Checkpoint() {
    Database* d = Open();
    if (!d) return false;
    const int rc = sqlite3_wal_checkpoint_v2(d->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    Fail("cannot checkpoint");
    return false;
}

std::optional<std::filesystem::path> Preferences::SetAside() { return KeptAside(); }

void Preferences::Reset() {
    Close();
    KeptAside().reset();
}

void Preferences::SetAfterWrite(std::function<void()> hook) { AfterWrite() = std::move(hook); }

void Preferences::Close() { D().Close(); }

KIT_STATIC_RESET(Kit::Store::Preferences::Reset);

}  // namespace Kit::Store
