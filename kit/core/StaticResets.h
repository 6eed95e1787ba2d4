#pragma once
// The registry of every static service's Reset(): run before the first scene and before
// every test, so that no state survives from a previous run.
//
// Register from the service's own .cpp:
//   KIT_STATIC_RESET(Backend::Reset);

#include <functional>
#include <string_view>

namespace Kit {

class StaticResets {
public:
    // Adds a reset; returns true so it can initialise a namespace-scope constant.
    static bool Register(std::string_view name, std::function<void()> reset);
    // Runs every registered reset in registration order.
    static void RunAll();
};

}  // namespace Kit

#define KIT_STATIC_RESET_CONCAT2(a, b) a##b
#define KIT_STATIC_RESET_CONCAT(a, b) KIT_STATIC_RESET_CONCAT2(a, b)
#define KIT_STATIC_RESET(fn)                                                                                \
    namespace {                                                                                             \
    [[maybe_unused]] const bool KIT_STATIC_RESET_CONCAT(kitStaticReset_,                                    \
                                                        __LINE__) = ::Kit::StaticResets::Register(#fn, [] { \
        fn();                                                                                               \
    });                                                                                                     \
    }
