#pragma once
// FruitFx: the transparent overlay over the fruit machine screen, drawn in code: twinkling stars,
// meteors with tapering tails, golden glints, falling spinning coins and firework bursts, at the
// operator's levels (FruitFxSettings). It steps on its own scheduler at about 30 Hz (20 in low-end
// mode) while attached, takes no input and knows nothing of the game.

#include <cstdint>
#include <vector>

#include "games/fruitmachine/rules/FruitRandom.h"
#include "kit/ui/Element.h"
#include "kit/ui/Scheduler.h"

namespace Kit::UI {
class Painter2D;
}

namespace Games::FruitMachine {

struct FruitFxSettings {
    int32_t Stars = 70, Meteors = 45, Sparkles = 50, Coins = 25, Fireworks = 20, Speed = 100;

    FruitFxSettings() = default;
    // Levels clamped to 0..100, the speed to 50..200.
    FruitFxSettings(int32_t stars, int32_t meteors, int32_t sparkles, int32_t coins, int32_t fireworks,
                    int32_t speed);
    static FruitFxSettings Default() { return {}; }
    // The configuration's levels (a speed of 0 or less counts as 100), else Default.
    static FruitFxSettings FromServer();

    bool Any() const { return Stars > 0 || Meteors > 0 || Sparkles > 0 || Coins > 0 || Fireworks > 0; }
    int32_t StarCount(bool lowEnd) const;
    int32_t CoinCount(bool lowEnd) const;
    float MeteorsPerSecond() const;
    float SparklesPerSecond() const;
    float FireworkEverySeconds() const;
    float SpeedFactor() const { return static_cast<float>(Speed) / 100.f; }

    bool operator==(const FruitFxSettings&) const = default;
};

class FruitFx : public Kit::UI::Element {
public:
    struct V2 {
        float x = 0, y = 0;
    };
    struct Star {
        float x, y, size, phase, rate, warm;
    };
    struct Meteor {
        V2 pos, dir;
        float speed, length, life, width;
    };
    struct Glint {
        float x, y, age, life, size;
    };
    struct Coin {
        float x, y, speed, size, spin, sway, phase;
    };
    struct Spark {
        V2 pos, vel;
        float age, life, hue, size;
    };

    // seed 0 takes an unpredictable one.
    FruitFx(FruitFxSettings settings, bool lowEnd, uint64_t seed = 0);
    std::string_view TypeName() const override { return "FruitFx"; }

    void Apply(FruitFxSettings settings);
    void Rebuild();
    void Advance(float dt);
    void Burst();
    void Paint(Kit::UI::Painter2D& painter, float w, float h) const;

    const FruitFxSettings& Settings() const { return fx_; }
    const std::vector<Star>& Stars() const { return stars_; }
    const std::vector<Meteor>& Meteors() const { return meteors_; }
    const std::vector<Glint>& Glints() const { return glints_; }
    const std::vector<Coin>& Coins() const { return coins_; }
    const std::vector<Spark>& Sparks() const { return sparks_; }
    float EffectTime() const { return time_; }
    float NextFirework() const { return nextFirework_; }

protected:
    void OnAttachToPanel() override { Start(); }
    void OnDetachFromPanel() override { tick_.Pause(); }

private:
    float R();
    void Start();
    void Step();
    Coin NewCoin(bool anywhere);

    FruitFxSettings fx_;
    bool lowEnd_;
    SeededFruitRandom random_;
    std::vector<Star> stars_;
    std::vector<Meteor> meteors_;
    std::vector<Glint> glints_;
    std::vector<Coin> coins_;
    std::vector<Spark> sparks_;
    float time_ = 0;
    float nextFirework_ = 4;
    Kit::UI::ScheduledItem tick_;
    double last_ = 0;
};

}  // namespace Games::FruitMachine
