#pragma once
// DrawRecords: the last draws of a live game, newest first, in a dialog or inline in a page.
// While the list is attached and visible it asks again every 5 s, and rebuilds only when the
// newest draw changed. Racing draws show their ten numbers as balls with the sum, size, parity
// and dragon/tiger results (or a single winner); fruit-machine draws show the fruit and side.
// The looks are in "UI/DrawRecords.style" (screens that show NumberChips rows include it too).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/json/Json.h"
#include "kit/math/Color.h"
#include "kit/ui/Element.h"

namespace Korvessa::UI {

class DrawRecords {
public:
    static constexpr const char* StyleSheetPath = "UI/DrawRecords.style";
    static constexpr int64_t PollMs = 5000;

    // One draw of the history answer.
    struct Row {
        int32_t seq = 0;
        int64_t at = 0;
        int32_t winner = 0;
        bool odd = false;
        bool small = false;
        std::vector<int32_t> top;
        std::optional<std::string> name;  // the winner's or the fruit's; absent shows "-" for a fruit
        std::vector<int32_t> numbers;
        int32_t sum = 0;
        bool sumBig = false;
        bool sumOdd = false;
        std::vector<bool> dragons;
        int32_t sideNumber = 0;
        std::string side;
        int32_t multiplier = 0;
    };
    // GET "/api/live/<game>/history?limit=100"; an answer without "rounds" is unreadable.
    struct Answer {
        int64_t serverTime = 0;
        std::optional<std::vector<Row>> rounds;
    };

    // The ball colours of a ten-number draw (the runner colours).
    static const std::array<Kit::Color, 10>& Colours();

    // Opens the "DRAW RECORDS" dialog on root and fills it.
    static void Show(Kit::UI::Element* root, const std::string& gameId);
    // A "dr-inline" box that fills itself; the caller places it.
    static std::unique_ptr<Kit::UI::Element> Inline(const std::string& gameId);
};
KIT_JSON_DECLARE(DrawRecords::Row);
KIT_JSON_DECLARE(DrawRecords::Answer);

}  // namespace Korvessa::UI
