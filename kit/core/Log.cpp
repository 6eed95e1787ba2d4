/*
 * Hands each message to every live LogCapture and then, when its level is high enough, prints it
 * to stderr. Captures enter a shared list when constructed and leave it when destroyed, and Write
 * walks that list. Nothing here locks, so logging and captures belong on one thread.
 */
#include "kit/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace Kit {
namespace {

std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

LogLevel& PrintLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    for (LogCapture* capture : Captures()) capture->lines_.push_back({level, std::string(text)});
    // Levels compare in declared order, so with a print level of Warning (1) an Info line (0) is
    // skipped. The explicit length is needed because a string_view need not end in a NUL.
    if (level >= PrintLevel())
        std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::SetPrintLevel(LogLevel level) { PrintLevel() = level; }

LogCapture::LogCapture() { Captures().push_back(this); }
// Removal is by value, so captures may end in any order.
LogCapture::~LogCapture() { std::erase(Captures(), this); }

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& line) { return line.text.find(fragment) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

}  // namespace Kit
