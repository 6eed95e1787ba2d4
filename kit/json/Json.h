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
//   std::string body = Kit::Json::Write(me);                    // compact, declared order
//
// Reading rules: members the text lacks, or that are null, keep their defaults; unknown members are
// ignored; text that is not JSON, or a member of the wrong kind or outside its integer range, reads as
// nothing. An integral number written as a float (2.0, 1e3) counts as an integer. std::optional fields
// tell absent (or null) from empty. Field types: bool, int32_t, int64_t, float, double, std::string,
// std::vector<T>, std::optional<T>, std::map<std::string, T> and nested records.
//
// Only <nlohmann/json_fwd.hpp> is included here; the parser lives in Json.cpp. Code that wants to look
// at arbitrary JSON without a record includes kit/json/Dynamic.h.

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/json/ForEach.h"

namespace Kit::Json {

namespace Detail {

using Node = nlohmann::json;          // read side: parsed document
using OutNode = nlohmann::ordered_json;  // write side: keeps declared order

// Node queries, so that mapping code needs no full nlohmann header.
bool IsNull(const Node& node);
bool IsObject(const Node& node);
bool IsArray(const Node& node);
std::size_t Size(const Node& node);
const Node& At(const Node& node, std::size_t index);
const Node* Find(const Node& node, const char* key);
// Calls visit(key, value) for every member of an object; stops and answers false when visit does.
bool ForEachMember(const Node& node, bool (*visit)(void* context, const std::string& key, const Node& value),
                   void* context);

void MakeObject(OutNode& node);
void MakeArray(OutNode& node);
void MakeNull(OutNode& node);
OutNode& Add(OutNode& object, const char* key);
OutNode& Append(OutNode& array);

// Scalars.
bool ReadAny(const Node& node, bool& out);
bool ReadAny(const Node& node, int32_t& out);
bool ReadAny(const Node& node, int64_t& out);
bool ReadAny(const Node& node, float& out);
bool ReadAny(const Node& node, double& out);
bool ReadAny(const Node& node, std::string& out);
void WriteAny(OutNode& node, bool value);
void WriteAny(OutNode& node, int32_t value);
void WriteAny(OutNode& node, int64_t value);
void WriteAny(OutNode& node, float value);
void WriteAny(OutNode& node, double value);
void WriteAny(OutNode& node, const std::string& value);

template <typename T>
concept Record = requires(const Node& in, OutNode& out, T& r, const T& c) {
    { KitJsonRead(in, r) } -> std::same_as<bool>;
    KitJsonWrite(out, c);
};

// Containers and records (declared first so they find each other).
template <typename T>
bool ReadAny(const Node& node, std::vector<T>& out);
template <typename T>
bool ReadAny(const Node& node, std::optional<T>& out);
template <typename T>
bool ReadAny(const Node& node, std::map<std::string, T>& out);
template <Record T>
bool ReadAny(const Node& node, T& out);
template <typename T>
void WriteAny(OutNode& node, const std::vector<T>& value);
template <typename T>
void WriteAny(OutNode& node, const std::optional<T>& value);
template <typename T>
void WriteAny(OutNode& node, const std::map<std::string, T>& value);
template <Record T>
void WriteAny(OutNode& node, const T& value);

template <typename T>
bool ReadAny(const Node& node, std::vector<T>& out) {
    if (IsNull(node)) return true;
    if (!IsArray(node)) return false;
    const std::size_t n = Size(node);
    out.clear();
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        if (!ReadAny(At(node, i), out[i])) return false;
    return true;
}

template <typename T>
bool ReadAny(const Node& node, std::optional<T>& out) {
    if (IsNull(node)) {
        out.reset();
        return true;
    }
    T value{};
    if (!ReadAny(node, value)) return false;
    out = std::move(value);
    return true;
}

template <typename T>
bool ReadAny(const Node& node, std::map<std::string, T>& out) {
    if (IsNull(node)) return true;
    if (!IsObject(node)) return false;
    out.clear();
    return ForEachMember(
        node,
        [](void* context, const std::string& key, const Node& value) {
            T item{};
            if (!ReadAny(value, item)) return false;
            (*static_cast<std::map<std::string, T>*>(context))[key] = std::move(item);
            return true;
        },
        &out);
}

template <Record T>
bool ReadAny(const Node& node, T& out) {
    if (IsNull(node)) return true;
    return KitJsonRead(node, out);
}

template <typename T>
void WriteAny(OutNode& node, const std::vector<T>& value) {
    MakeArray(node);
    for (const T& item : value) WriteAny(Append(node), item);
}

template <typename T>
void WriteAny(OutNode& node, const std::optional<T>& value) {
    if (value)
        WriteAny(node, *value);
    else
        MakeNull(node);
}

template <typename T>
void WriteAny(OutNode& node, const std::map<std::string, T>& value) {
    MakeObject(node);
    for (const auto& [key, item] : value) WriteAny(Add(node, key.c_str()), item);
}

template <Record T>
void WriteAny(OutNode& node, const T& value) {
    KitJsonWrite(node, value);
}

// Used by the mapping macro: one member of an object.
class ObjectReader {
public:
    explicit ObjectReader(const Node& node) : node_(node) {}
    template <typename V>
    bool Field(const char* key, V& value) const {
        const Node* member = Find(node_, key);
        return member == nullptr || ReadAny(*member, value);
    }

private:
    const Node& node_;
};

class ObjectWriter {
public:
    explicit ObjectWriter(OutNode& node) : node_(node) { MakeObject(node_); }
    template <typename V>
    void Field(const char* key, const V& value) {
        WriteAny(Add(node_, key), value);
    }

private:
    OutNode& node_;
};

bool ParseInto(std::string_view text, bool (*read)(const Node& node, void* out), void* out);
std::string WriteFrom(void (*write)(OutNode& node, const void* in), const void* in);

}  // namespace Detail

// The text read as a T, or nothing when it is not JSON or not a T. Never throws.
template <typename T>
std::optional<T> Read(std::string_view text) {
    T value{};
    const bool ok = Detail::ParseInto(
        text, [](const Detail::Node& node, void* out) { return Detail::ReadAny(node, *static_cast<T*>(out)); },
        &value);
    if (!ok) return std::nullopt;
    return value;
}

// Compact JSON of a value: record fields in declared order, absent optionals as null.
template <typename T>
std::string Write(const T& value) {
    return Detail::WriteFrom(
        [](Detail::OutNode& node, const void* in) { Detail::WriteAny(node, *static_cast<const T*>(in)); },
        &value);
}

}  // namespace Kit::Json

// In a header, in the record's namespace, after the struct.
#define KIT_JSON_DECLARE(Type)                                        \
    bool KitJsonRead(const ::Kit::Json::Detail::Node& node, Type& r); \
    void KitJsonWrite(::Kit::Json::Detail::OutNode& node, const Type& r)

#define KIT_JSON_READ_FIELD(field) &&reader.Field(#field, r.field)
#define KIT_JSON_WRITE_FIELD(field) writer.Field(#field, r.field);

// In one .cpp, in the record's namespace: the record's fields in declared order.
#define KIT_JSON_RECORD(Type, ...)                                                  \
    bool KitJsonRead(const ::Kit::Json::Detail::Node& node, Type& r) {              \
        if (!::Kit::Json::Detail::IsObject(node)) return false;                     \
        const ::Kit::Json::Detail::ObjectReader reader(node);                       \
        return true KIT_JSON_FOR_EACH(KIT_JSON_READ_FIELD, __VA_ARGS__);            \
    }                                                                               \
    void KitJsonWrite(::Kit::Json::Detail::OutNode& node, const Type& r) {          \
        ::Kit::Json::Detail::ObjectWriter writer(node);                             \
        KIT_JSON_FOR_EACH(KIT_JSON_WRITE_FIELD, __VA_ARGS__)                        \
    }
