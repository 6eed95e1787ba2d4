#pragma once
// FruitRecovery: at every sign-in, local or with a server, the signed-in player's fruit-machine
// rounds that a cut-off run left pending are paid (or refunded) at once, not only when the machine
// is next opened. Main thread only.

namespace Games::FruitMachine {

class FruitRecovery {
public:
    // Subscribes to the platform's sign-in (once the program has loaded; Reset drops it).
    static void Hook();
    static void Reset();
};

}  // namespace Games::FruitMachine
