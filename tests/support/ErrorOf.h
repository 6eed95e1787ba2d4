#pragma once
// The message of the exception a call throws, or "(no error)", for tables of fixed error texts.

#include <exception>
#include <string>

namespace TestSupport {

template <typename F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace TestSupport
