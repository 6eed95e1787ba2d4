#pragma once
// OrientationLock: turns a phone or tablet to landscape for the games that need it, and gives the
// player's rotation settings back afterwards. Does nothing on a desktop.

namespace Korvessa::Services {

class OrientationLock {
public:
    // The device is a phone or a tablet.
    static bool Applies();
    // Saves the four auto-rotation flags and the orientation (only the first time until Restore), allows only
    // the two landscape orientations and turns the screen to landscape left, then to auto-rotation.
    static void Landscape();
    // Sets the saved flags back, turns the screen back to the orientation it had before the lock,
    // then to auto-rotation; then forgets the saving.
    static void Restore();
    // Whether a saving is held.
    static bool Saved();

    // Forgets any saving.
    static void Reset();
};

}  // namespace Korvessa::Services
