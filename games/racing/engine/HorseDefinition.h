#pragma once
// One runner of a round: its number (1 upward, the key of its seed streams, colour, bets and
// results) and its name.

#include <cstdint>
#include <string>
#include <utility>

namespace Games::HorseRacing {

class HorseDefinition {
public:
    HorseDefinition(int32_t number, std::string name) : number_(number), name_(std::move(name)) {}

    int32_t Number() const { return number_; }
    const std::string& Name() const { return name_; }
    // "#3 Storm".
    std::string Label() const { return "#" + std::to_string(number_) + " " + name_; }
    std::string ToString() const { return Label(); }

    bool operator==(const HorseDefinition&) const = default;

private:
    int32_t number_;
    std::string name_;
};

}  // namespace Games::HorseRacing
