#pragma once
// Interned names (style classes, element names, type names) so that selector matching compares
// integers. Atom 0 is the empty name. The pool only grows; it holds no behaviour to reset.

#include <cstdint>
#include <string>
#include <string_view>

namespace Kit::UI {

uint32_t Intern(std::string_view name);
// The atom of a name already interned, or 0 when it never was.
uint32_t FindAtom(std::string_view name);
const std::string& AtomName(uint32_t atom);

}  // namespace Kit::UI
