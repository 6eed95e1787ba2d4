/*
 * Collects named callbacks in one list and calls them front to back.
 */
#include "kit/core/StaticResets.h"

#include <string>
#include <utility>
#include <vector>

namespace Kit {
namespace {

struct Entry {
    std::string name;
    std::function<void()> reset;
};

std::vector<Entry>& Entries() {
    // Built on first use, because Register runs from other files' static initialisers, whose order
    // is not fixed.
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

bool StaticResets::Register(std::string_view name, std::function<void()> reset) {
    Entries().push_back({std::string(name), std::move(reset)});
    return true;
}

void StaticResets::RunAll() {
    for (const Entry& entry : Entries()) entry.reset();
}

}  // namespace Kit
