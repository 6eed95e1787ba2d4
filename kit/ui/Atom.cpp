/*
 * Numbers distinct names by their position in one shared pool: Intern adds a name on first sight,
 * FindAtom only looks, and AtomName turns a number back into its name.
 */
#include "kit/ui/Atom.h"

#include <deque>
#include <unordered_map>

namespace Kit::UI {
namespace {

struct Pool {
    // The map's keys are views into these strings. A deque leaves its elements in place when it
    // grows at the end, so the views stay valid.
    std::deque<std::string> names{std::string()};
    std::unordered_map<std::string_view, uint32_t> ids{{std::string_view(), 0}};
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

uint32_t Intern(std::string_view name) {
    if (name.empty()) return 0;
    Pool& pool = ThePool();
    if (auto it = pool.ids.find(name); it != pool.ids.end()) return it->second;
    pool.names.emplace_back(name);
    const auto id = static_cast<uint32_t>(pool.names.size() - 1);
    pool.ids.emplace(pool.names.back(), id);
    return id;
}

uint32_t FindAtom(std::string_view name) {
    const Pool& pool = ThePool();
    auto it = pool.ids.find(name);
    return it == pool.ids.end() ? 0 : it->second;
}

const std::string& AtomName(uint32_t atom) {
    const Pool& pool = ThePool();
    return atom < pool.names.size() ? pool.names[atom] : pool.names[0];
}

}  // namespace Kit::UI
