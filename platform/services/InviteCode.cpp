/*
 * Looks for an invite code in the launch address, then on the clipboard, then asks the server, and
 * stops at the first hit. The first two sources answer through the callback before Find returns;
 * the server's guess arrives through the handler given to Backend::Get. Both patterns capture the
 * bare code in group 1, which Captured relies on.
 */
#include "platform/services/InviteCode.h"

#include <optional>

#include "kit/device/AppInfo.h"
#include "kit/device/Clipboard.h"
#include "kit/text/Regex.h"
#include "kit/text/Utf8.h"
#include "platform/services/Backend.h"

namespace Korvessa::Services {

KIT_JSON_RECORD(InviteCode::Guess, code)

namespace {

const Kit::Text::Regex& Query() {
    static const Kit::Text::Regex regex(InviteCode::QueryPattern);
    return regex;
}

const Kit::Text::Regex& Tagged() {
    static const Kit::Text::Regex regex(InviteCode::TaggedPattern);
    return regex;
}

std::optional<std::string> Captured(const Kit::Text::Regex& regex, const std::string& text) {
    const std::optional<Kit::Text::RegexMatch> match = regex.Match(text);
    if (!match) return std::nullopt;
    return Kit::Text::ToUpperInvariant(match->Group(1));
}

}  // namespace

bool InviteCode::HasLinkCode() { return Query().IsMatch(Kit::Device::AppInfo::LaunchUrl()); }

void InviteCode::Find(std::function<void(const std::string&)> found) {
    std::optional<std::string> code = Captured(Query(), Kit::Device::AppInfo::LaunchUrl());
    if (!code) code = Captured(Tagged(), Kit::Device::Clipboard::Text());
    if (code) {
        if (found) found(*code);
        return;
    }
    if (!Backend::Enabled()) {
        if (found) found("");
        return;
    }
    // The callback is captured by value, so it outlives this call.
    Backend::Get(
        "/api/invite/guess",
        [found](const BackendResult& result) {
            // A failed request, an unreadable answer and an empty code all deliver the empty text,
            // so the caller still hears back.
            const std::optional<Guess> guess = result.Ok() ? result.Parse<Guess>() : std::nullopt;
            if (!found) return;
            found(guess && !guess->code.empty() ? Kit::Text::ToUpperInvariant(guess->code) : std::string());
        },
        false);
}

}  // namespace Korvessa::Services
