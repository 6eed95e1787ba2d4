/*
 * Chooses at each call between SDL's clipboard and a string of its own, so text kept there is not
 * carried over when video starts, and Reset leaves the system's text alone.
 */
#include "kit/device/Clipboard.h"

#include <SDL.h>

#include "kit/core/StaticResets.h"

namespace Kit::Device {
namespace {

std::string& Local() {
    static std::string text;
    return text;
}

bool SystemClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

std::string Clipboard::Text() {
    if (!SystemClipboard()) return Local();
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    // SDL allocated the text, so it is freed once copied.
    SDL_free(text);
    return result;
}

void Clipboard::SetText(const std::string& text) {
    if (!SystemClipboard()) {
        Local() = text;
        return;
    }
    SDL_SetClipboardText(text.c_str());
}

void Clipboard::Reset() { Local().clear(); }

}  // namespace Kit::Device

KIT_STATIC_RESET(Kit::Device::Clipboard::Reset);
