/*
 * Wraps std::regex so that callers see only plain strings, offsets and optionals. A pattern is
 * compiled once in the constructor, and the const methods search with it over the bytes of the
 * given text. Results are copied out of the library's match object, so they stay valid after the
 * text is gone. Both replacements build on the full list of matches, the template form by
 * supplying an evaluator to the other.
 */
#include "kit/text/Regex.h"

#include <regex>
#include <stdexcept>

namespace Kit::Text {

struct Regex::Impl {
    std::regex re;
};

namespace {

// `base` must be the start of the text that was searched, since the index is the distance from it.
RegexMatch ToMatch(const std::cmatch& m, const char* base) {
    RegexMatch r;
    r.index = static_cast<size_t>(m[0].first - base);
    r.value = m[0].str();
    r.groups.reserve(m.size());
    for (size_t i = 0; i < m.size(); ++i) {
        if (m[i].matched) {
            r.groups.emplace_back(m[i].str());
        } else {
            // Keeps a group that took no part distinct from one that matched an empty text:
            // "(a)|(b)" on "b" leaves group 1 absent.
            r.groups.emplace_back(std::nullopt);
        }
    }
    return r;
}

}  // namespace

Regex::Regex(std::string_view pattern, RegexOptions options)
    : pattern_(pattern), impl_(std::make_unique<Impl>()) {
    auto flags = std::regex::ECMAScript;
    if (options == RegexOptions::IgnoreCase) flags |= std::regex::icase;
    try {
        impl_->re = std::regex(pattern_, flags);
    } catch (const std::regex_error& e) {
        // Translates the library's exception, so callers can catch a failure without including
        // <regex>.
        throw std::invalid_argument("Regex: invalid pattern \"" + pattern_ + "\": " + e.what());
    }
}

// Destructor and moves are defined here because unique_ptr needs the complete Impl to delete it. A
// moved-from Regex has no Impl and must be assigned again before it is used to match.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

std::optional<Regex> Regex::TryCreate(std::string_view pattern, RegexOptions options) {
    try {
        return Regex(pattern, options);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

bool Regex::IsMatch(std::string_view text) const {
    return std::regex_search(text.data(), text.data() + text.size(), impl_->re);
}

std::optional<RegexMatch> Regex::Match(std::string_view text) const {
    std::cmatch m;
    if (!std::regex_search(text.data(), text.data() + text.size(), m, impl_->re)) return std::nullopt;
    return ToMatch(m, text.data());
}

std::vector<RegexMatch> Regex::Matches(std::string_view text) const {
    std::vector<RegexMatch> out;
    // The iterator moves on after an empty match, so a pattern such as "a*" still ends.
    for (std::cregex_iterator it(text.data(), text.data() + text.size(), impl_->re), end; it != end; ++it)
        out.push_back(ToMatch(*it, text.data()));
    return out;
}

std::string Regex::Replace(std::string_view text,
                           const std::function<std::string(const RegexMatch&)>& evaluator) const {
    std::string out;
    size_t pos = 0;
    // All matches are found before any evaluator runs, so replaced text is never searched again.
    for (const RegexMatch& m : Matches(text)) {
        // Copies the stretch between two matches. After an empty match pos equals its index, so
        // the next copy starts there and no byte is lost.
        out.append(text.substr(pos, m.index - pos));
        out += evaluator(m);
        pos = m.index + m.value.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string Regex::Replace(std::string_view text, std::string_view replacement) const {
    return Replace(text, [&](const RegexMatch& m) {
        std::string r;
        for (size_t i = 0; i < replacement.size(); ++i) {
            char c = replacement[i];
            if (c == '$' && i + 1 < replacement.size()) {
                char n = replacement[i + 1];
                // Reads a single digit: "$12" is group 1 followed by "2", and "$0" is the whole
                // match. A group that is absent or does not exist inserts nothing.
                if (n >= '0' && n <= '9') {
                    r += m.Group(static_cast<size_t>(n - '0'));
                    ++i;
                    continue;
                }
                if (n == '&') {
                    r += m.value;
                    ++i;
                    continue;
                }
                if (n == '$') {
                    r += '$';
                    ++i;
                    continue;
                }
            }
            // A '$' before any other character, or at the very end, is copied as it stands.
            r += c;
        }
        return r;
    });
}

}  // namespace Kit::Text
