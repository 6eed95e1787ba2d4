#pragma once
// Clipboard: the system clipboard's text through SDL while a window runs; without a video
// backend (tests, headless) a clipboard of the process's own.

#include <string>

namespace Kit::Device {

class Clipboard {
public:
    // The clipboard's text ("" when empty or not text).
    static std::string Text();
    static void SetText(const std::string& text);
    static void Reset();
};

}  // namespace Kit::Device
