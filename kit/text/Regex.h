#pragma once
// Regular expressions in ECMAScript syntax on UTF-8 text (std::regex underneath). Matching works
// on bytes: "\b" and "\w" see ASCII letters, digits and '_' as word characters (any other byte,
// including every byte of a non-ASCII character, is a non-word character); IgnoreCase folds ASCII
// letters only. "$" matches at the very end only. Build a Regex once and keep it: construction is slow.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kit::Text {

enum class RegexOptions { None = 0, IgnoreCase = 1 };

struct RegexMatch {
    size_t index = 0;   // byte offset of the whole match
    std::string value;  // the whole match
    // Captured groups 1..n (index 0 is the whole match); a group that did not take part is absent.
    std::vector<std::optional<std::string>> groups;

    // Group i's text, or the empty text when it did not take part.
    std::string Group(size_t i) const { return i < groups.size() && groups[i] ? *groups[i] : std::string(); }
};

class Regex {
public:
    // Throws std::invalid_argument for a pattern that does not compile.
    explicit Regex(std::string_view pattern, RegexOptions options = RegexOptions::None);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // None for a pattern that does not compile.
    static std::optional<Regex> TryCreate(std::string_view pattern,
                                          RegexOptions options = RegexOptions::None);

    const std::string& Pattern() const { return pattern_; }
    // Matched anywhere in the text.
    bool IsMatch(std::string_view text) const;
    std::optional<RegexMatch> Match(std::string_view text) const;
    std::vector<RegexMatch> Matches(std::string_view text) const;
    // Every match replaced by what the evaluator returns.
    std::string Replace(std::string_view text,
                        const std::function<std::string(const RegexMatch&)>& evaluator) const;
    // Every match replaced by `replacement`, where $1..$9 insert groups and $& the whole match.
    std::string Replace(std::string_view text, std::string_view replacement) const;

private:
    struct Impl;
    std::string pattern_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Kit::Text
