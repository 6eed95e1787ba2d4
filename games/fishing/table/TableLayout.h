#pragma once
// TableLayout: where the fishing screen's stage, sea field, frame and HUD bounds go for a screen
// size, safe insets, sea size and frame, and where a free seat's tag fits. Pure arithmetic in panel
// units and HUD design units (1600 x 900 over the sea field), so every rule is checked directly.

#include <string_view>
#include <vector>

#include "kit/math/Rect.h"
#include "kit/math/Vector2.h"

namespace Games::Fishing {

struct TableInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

struct TableFit {
    bool rotated = false;
    float sw = 0, sh = 0;                              // stage size
    float frame = 0;                                   // frame thickness b
    float fx = 0, fy = 0, fw = 0, fh = 0;              // sea field in stage units
    float hx0 = 0, hy0 = 0, hx1 = 1600, hy1 = 900;     // usable area, design units
    float tabX0 = 0, tabX1 = 0, tabY0 = 0, tabY1 = 0;  // corner box of the screen keys
    Kit::Vector2 lo, hi;                               // insets in the stage's own axes
};

class TableLayout {
public:
    static constexpr float SeaW = 1600, SeaH = 900;
    static constexpr float TagW = 214, TagH = 56;

    // An inset counts only when it is a number from 0 to a fifth of its screen side.
    static TableInsets Sane(TableInsets raw, float width, float height);
    static TableFit Fit(float width, float height, TableInsets insets, Kit::Vector2 sea, float frameWidth,
                        bool frameNone);

    struct TagSeat {
        Kit::Vector2 cannon;  // design units
        float angle = 0;      // degrees
    };
    struct Occupied {
        Kit::Vector2 visualCannon;  // design units
        bool mine = false;
    };
    // The first clear place for a seat's tag along its edge, in design units.
    static Kit::Rect TagRect(const TagSeat& seat, const TableFit& fit, const std::vector<Kit::Rect>& tags,
                             const std::vector<Kit::Rect>& controls, const std::vector<Occupied>& occupied);
    static bool Overlaps(const Kit::Rect& a, const Kit::Rect& b);
    // The longest space-separated piece of a key's word, in letters: a character of three or more
    // UTF-8 bytes (Chinese) counts 1.25, as it is drawn wider than a capital letter.
    static float LongestPiece(std::string_view word);
};

}  // namespace Games::Fishing
