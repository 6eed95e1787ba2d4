#pragma once
// "{0}"-style templates: "{n}" is replaced by argument n, "{n:FORMAT}" formats a number argument
// with FormatNumber, "{n,W}" pads to width W (right-aligned; a negative W left-aligns), "{{" and "}}"
// are literal braces. A placeholder whose argument is missing, or that is malformed, stays as written,
// so a faulty template shows its fault rather than crashing.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Kit::Text {

// One template argument: a text, a whole number or a real number.
class Arg {
public:
    Arg(std::string_view text) : kind_(Kind::Text), text_(text) {}
    Arg(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
    Arg(const std::string& text) : kind_(Kind::Text), text_(text) {}
    Arg(bool v) : kind_(Kind::Text), text_(v ? "True" : "False") {}
    Arg(char c) : kind_(Kind::Text), text_(1, c) {}
    template <std::signed_integral T>
    Arg(T v) : kind_(Kind::Int), int_(static_cast<int64_t>(v)) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) Arg(T v) : kind_(Kind::UInt), uint_(static_cast<uint64_t>(v)) {}
    Arg(double v) : kind_(Kind::Real), real_(v) {}
    Arg(float v) : kind_(Kind::Float), real_(v) {}

    // Whole numbers in plain decimal digits; reals in their shortest round-trip form;
    // a format applies to numbers only.
    std::string ToString(std::string_view format = {}) const;

private:
    enum class Kind { Text, Int, UInt, Real, Float };
    Kind kind_;
    std::string text_;
    int64_t int_ = 0;
    uint64_t uint_ = 0;
    double real_ = 0.0;
};

std::string FormatTemplate(std::string_view tpl, std::span<const Arg> args);
inline std::string FormatTemplate(std::string_view tpl, std::initializer_list<Arg> args) {
    return FormatTemplate(tpl, std::span<const Arg>(args.begin(), args.size()));
}
// Format("{0} of {1}", 3, "ten").
template <class... A>
std::string Format(std::string_view tpl, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatTemplate(tpl, std::span<const Arg>());
    } else {
        const Arg list[] = {Arg(args)...};
        return FormatTemplate(tpl, std::span<const Arg>(list));
    }
}

// The placeholder numbers a template uses, in ascending order without repeats.
std::vector<int> PlaceholderIndices(std::string_view tpl);

}  // namespace Kit::Text
