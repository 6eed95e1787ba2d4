/*
 * Expands brace templates in one pass: FormatTemplate copies literal characters through, gives an
 * undoubled opening brace to ParsePlaceholder and splices in what Arg::ToString makes of the
 * chosen argument. PlaceholderIndices walks the text with the same parser and the same treatment
 * of doubled braces, so the two loops must change together. A parsed format is a view into the
 * template, not a copy.
 */
#include "kit/text/Template.h"

#include <algorithm>

#include "kit/text/NumberFormat.h"
#include "kit/text/Utf8.h"

namespace Kit::Text {

std::string Arg::ToString(std::string_view format) const {
    switch (kind_) {
        case Kind::Text:
            return text_;
        case Kind::Int:
            return format.empty() ? Decimal(int_) : FormatNumber(int_, format);
        case Kind::UInt:
            if (format.empty()) return std::to_string(uint_);
            // Up to INT64_MAX the cast keeps the value; beyond it the number would turn negative,
            // so the cases below take over.
            if (uint_ <= static_cast<uint64_t>(INT64_MAX))
                return FormatNumber(static_cast<int64_t>(uint_), format);
            if (format[0] == 'X' || format[0] == 'x') {
                // Reinterpreting keeps every bit for hexadecimal.
                return FormatNumber(static_cast<int64_t>(uint_), format);
            }
            // A double stays positive here but holds only 53 significant bits, so the lowest
            // digits may be rounded.
            return FormatNumber(static_cast<double>(uint_), format);
        case Kind::Real:
            return format.empty() ? RoundTrip(real_) : FormatNumber(real_, format);
        case Kind::Float:
            // Narrowing back to float matters: 0.1f kept as a double would print as
            // 0.10000000149011612.
            return format.empty() ? RoundTrip(static_cast<float>(real_)) : FormatNumber(real_, format);
    }
    return {};
}

namespace {

struct Placeholder {
    int index = -1;
    int width = 0;
    std::string_view format;
    size_t end = 0;  // one past the closing brace
};

// Parses "{index[,width][:format]}" starting at tpl[pos] == '{'.
bool ParsePlaceholder(std::string_view tpl, size_t pos, Placeholder& p) {
    size_t i = pos + 1;
    auto digits = [&](int& out) {
        size_t start = i;
        long v = 0;
        // Six digits always fit an int. A seventh is left unread and fails the checks that follow,
        // so the placeholder counts as malformed.
        while (i < tpl.size() && tpl[i] >= '0' && tpl[i] <= '9' && i - start < 6)
            v = v * 10 + (tpl[i++] - '0');
        out = static_cast<int>(v);
        return i > start;
    };
    if (!digits(p.index)) return false;
    while (i < tpl.size() && tpl[i] == ' ') ++i;
    if (i < tpl.size() && tpl[i] == ',') {
        ++i;
        while (i < tpl.size() && tpl[i] == ' ') ++i;
        bool negative = i < tpl.size() && tpl[i] == '-';
        if (negative) ++i;
        if (!digits(p.width)) return false;
        if (negative) p.width = -p.width;
        while (i < tpl.size() && tpl[i] == ' ') ++i;
    }
    if (i < tpl.size() && tpl[i] == ':') {
        size_t close = tpl.find('}', i);
        if (close == std::string_view::npos) return false;
        p.format = tpl.substr(i + 1, close - i - 1);
        // An opening brace here means the first one was never closed, as in "{0: {1}"; refusing it
        // lets the caller move on and still find "{1}".
        if (p.format.find('{') != std::string_view::npos) return false;
        i = close;
    }
    if (i >= tpl.size() || tpl[i] != '}') return false;
    p.end = i + 1;
    return true;
}

}  // namespace

std::string FormatTemplate(std::string_view tpl, std::span<const Arg> args) {
    std::string out;
    out.reserve(tpl.size() + 16);
    for (size_t i = 0; i < tpl.size();) {
        char c = tpl[i];
        if (c == '{' && i + 1 < tpl.size() && tpl[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        if (c == '}' && i + 1 < tpl.size() && tpl[i + 1] == '}') {
            out += '}';
            i += 2;
            continue;
        }
        Placeholder p;
        // When this fails, only the brace itself is copied below, and the text after it is scanned
        // again as usual.
        if (c == '{' && ParsePlaceholder(tpl, i, p) && p.index < static_cast<int>(args.size())) {
            std::string value = args[static_cast<size_t>(p.index)].ToString(p.format);
            // Width counts code points, not bytes: a two-letter value at width 5 gets three
            // spaces, and a longer value is not cut.
            int pad = std::abs(p.width) - static_cast<int>(CodePointCount(value));
            if (pad > 0 && p.width > 0) out.append(static_cast<size_t>(pad), ' ');
            out += value;
            if (pad > 0 && p.width < 0) out.append(static_cast<size_t>(pad), ' ');
            i = p.end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::vector<int> PlaceholderIndices(std::string_view tpl) {
    std::vector<int> found;
    for (size_t i = 0; i < tpl.size();) {
        if ((tpl[i] == '{' || tpl[i] == '}') && i + 1 < tpl.size() && tpl[i + 1] == tpl[i]) {
            i += 2;
            continue;
        }
        Placeholder p;
        if (tpl[i] == '{' && ParsePlaceholder(tpl, i, p)) {
            found.push_back(p.index);
            i = p.end;
            continue;
        }
        ++i;
    }
    // unique drops only neighbouring repeats, so the sort has to come first.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace Kit::Text
