/*
 * Turns numbers into text by first reducing them to rounded digit strings and then assembling
 * sign, grouping, padding and decimals. A format is tried as a standard one, a letter with up to
 * two digits, and otherwise read as a custom pattern. Integers keep their own path through most
 * formats so that large values stay exact, and go through double only for percentages. Shortest
 * round-trip text bypasses the digit strings, and hexadecimal works on the bits.
 */
#include "kit/text/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Kit::Text {

namespace {

// A non-negative decimal number as digit strings, already rounded.
struct Digits {
    std::string integer;   // no leading zeros except "0"
    std::string fraction;  // exactly the requested decimals
    bool negative = false;
};

// Rounds |value| to `decimals` places, exact halves to even, through the exact binary value.
Digits RoundDouble(double value, int decimals) {
    Digits d;
    // Taken from the sign bit, so -0.0 counts as negative here until the zero test below clears
    // it.
    d.negative = std::signbit(value);
    double a = std::fabs(value);
    char buf[400];
    // Rounds the value actually stored: 0.125 is an exact half and gives "0.12" at two places,
    // while 2.675 is stored slightly below the half and gives "2.67".
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, decimals);
    std::string_view s(buf, r.ec == std::errc{} ? static_cast<size_t>(r.ptr - buf) : 0);
    size_t dot = s.find('.');
    d.integer = std::string(s.substr(0, dot));
    if (dot != std::string_view::npos) d.fraction = std::string(s.substr(dot + 1));
    if (d.integer.empty()) d.integer = "0";
    // Tested after rounding, so -0.004 at two places becomes "0.00" without a sign.
    bool zero = d.integer == "0" && d.fraction.find_first_not_of('0') == std::string::npos;
    if (zero) d.negative = false;
    return d;
}

Digits FromInteger(int64_t value, int decimals) {
    Digits d;
    d.negative = value < 0;
    // Negating as unsigned also works for the smallest int64_t, whose magnitude does not fit the
    // signed type.
    uint64_t u = d.negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    d.integer = std::to_string(u);
    // An integer has no fraction to round, so the requested decimals are plain zeros.
    d.fraction.assign(static_cast<size_t>(decimals < 0 ? 0 : decimals), '0');
    return d;
}

std::string Group(const std::string& integer) {
    std::string out;
    size_t n = integer.size();
    out.reserve(n + n / 3);
    for (size_t i = 0; i < n; ++i) {
        // n - i is the number of digits still to come. For "1234567" it is 6 at i = 1 and 3 at i =
        // 4, giving "1,234,567"; i > 0 prevents a leading comma in "123".
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += integer[i];
    }
    return out;
}

// A width that is negative or already reached leaves the text alone, so an unset precision of -1
// can be passed straight in.
std::string PadLeft(std::string s, int width) {
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

// Parsed standard format: letter and precision, or none.
struct Standard {
    char letter = 0;
    // -1 means no digits were given, which callers must tell apart from an explicit 0: "N" has two
    // decimals, "N0" none.
    int precision = -1;
};

// Accepts by shape only. An unknown letter such as "Q2" still returns true, and the callers'
// switches then let it fall through to the custom path. `out` is written only on success.
bool ParseStandard(std::string_view f, Standard& out) {
    if (f.empty()) {
        out.letter = 'G';
        return true;
    }
    char c = f[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    // One letter and at most two digits, so the precision cannot exceed 99.
    if (f.size() > 3) return false;
    int p = -1;
    if (f.size() > 1) {
        p = 0;
        for (char ch : f.substr(1)) {
            if (ch < '0' || ch > '9') return false;
            p = p * 10 + (ch - '0');
        }
    }
    out.letter = c;
    out.precision = p;
    return true;
}

struct Custom {
    std::string prefix, suffix;
    // Number of '0' placeholders before the point, hence the least number of integer digits.
    int minInt = 0;
    int minFrac = 0;
    // Decimals to round to; zeros beyond minFrac are trimmed afterwards.
    int maxFrac = 0;
    bool group = false;
    bool percent = false;
};

// Splits the pattern at its first and last placeholder characters. "$#,##0.0# net" gives the
// prefix "$", the suffix " net", minInt 1, grouping on, minFrac 1 and maxFrac 2.
Custom ParseCustom(std::string_view f) {
    Custom c;
    size_t first = f.find_first_of("0#.,");
    size_t last = f.find_last_of("0#.,");
    if (first == std::string_view::npos) {
        c.prefix = std::string(f);
        c.minInt = 0;
    } else {
        c.prefix = std::string(f.substr(0, first));
        c.suffix = std::string(f.substr(last + 1));
        std::string_view body = f.substr(first, last - first + 1);
        size_t dot = body.find('.');
        std::string_view intPart = body.substr(0, dot);
        bool placeholderBefore = false;
        for (size_t i = 0; i < intPart.size(); ++i) {
            char ch = intPart[i];
            if (ch == '0') ++c.minInt;
            if (ch == '0' || ch == '#') placeholderBefore = true;
            // A comma groups only between placeholders ("#,##0").
            if (ch == ',' && placeholderBefore && intPart.find_first_of("0#", i) != std::string_view::npos)
                c.group = true;
        }
        if (dot != std::string_view::npos) {
            // Placeholders count in order: "0.0#" needs one decimal and allows two.
            for (char ch : body.substr(dot + 1)) {
                if (ch == '0' || ch == '#') ++c.maxFrac;
                // A '0' makes every decimal up to its position compulsory, so "0.#0" needs two.
                if (ch == '0') c.minFrac = c.maxFrac;
            }
        }
    }
    // The percent sign stays in the prefix or suffix and is printed from there; the flag only
    // causes the scaling.
    c.percent = c.prefix.find('%') != std::string::npos || c.suffix.find('%') != std::string::npos;
    return c;
}

// Joins the digit strings into the final text. Standard formats pass 99 as minFrac, which no
// precision exceeds, so their zeros are never trimmed.
std::string Assemble(Digits d, bool group, int minInt, int minFrac, bool showEmptyInteger = true) {
    std::string integer = d.integer;
    if (integer == "0" && minInt == 0 && !showEmptyInteger) integer.clear();
    // Padding comes before grouping so that added zeros are grouped too: 12 under "0,000" becomes
    // "0012" and then "0,012".
    integer = PadLeft(integer, minInt);
    if (group) integer = Group(integer);
    std::string frac = d.fraction;
    while (static_cast<int>(frac.size()) > minFrac && !frac.empty() && frac.back() == '0') frac.pop_back();
    std::string out = d.negative ? "-" : "";
    out += integer;
    if (!frac.empty()) {
        out += '.';
        out += frac;
    }
    return out;
}

std::string Hex(uint64_t v, int width, bool upper) {
    static constexpr char kUpper[] = "0123456789ABCDEF";
    static constexpr char kLower[] = "0123456789abcdef";
    std::string s;
    // Runs at least once, so zero yields "0" rather than an empty text.
    do {
        s.insert(s.begin(), (upper ? kUpper : kLower)[v & 15]);
        v >>= 4;
    } while (v);
    return PadLeft(s, width);
}

std::string FormatCustom(double value, bool isInteger, int64_t intValue, std::string_view format) {
    Custom c = ParseCustom(format);
    Digits d;
    // Avoids double here, because integers beyond 2^53 would lose their low digits.
    if (isInteger && !c.percent) {
        d = FromInteger(intValue, c.maxFrac);
    } else {
        double v = isInteger ? static_cast<double>(intValue) : value;
        // Scaling must come before rounding: 0.256 under "0%" becomes 25.6 and then "26%".
        if (c.percent) v *= 100.0;
        d = RoundDouble(v, c.maxFrac);
    }
    // "#" patterns with no '0' before the point still show a lone integer zero before the point
    // only when nothing follows; ".5" for 0.5 with "#.##".
    std::string body = Assemble(d, c.group, c.minInt, c.minFrac, c.minInt > 0);
    // A zero under "#" leaves no digits at all, so a single "0" is put back.
    if (body.empty() || body == "-") body += "0";
    // Moves the sign ahead of the prefix: -3.5 under "$0.00" gives "-$3.50".
    if (!body.empty() && body[0] == '-') return "-" + c.prefix + body.substr(1) + c.suffix;
    return c.prefix + body + c.suffix;
}

// The callers test for these values first, so the pattern has no effect on them.
std::string FormatNonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

std::string Decimal(int64_t value) { return std::to_string(value); }

std::string RoundTrip(double value) {
    if (!std::isfinite(value)) return FormatNonFinite(value);
    // Handled apart because to_chars would write negative zero as "-0".
    if (value == 0.0) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Uses float's own shortest digits: 0.1f gives "0.1", whereas widened to double it would give
// "0.10000000149011612".
std::string RoundTrip(float value) {
    if (!std::isfinite(value)) return FormatNonFinite(value);
    if (value == 0.0f) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string FormatNumber(double value, std::string_view format) {
    if (!std::isfinite(value)) return FormatNonFinite(value);
    Standard s;
    if (ParseStandard(format, s)) {
        switch (s.letter) {
            case 'N':
            case 'n':
                return Assemble(RoundDouble(value, s.precision < 0 ? 2 : s.precision), true, 1, 99);
            case 'F':
            case 'f':
                return Assemble(RoundDouble(value, s.precision < 0 ? 2 : s.precision), false, 1, 99);
            case 'P':
            case 'p':
                // Multiplies before rounding and groups the result: 0.1234 with "P1" gives "12.3
                // %".
                return Assemble(RoundDouble(value * 100.0, s.precision < 0 ? 2 : s.precision), true, 1, 99) +
                       " %";
            case 'D':
            case 'd': {
                // Rounds to a whole number first, halves to even: 2.5 with "D" gives "2". The
                // precision then serves as the least number of digits, so 7 with "D3" gives "007".
                Digits d = RoundDouble(value, 0);
                return Assemble(d, false, s.precision < 0 ? 1 : s.precision, 0);
            }
            case 'X':
            case 'x': {
                double r = std::nearbyint(value);
                return Hex(static_cast<uint64_t>(static_cast<int64_t>(r)), s.precision, s.letter == 'X');
            }
            case 'G':
            case 'g':
            case 'R':
            case 'r':
                return RoundTrip(value);
            default:
                break;
        }
    }
    return FormatCustom(value, false, 0, format);
}

// Mirrors the double overload but builds its digits from the integer, so "N0" is exact over the
// whole int64_t range.
std::string FormatNumber(int64_t value, std::string_view format) {
    Standard s;
    if (ParseStandard(format, s)) {
        switch (s.letter) {
            case 'N':
            case 'n':
                return Assemble(FromInteger(value, s.precision < 0 ? 2 : s.precision), true, 1, 99);
            case 'F':
            case 'f':
                return Assemble(FromInteger(value, s.precision < 0 ? 2 : s.precision), false, 1, 99);
            case 'D':
            case 'd':
                return Assemble(FromInteger(value, 0), false, s.precision < 0 ? 1 : s.precision, 0);
            case 'X':
            case 'x':
                // Negative values show their 64-bit two's complement: -1 with "X" gives sixteen F
                // digits.
                return Hex(static_cast<uint64_t>(value), s.precision, s.letter == 'X');
            case 'G':
            case 'g':
            case 'R':
            case 'r':
                return Decimal(value);
            case 'P':
            case 'p':
                // The format is passed on unchanged and parsed again by the double overload.
                return FormatNumber(static_cast<double>(value), format);
            default:
                break;
        }
    }
    // The 0.0 is a placeholder: with isInteger set, only the integer argument is read.
    return FormatCustom(0.0, true, value, format);
}

}  // namespace Kit::Text
