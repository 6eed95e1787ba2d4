#pragma once
// PokerArt: the table's pictures painted in code, by their path under "Poker/" ("Cards/Ah",
// "Chips/chip_gold", "Ui/tile", "Room/table", "Avatars/a3", "Emoji/e5" ...). A path it does not
// know gives nothing. Each picture is painted when first asked for; the caller caches it.
// An opening may paint the first ones ahead, a step a frame (RoomSteps, PrepareInterface).

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "kit/gfx/Texture.h"

namespace Games::Poker {

class PokerArt {
public:
    static std::shared_ptr<Kit::Gfx::Texture> Draw(std::string_view path);

    // The first table build's pictures painted ahead, one slice a step (the big room pictures a
    // band of rows a step) and sent to the GPU, so that the loading overlay keeps moving; the
    // table's build takes them (TakePrepared) and lets the rest go (DropPrepared).
    // The 2D table's room: the backdrop, the table top and the dealer.
    static std::vector<std::function<void()>> RoomSteps();
    // The bars, pills, buttons and card back that every table builds with.
    static void PrepareInterface();
    // The chip icon, a step of its own: its first mipmap build compiles a GL program on a software
    // GL (about 90 ms), which must not share a frame with other work.
    static void PrepareChipIcon();
    // The prepared picture of `path`, handed over (null when none was prepared).
    static std::shared_ptr<Kit::Gfx::Texture> TakePrepared(std::string_view path);
    static void DropPrepared();
    static constexpr int AvatarCount = 12;
    static constexpr int EmojiCount = 12;
};

}  // namespace Games::Poker
