#pragma once
// Records as JSON: plain structs with public camelCase fields, one mapping line per record.
//
//   // Header (needs only this file):
//   struct ApiMe { int32_t id = 0; std::string userName; int64_t balance = 0; };
//   KIT_JSON_DECLARE(ApiMe);
//   // One .cpp, in the record's namespace:
//   KIT_JSON_RECORD(ApiMe, id, userName, balance)
//
//   std::optional<ApiMe> me = Kit::Json::Read<ApiMe>(text);   // never throws
//   std::string body = Kit::Json::Write(*me);                   // compact, declared order
//
// Reading rules: members the text lacks, or that are null, keep their defaults; unknown members are
// ignored (but must be valid JSON); text that is not JSON, or a member of the wrong kind or outside
// its integer range, reads as nothing. An integral number written as a float (2.0, 1e3) counts as an
// integer. std::optional fields tell absent (or null) from empty. Field types: bool, int32_t,
// int64_t, float, double, std::string, Kit::Json::Raw, std::vector<T> (std::vector<bool> too),
// std::optional<T>,
// std::map<std::string, T> and nested records. A repeated key counts once, the last one.
//
// A type of one's own maps with KIT_JSON_DECLARE and hand-written KitJsonRead/KitJsonWrite built
// from the Detail steps below (ReadAny, BeginArray, NextElement, Append, WriteAny ...).
//
// The reader streams straight into the record (no document is built); Json.cpp holds it. Code that
// wants to look at arbitrary JSON without a record includes kit/json/Dynamic.h (nlohmann-json).

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/json/ForEach.h"

namespace Kit::Json {

// A member kept as its JSON text, for parts whose shape depends on another member (read it later
// with Read<T>(raw.text)). Empty when the member was absent or null; written back verbatim.
struct Raw {
    std::string text;
    bool operator==(const Raw&) const = default;
};

namespace Detail {

class Reader;
class Writer;

// Scalars.
bool ReadAny(Reader& in, bool& out);
bool ReadAny(Reader& in, int32_t& out);
bool ReadAny(Reader& in, int64_t& out);
bool ReadAny(Reader& in, float& out);
bool ReadAny(Reader& in, double& out);
bool ReadAny(Reader& in, std::string& out);
bool ReadAny(Reader& in, Raw& out);
bool ReadAny(Reader& in, std::vector<bool>& out);  // its elements are proxies, so it has its own
void WriteAny(Writer& out, bool value);
void WriteAny(Writer& out, int32_t value);
void WriteAny(Writer& out, int64_t value);
void WriteAny(Writer& out, float value);
void WriteAny(Writer& out, double value);
void WriteAny(Writer& out, const std::string& value);
void WriteAny(Writer& out, const Raw& value);
void WriteAny(Writer& out, const std::vector<bool>& value);

// Reader steps used by the containers and records. Each answers false when the text is not
// valid JSON there or holds another kind of value.
bool TakeNull(Reader& in);  // consumes a null when one comes next
bool BeginArray(Reader& in);
bool NextElement(Reader& in, bool& more);  // after BeginArray: more is true when an element follows
bool BeginObject(Reader& in);
bool NextMember(Reader& in, bool& more, std::string& key);  // reads the key and its ':'
bool SkipValue(Reader& in);

void Append(Writer& out, std::string_view text);          // as it stands
void Key(Writer& out, std::string_view key, bool first);  // [,]"key":

template <typename T>
concept Record = requires(Reader& in, Writer& out, T& r, const T& c) {
    { KitJsonRead(in, r) } -> std::same_as<bool>;
    KitJsonWrite(out, c);
};

// Containers and records (declared first so that they find each other).
template <typename T>
bool ReadAny(Reader& in, std::vector<T>& out);
template <typename T>
bool ReadAny(Reader& in, std::optional<T>& out);
template <typename T>
bool ReadAny(Reader& in, std::map<std::string, T>& out);
template <Record T>
bool ReadAny(Reader& in, T& out);
template <typename T>
void WriteAny(Writer& out, const std::vector<T>& value);
template <typename T>
void WriteAny(Writer& out, const std::optional<T>& value);
template <typename T>
void WriteAny(Writer& out, const std::map<std::string, T>& value);
template <Record T>
void WriteAny(Writer& out, const T& value);

template <typename T>
bool ReadAny(Reader& in, std::vector<T>& out) {
    if (TakeNull(in)) return true;
    if (!BeginArray(in)) return false;
    out.clear();
    bool more = false;
    while (NextElement(in, more)) {
        if (!more) return true;
        if (!ReadAny(in, out.emplace_back())) return false;
    }
    return false;
}

template <typename T>
bool ReadAny(Reader& in, std::optional<T>& out) {
    if (TakeNull(in)) {
        out.reset();
        return true;
    }
    T value{};
    if (!ReadAny(in, value)) return false;
    out = std::move(value);
    return true;
}

template <typename T>
bool ReadAny(Reader& in, std::map<std::string, T>& out) {
    if (TakeNull(in)) return true;
    if (!BeginObject(in)) return false;
    out.clear();
    bool more = false;
    std::string key;
    while (NextMember(in, more, key)) {
        if (!more) return true;
        T item{};
        if (!ReadAny(in, item)) return false;
        out.insert_or_assign(key, std::move(item));
    }
    return false;
}

template <Record T>
bool ReadAny(Reader& in, T& out) {
    if (TakeNull(in)) return true;
    return KitJsonRead(in, out);
}

template <typename T>
void WriteAny(Writer& out, const std::vector<T>& value) {
    Append(out, "[");
    bool first = true;
    for (const T& item : value) {
        if (!first) Append(out, ",");
        first = false;
        WriteAny(out, item);
    }
    Append(out, "]");
}

template <typename T>
void WriteAny(Writer& out, const std::optional<T>& value) {
    if (value)
        WriteAny(out, *value);
    else
        Append(out, "null");
}

template <typename T>
void WriteAny(Writer& out, const std::map<std::string, T>& value) {
    Append(out, "{");
    bool first = true;
    for (const auto& [key, item] : value) {
        Key(out, key, first);
        first = false;
        WriteAny(out, item);
    }
    Append(out, "}");
}

template <Record T>
void WriteAny(Writer& out, const T& value) {
    KitJsonWrite(out, value);
}

// Reads the members of one object, handing each key to match: it answers 1 when it read the
// value, 0 when the value was wrong, -1 for an unknown key (skipped here).
template <typename Match>
bool ReadMembers(Reader& in, Match&& match) {
    if (!BeginObject(in)) return false;
    bool more = false;
    std::string key;
    while (NextMember(in, more, key)) {
        if (!more) return true;
        const int matched = match(std::string_view(key));
        if (matched == 0 || (matched < 0 && !SkipValue(in))) return false;
    }
    return false;
}

bool ParseInto(std::string_view text, bool (*read)(Reader& in, void* out), void* out);
std::string WriteFrom(void (*write)(Writer& out, const void* in), const void* in);

}  // namespace Detail

// The text read as a T, or nothing when it is not JSON or not a T. Never throws.
template <typename T>
std::optional<T> Read(std::string_view text) {
    T value{};
    const bool ok = Detail::ParseInto(
        text, [](Detail::Reader& in, void* out) { return Detail::ReadAny(in, *static_cast<T*>(out)); },
        &value);
    if (!ok) return std::nullopt;
    return value;
}

// Compact JSON of a value: record fields in declared order, absent optionals as null.
template <typename T>
std::string Write(const T& value) {
    return Detail::WriteFrom(
        [](Detail::Writer& out, const void* in) { Detail::WriteAny(out, *static_cast<const T*>(in)); },
        &value);
}

}  // namespace Kit::Json

// In a header, in the record's namespace, after the struct.
#define KIT_JSON_DECLARE(Type)                                  \
    bool KitJsonRead(::Kit::Json::Detail::Reader& in, Type& r); \
    void KitJsonWrite(::Kit::Json::Detail::Writer& out, const Type& r)

#define KIT_JSON_MATCH_FIELD(field) \
    if (key == #field) return ::Kit::Json::Detail::ReadAny(in, r.field) ? 1 : 0;
#define KIT_JSON_WRITE_FIELD(field)               \
    ::Kit::Json::Detail::Key(out, #field, first); \
    first = false;                                \
    ::Kit::Json::Detail::WriteAny(out, r.field);

// In one .cpp, in the record's namespace: the record's fields in declared order.
#define KIT_JSON_RECORD(Type, ...)                                              \
    bool KitJsonRead(::Kit::Json::Detail::Reader& in, Type& r) {                \
        return ::Kit::Json::Detail::ReadMembers(in, [&](std::string_view key) { \
            KIT_JSON_FOR_EACH(KIT_JSON_MATCH_FIELD, __VA_ARGS__)                \
            return -1;                                                          \
        });                                                                     \
    }                                                                           \
    void KitJsonWrite(::Kit::Json::Detail::Writer& out, const Type& r) {        \
        bool first = true;                                                      \
        ::Kit::Json::Detail::Append(out, "{");                                  \
        KIT_JSON_FOR_EACH(KIT_JSON_WRITE_FIELD, __VA_ARGS__)                    \
        ::Kit::Json::Detail::Append(out, "}");                                  \
        (void)first;                                                            \
    }
