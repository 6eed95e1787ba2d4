// The record mapping's reader and writer.
//
// Index: Reader (a validating pull parser over the text: white space, literals, numbers, strings
// with their escapes and UTF-8 checks, containers, skipping unknown values without recursion);
// scalar reads; Writer and scalar writes; entry points.

#include "kit/json/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Kit::Json::Detail {

// --- Reader ----------------------------------------------------------------------------------

class Reader {
public:
    // Borrows the text, which must outlive the Reader. It needs no terminating zero, as reads are
    // bounded by end_.
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // Skips white space and returns the next character without taking it. The end gives '\0', but
    // so does a NUL byte in the text, which is why AtEnd() compares the pointers as well.
    char Peek() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
        return p_ < end_ ? *p_ : '\0';
    }
    bool AtEnd() { return Peek() == '\0' && p_ == end_; }
    const char* Position() const { return p_; }
    // On a mismatch only white space has been passed, so a caller can try one character after
    // another, such as a comma and then a closing bracket.
    bool Take(char c) {
        if (Peek() != c) return false;
        ++p_;
        return true;
    }

    // Does not look at what follows the word: for truex the x stays behind and trips the next
    // read.
    bool Literal(std::string_view word) {
        Peek();
        if (static_cast<size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        return true;
    }

    // A number's text, checked against the JSON grammar; integral when it has no fraction or exponent.
    struct Number {
        // Both pointers lead into the Reader's text, so a Number is valid only as long as that
        // text.
        const char* begin = nullptr;
        const char* end = nullptr;
        bool integral = true;
    };
    // Works on a local p and moves p_ once the whole number is accepted, so a failed call consumes
    // no digits. For -12.5e3 the sign, integer, fraction and exponent steps run in turn, and
    // integral ends up false.
    bool ReadNumber(Number& n) {
        Peek();
        const char* p = p_;
        n.begin = p;
        if (p < end_ && *p == '-') ++p;
        // A leading zero stands alone: 012 is read as 0, and the 12 left behind is an error for
        // the next read.
        if (p < end_ && *p == '0') {
            ++p;
        } else if (p < end_ && *p >= '1' && *p <= '9') {
            while (p < end_ && IsDigit(*p)) ++p;
        } else {
            return false;
        }
        n.integral = true;
        if (p < end_ && *p == '.') {
            ++p;
            // At least one digit must follow the point, so 1. is refused, and so is 1e in the
            // exponent step below.
            if (p >= end_ || !IsDigit(*p)) return false;
            while (p < end_ && IsDigit(*p)) ++p;
            n.integral = false;
        }
        if (p < end_ && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end_ && (*p == '+' || *p == '-')) ++p;
            if (p >= end_ || !IsDigit(*p)) return false;
            while (p < end_ && IsDigit(*p)) ++p;
            n.integral = false;
        }
        // Integers of 18 characters or fewer cannot leave a double's range, so the check below
        // converts only longer ones and those with a fraction or exponent.
        n.end = p;
        // Like nlohmann-json, a number beyond a double's range is no JSON we accept.
        if ((!n.integral || n.end - n.begin > 18) && !FitsDouble(n)) return false;
        p_ = p;
        return true;
    }

    // A string value; appended to out when given, only checked otherwise.
    bool ReadString(std::string* out) {
        if (!Take('"')) return false;
        // Cleared here so a caller can pass the same buffer again. After a failure it holds
        // whatever was read up to that point.
        if (out) out->clear();
        for (;;) {
            // Plain ASCII is collected as a run and appended in one go. The run ends at a quote, a
            // backslash, a control character or a non-ASCII byte, as these need handling of their
            // own.
            const char* run = p_;
            while (p_ < end_) {
                const auto c = static_cast<unsigned char>(*p_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p_;
            }
            if (out) out->append(run, p_);
            if (p_ >= end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return false;  // control characters must be escaped
            if (c >= 0x80) {
                const size_t n = Utf8Length(p_, end_);
                if (n == 0) return false;
                if (out) out->append(p_, n);
                p_ += n;
                continue;
            }
            if (!ReadEscape(out)) return false;
        }
    }

    // Skips one value of any kind, checking it, without recursion (depth is unbounded).
    bool SkipValue() {
        // Takes the place of the call stack at one byte a level, so deep nesting grows this vector
        // instead. While the 1 in [{"a":1}] is read it holds [ and {.
        std::vector<char> open;  // '[' or '{' for each container entered
        for (;;) {
            // A value starts here.
            const char c = Peek();
            if (c == '[' || c == '{') {
                ++p_;
                open.push_back(c);
                // An empty container is closed at once and counts as a finished value. Otherwise
                // the loop goes round for its first value, in an object after the key and colon.
                if (Take(c == '[' ? ']' : '}')) {
                    open.pop_back();
                } else {
                    if (c == '{' && !(ReadString(nullptr) && Take(':'))) return false;
                    continue;
                }
            } else if (c == '"') {
                if (!ReadString(nullptr)) return false;
            } else if (c == 't') {
                if (!Literal("true")) return false;
            } else if (c == 'f') {
                if (!Literal("false")) return false;
            } else if (c == 'n') {
                if (!Literal("null")) return false;
            } else {
                Number ignored;
                if (!ReadNumber(ignored)) return false;
            }
            // After a value: close containers or move to the next element.
            for (;;) {
                // Tested before anything else is taken, so p_ stops right behind the value. The
                // read into Raw relies on this to copy no trailing white space.
                if (open.empty()) return true;
                const char top = open.back();
                // A comma commits to another element, so [1,] fails when the ] is tried as a
                // value, and {"a":1,} fails for want of a key.
                if (Take(',')) {
                    if (top == '{' && !(ReadString(nullptr) && Take(':'))) return false;
                    break;
                }
                // The bracket must match the innermost open container, so [1} is refused.
                if (!Take(top == '[' ? ']' : '}')) return false;
                open.pop_back();
            }
        }
    }

    // Set by BeginArray/BeginObject, read by the first NextElement/NextMember of that container.
    bool justOpened = false;

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    static bool FitsDouble(const Number& n) {
        double ignored = 0;
        // Overflow and underflow give the same error, so the sign of the exponent tells them
        // apart: 1e400 is refused and 1e-400 passes.
        const auto [end, error] = std::from_chars(n.begin, n.end, ignored);
        if (error != std::errc::result_out_of_range) return true;
        const char* e = std::find_if(n.begin, n.end, [](char c) { return c == 'e' || c == 'E'; });
        return e + 1 < n.end && e[1] == '-';  // underflow reads as zero
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Moves p_ only when all four digits are there. For 00e9 the value grows 0, 0, 0xE, 0xE9.
    bool ReadHex4(uint32_t& value) {
        if (end_ - p_ < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = Hex(p_[i]);
            if (h < 0) return false;
            value = value << 4 | static_cast<uint32_t>(h);
        }
        p_ += 4;
        return true;
    }

    // Bytes of one well-formed UTF-8 character at p (RFC 3629), or 0.
    static size_t Utf8Length(const char* p, const char* end) {
        const auto* s = reinterpret_cast<const unsigned char*>(p);
        const size_t left = static_cast<size_t>(end - p);
        // True when byte i exists and lies in the range. The narrower ranges below keep out
        // overlong forms (after E0 and F0), surrogates (after ED) and values above U+10FFFF (after
        // F4). A character cut off by the end of the text fails here too.
        auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
            return i < left && s[i] >= lo && s[i] <= hi;
        };
        const unsigned c = s[0];
        if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
        if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
        if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
        if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
        if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
        if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
        // Continuation bytes without a lead, C0, C1 and everything from F5 up cannot start a
        // character.
        return 0;
    }

    // Expects a code point up to 0x10FFFF that is no surrogate, which ReadEscape() ensures. 0xE9
    // takes the two-byte branch: 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
    static void AppendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // At a backslash inside a string.
    bool ReadEscape(std::string* out) {
        ++p_;
        if (p_ >= end_) return false;
        const char e = *p_++;
        char plain = 0;
        switch (e) {
            case '"':
                plain = '"';
                break;
            case '\\':
                plain = '\\';
                break;
            case '/':
                plain = '/';
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u': {
                uint32_t cp = 0;
                if (!ReadHex4(cp)) return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                    p_ += 2;
                    if (!ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    // Each half carries 10 bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200
                    // = 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                // Leaves here because the character may take several bytes, while plain below
                // holds just one.
                if (out) AppendUtf8(*out, cp);
                return true;
            }
            default:
                return false;
        }
        if (out) *out += plain;
        return true;
    }

    // The text from p_ to end_ is still unread; p_ never moves back.
    const char* p_;
    const char* end_;
};

// Number, string and vector reads below take null as no value given: they succeed and leave the
// target alone, so a default set beforehand survives.
bool TakeNull(Reader& in) { return in.Peek() == 'n' && in.Literal("null"); }

bool BeginArray(Reader& in) {
    if (!in.Take('[')) return false;
    // One flag is enough for nested containers, as the first NextElement() or NextMember() clears
    // it before an inner container can set it again.
    in.justOpened = true;
    return true;
}

// The result says whether the syntax held, and more says whether an element is waiting, so false
// means malformed text and not the end. The caller must read exactly one value between calls. On
// [1,2] three calls succeed, the last with more false.
bool NextElement(Reader& in, bool& more) {
    const bool first = in.justOpened;
    in.justOpened = false;
    if (in.Take(']')) {
        more = false;
        return true;
    }
    more = true;
    // The first element has no comma before it. After a trailing comma this still reports an
    // element, and reading it then meets the closing bracket.
    return first || in.Take(',');
}

bool BeginObject(Reader& in) {
    if (!in.Take('{')) return false;
    in.justOpened = true;
    return true;
}

// Works like NextElement() but also takes the key and colon, which leaves the Reader at the
// member's value. The caller must read or skip that value before the next call.
bool NextMember(Reader& in, bool& more, std::string& key) {
    const bool first = in.justOpened;
    in.justOpened = false;
    if (in.Take('}')) {
        more = false;
        return true;
    }
    more = true;
    if (!first && !in.Take(',')) return false;
    return in.ReadString(&key) && in.Take(':');
}

bool SkipValue(Reader& in) { return in.SkipValue(); }

// --- scalar reads ----------------------------------------------------------------------------

namespace {

// The number as a double; false when it is no number or beyond a double's range.
bool NumberAsDouble(const Reader::Number& n, double& out) {
    // from_chars ignores the locale, so the decimal separator stays a point whatever the system
    // language.
    const auto [end, error] = std::from_chars(n.begin, n.end, out);
    if (error == std::errc::result_out_of_range) {
        // Underflow is a zero; overflow is out of range.
        const char* e = std::find_if(n.begin, n.end, [](char c) { return c == 'e' || c == 'E'; });
        if (e + 1 < n.end && e[1] == '-') {
            // from_chars leaves out unchanged on a range error, so the zero is stored here. It
            // keeps the text's sign: -1e-400 gives -0.0.
            out = *n.begin == '-' ? -0.0 : 0.0;
            return true;
        }
        return false;
    }
    return error == std::errc() && end == n.end;
}

// Integers: JSON integers in range, or floats with an integral value in range (1e3, 2.0).
template <typename I>
bool ReadInteger(Reader& in, I& out) {
    if (TakeNull(in)) return true;
    Reader::Number n;
    if (!in.ReadNumber(n)) return false;
    using Limits = std::numeric_limits<I>;
    if (n.integral) {
        // Parsed directly as I, since a detour through double would lose digits: 9007199254740993
        // has no exact double.
        I value = 0;
        const auto [end, error] = std::from_chars(n.begin, n.end, value);
        if (error != std::errc() || end != n.end) return false;  // out of range
        out = value;
        return true;
    }
    double v = 0;
    // A fraction is refused rather than rounded, so 2.5 fails while 2.0 gives 2.
    if (!NumberAsDouble(n, v) || v != std::trunc(v)) return false;
    // Both bounds are exact doubles: -2^(bits-1) and 2^(bits-1).
    const double low = static_cast<double>(Limits::min());
    // The upper bound itself is excluded: for int32_t 2147483647.0 passes and 2147483648.0 fails.
    // Limits::max() would not do for int64_t, as it rounds up to 2^63 as a double, and casting
    // that value is undefined.
    if (v < low || v >= -low) return false;
    out = static_cast<I>(v);
    return true;
}

}  // namespace

// Accepts the bare literals only: 1 and "true" in quotes both fail. A null leaves out unchanged.
bool ReadAny(Reader& in, bool& out) {
    switch (in.Peek()) {
        case 'n':
            return in.Literal("null");
        case 't':
            // The assignment yields true, so it stores the value and reports success in one step.
            return in.Literal("true") && (out = true);
        case 'f':
            if (!in.Literal("false")) return false;
            out = false;
            return true;
        default:
            return false;
    }
}

bool ReadAny(Reader& in, int32_t& out) { return ReadInteger(in, out); }
bool ReadAny(Reader& in, int64_t& out) { return ReadInteger(in, out); }

bool ReadAny(Reader& in, double& out) {
    if (TakeNull(in)) return true;
    Reader::Number n;
    return in.ReadNumber(n) && NumberAsDouble(n, out);
}

bool ReadAny(Reader& in, float& out) {
    if (TakeNull(in)) return true;
    Reader::Number n;
    double v = 0;
    if (!in.ReadNumber(n) || !NumberAsDouble(n, v)) return false;
    // Tested before the cast, because converting a double beyond float's range is undefined. 1e39
    // fails, while a tiny value such as 1e-60 becomes zero.
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(v);
    return true;
}

bool ReadAny(Reader& in, std::string& out) {
    if (TakeNull(in)) return true;
    return in.Peek() == '"' && in.ReadString(&out);
}

// Keeps the value's text after checking its syntax, without interpreting it. A null becomes empty
// text, which WriteAny() turns back into null.
bool ReadAny(Reader& in, Raw& out) {
    if (TakeNull(in)) {
        out.text.clear();
        return true;
    }
    in.Peek();
    // Taken after white space is skipped, so the copy starts at the value's first character.
    const char* begin = in.Position();
    if (!in.SkipValue()) return false;
    out.text.assign(begin, in.Position());
    return true;
}

bool ReadAny(Reader& in, std::vector<bool>& out) {
    if (TakeNull(in)) return true;
    if (!BeginArray(in)) return false;
    out.clear();
    bool more = false;
    while (NextElement(in, more)) {
        if (!more) return true;
        // vector<bool> cannot hand out a bool reference, so the element is read into a local
        // first. A null element leaves it false and is stored as false. If a later element fails,
        // those before it stay in out.
        bool flag = false;
        if (!ReadAny(in, flag)) return false;
        out.push_back(flag);
    }
    return false;
}

// --- Writer ----------------------------------------------------------------------------------

class Writer {
public:
    // The text so far. The write functions append to its end, so the order of calls is the order
    // in the document.
    std::string out;
};

void Append(Writer& out, std::string_view text) { out.out.append(text); }

namespace {

// Writes the text in quotes and produces valid UTF-8 even from broken input. Runs that need no
// escape are copied in one piece, as in Reader::ReadString().
void WriteString(std::string& out, std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    out += '"';
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const size_t run = i;
        while (i < n && s[i] >= 0x20 && s[i] < 0x80 && s[i] != '"' && s[i] != '\\') ++i;
        out.append(text.data() + run, i - run);
        if (i >= n) break;
        const unsigned char c = s[i];
        if (c >= 0x80) {
            // Well-formed UTF-8 goes as it is; a broken byte becomes U+FFFD.
            const unsigned lead = c;
            size_t len = 0;
            // These are the byte ranges of Reader::Utf8Length(), so what is copied here unchanged
            // also reads back. A change to one needs the same change to the other.
            auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
                return i + k < n && s[i + k] >= lo && s[i + k] <= hi;
            };
            if (lead >= 0xC2 && lead <= 0xDF && cont(1))
                len = 2;
            else if (lead == 0xE0 && cont(1, 0xA0) && cont(2))
                len = 3;
            else if (((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) && cont(1) && cont(2))
                len = 3;
            else if (lead == 0xED && cont(1, 0x80, 0x9F) && cont(2))
                len = 3;
            else if (lead == 0xF0 && cont(1, 0x90) && cont(2) && cont(3))
                len = 4;
            else if (lead >= 0xF1 && lead <= 0xF3 && cont(1) && cont(2) && cont(3))
                len = 4;
            else if (lead == 0xF4 && cont(1, 0x80, 0x8F) && cont(2) && cont(3))
                len = 4;
            if (len) {
                out.append(text.data() + i, len);
                i += len;
            } else {
                out += "\xEF\xBF\xBD";
                // Steps over one byte only, so good text behind a broken lead byte survives: C3 41
                // becomes U+FFFD followed by A.
                ++i;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
        }
        ++i;
    }
    out += '"';
}

template <typename N>
void WriteNumber(std::string& out, N value) {
    // Room to spare, so the error code needs no check: the shortest form of a double takes at most
    // 24 characters and an int64_t at most 20.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

}  // namespace

void Key(Writer& out, std::string_view key, bool first) {
    // The comma goes before a member rather than after it, so none is left behind the last one.
    if (!first) out.out += ',';
    WriteString(out.out, key);
    out.out += ':';
}

void WriteAny(Writer& out, bool value) { out.out += value ? "true" : "false"; }
void WriteAny(Writer& out, int32_t value) { WriteNumber(out.out, value); }
void WriteAny(Writer& out, int64_t value) { WriteNumber(out.out, value); }
void WriteAny(Writer& out, const std::string& value) { WriteString(out.out, value); }
// The text goes out as it is, so it must already be one complete JSON value.
void WriteAny(Writer& out, const Raw& value) { out.out += value.text.empty() ? "null" : value.text; }

void WriteAny(Writer& out, const std::vector<bool>& value) {
    out.out += '[';
    for (size_t i = 0; i < value.size(); ++i) {
        if (i > 0) out.out += ',';
        out.out += value[i] ? "true" : "false";
    }
    out.out += ']';
}

// Shortest text that reads back as the same value (0.1f is "0.1"); not-a-number and infinities
// have no JSON form and are written as null.
void WriteAny(Writer& out, double value) {
    if (!std::isfinite(value))
        out.out += "null";
    else
        WriteNumber(out.out, value);
}

// Kept apart from the double version because 0.1f widened to double would come out as
// 0.10000000149011612.
void WriteAny(Writer& out, float value) {
    if (!std::isfinite(value))
        out.out += "null";
    else
        WriteNumber(out.out, value);
}

// --- entry points ----------------------------------------------------------------------------

bool ParseInto(std::string_view text, bool (*read)(Reader&, void*), void* out) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark some editors write
    Reader in(text);
    const char first = in.Peek();
    // A null is refused here although most reads accept it inside a document; at the top it would
    // report success with nothing read.
    if (first == '\0' || first == 'n') return false;  // empty, or null: no value to read
    // Anything but white space behind the value fails the parse, so 1 2 is refused. By then out
    // may have been changed, so its contents count only when this returns true.
    return read(in, out) && in.AtEnd();
}

std::string WriteFrom(void (*write)(Writer&, const void*), const void* in) {
    Writer out;
    write(out, in);
    // out.out is a member, so without the move the return would copy the whole text.
    return std::move(out.out);
}

}  // namespace Kit::Json::Detail
