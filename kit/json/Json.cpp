#include "kit/json/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace Kit::Json::Detail {
namespace {

// Integers: JSON integers in range, or floats with an integral value in range (1e3, 2.0).
template <typename I>
bool ReadInteger(const Node& node, I& out) {
    using Limits = std::numeric_limits<I>;
    if (node.is_number_integer()) {
        if (node.is_number_unsigned()) {
            const auto v = node.get<uint64_t>();
            if (v > static_cast<uint64_t>(Limits::max())) return false;
            out = static_cast<I>(v);
            return true;
        }
        const auto v = node.get<int64_t>();
        if (v < static_cast<int64_t>(Limits::min()) || v > static_cast<int64_t>(Limits::max())) return false;
        out = static_cast<I>(v);
        return true;
    }
    if (node.is_number_float()) {
        const double v = node.get<double>();
        if (!std::isfinite(v) || v != std::trunc(v)) return false;
        // Both bounds exact as doubles: -2^(bits-1) and 2^(bits-1).
        const double low = static_cast<double>(Limits::min());
        const double high = -low;
        if (v < low || v >= high) return false;
        out = static_cast<I>(v);
        return true;
    }
    return false;
}

}  // namespace

bool IsNull(const Node& node) { return node.is_null(); }
bool IsObject(const Node& node) { return node.is_object(); }
bool IsArray(const Node& node) { return node.is_array(); }
std::size_t Size(const Node& node) { return node.size(); }
const Node& At(const Node& node, std::size_t index) { return node[index]; }

const Node* Find(const Node& node, const char* key) {
    const auto& object = node.get_ref<const Node::object_t&>();
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &it->second;
}

bool ForEachMember(const Node& node, bool (*visit)(void*, const std::string&, const Node&), void* context) {
    for (const auto& [key, value] : node.get_ref<const Node::object_t&>())
        if (!visit(context, key, value)) return false;
    return true;
}

void MakeObject(OutNode& node) { node = OutNode::object(); }
void MakeArray(OutNode& node) { node = OutNode::array(); }
void MakeNull(OutNode& node) { node = nullptr; }
OutNode& Add(OutNode& object, const char* key) { return object[key]; }
OutNode& Append(OutNode& array) { return array.emplace_back(); }

bool ReadAny(const Node& node, bool& out) {
    if (node.is_null()) return true;
    if (!node.is_boolean()) return false;
    out = node.get<bool>();
    return true;
}

bool ReadAny(const Node& node, int32_t& out) { return node.is_null() || ReadInteger(node, out); }
bool ReadAny(const Node& node, int64_t& out) { return node.is_null() || ReadInteger(node, out); }

bool ReadAny(const Node& node, double& out) {
    if (node.is_null()) return true;
    if (!node.is_number()) return false;
    out = node.get<double>();
    return true;
}

bool ReadAny(const Node& node, float& out) {
    if (node.is_null()) return true;
    if (!node.is_number()) return false;
    const double v = node.get<double>();
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(v);
    return true;
}

bool ReadAny(const Node& node, std::string& out) {
    if (node.is_null()) return true;
    if (!node.is_string()) return false;
    out = node.get_ref<const std::string&>();
    return true;
}

void WriteAny(OutNode& node, bool value) { node = value; }
void WriteAny(OutNode& node, int32_t value) { node = static_cast<int64_t>(value); }
void WriteAny(OutNode& node, int64_t value) { node = value; }
void WriteAny(OutNode& node, double value) { node = value; }
void WriteAny(OutNode& node, const std::string& value) { node = value; }

void WriteAny(OutNode& node, float value) {
    // Widen through the float's shortest text so that 0.1f is written as 0.1, not 0.10000000149011612.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double wide = value;
    std::from_chars(text, end, wide);
    node = wide;
}

bool ParseInto(std::string_view text, bool (*read)(const Node&, void*), void* out) {
    // Without exceptions the parser answers a discarded value for text that is not JSON.
    Node document = Node::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded() || document.is_null()) return false;
    return read(document, out);
}

std::string WriteFrom(void (*write)(OutNode&, const void*), const void* in) {
    OutNode document;
    write(document, in);
    // Invalid UTF-8 in a text is replaced rather than thrown over.
    return document.dump(-1, ' ', false, OutNode::error_handler_t::replace);
}

}  // namespace Kit::Json::Detail
