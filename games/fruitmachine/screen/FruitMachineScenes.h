#pragma once
// Registers the fruit machine's scene, "FruitMachine": its layout document and screen.

namespace Games::FruitMachine {

class FruitMachineScenes {
public:
    static void Register();
};

}  // namespace Games::FruitMachine
