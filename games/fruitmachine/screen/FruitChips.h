#pragma once
// FruitChips: while the fruit machine is open on an operator that runs it with chips, the
// player's coins are changed into the machine's chips, and back when it closes. The change in and
// the change back never overlap: leaving during the change in sends the change back after it. A
// per-account mark, set before the change in and cleared when the change back succeeds, makes the
// next start after that player's sign-in change the chips back. Main thread only.

#include <string>

#include "kit/core/Event.h"

namespace Games::FruitMachine {

class FruitChips {
public:
    static constexpr const char* GameId = "fruit-machine";
    // "fruit.chips.out." + the account: chips may still be out in the machine.
    static std::string OutKey(const std::string& account);

    // Changes every coin into chips (GET "/api/chips", then POST "/api/chips/in").
    static void ChangeAllIn();
    // Changes the chips back (POST "/api/chips/out"), after a change in still on its way.
    static void ChangeBack();
    // A change back that an earlier run left undone is sent on every sign-in (from start-up).
    static void Hook();
    static bool Busy();
    static void Reset();
};

}  // namespace Games::FruitMachine
