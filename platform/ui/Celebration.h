#pragma once
// Celebration: the win overlay. A banner with a title and an amount while rockets burst into
// sparks and confetti falls, every particle a small element moved every 16 ms on the element
// scheduler. The particles' elements are made when it starts and reused as particles end. Nothing
// in it takes a touch, and it removes itself when done (at most 1.5 s after its duration) or goes
// with its host.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/math/Color.h"
#include "kit/math/Vector2.h"
#include "kit/ui/Element.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/TextElement.h"

namespace Korvessa::UI {

class Celebration : public Kit::UI::Element {
    struct Key {};

public:
    struct Particle {
        Kit::UI::Element* Element = nullptr;
        Kit::Vector2 Position;  // centre, overlay units, y down
        Kit::Vector2 Velocity;  // units a second
        float Life = 0;
        float Age = 0;
        float Size = 0;
        bool Confetti = false;
        float Spin = 0;
    };
    struct Rocket {
        Kit::Vector2 Position;  // fractions of the overlay's width and height
        float Launch = 0;       // celebration seconds
    };

    static const std::array<Kit::Color, 7> Colours;
    static constexpr int64_t StepMs = 16;

    // A win of won points, shown for seconds. Null without a host.
    static Celebration* Play(Kit::UI::Element* host, int64_t won, float seconds);
    // Bets that paid `paid` in all, `net` of it profit: a win when net > 0, else the points back.
    static Celebration* Play(Kit::UI::Element* host, int64_t paid, int64_t net, float seconds);
    // Rockets and confetti without a banner; never replaces a running celebration.
    static Celebration* Fireworks(Kit::UI::Element* host, float seconds);

    Celebration(Key, std::string title, std::string amount, float duration);
    std::string_view TypeName() const override { return "Celebration"; }

    // Inserts child just before the banner (so the banner stays in front), else appends it.
    Kit::UI::Element* Add(std::unique_ptr<Kit::UI::Element> child);

    float Time() const { return time_; }
    float Duration() const { return duration_; }
    const std::vector<Particle>& Particles() const { return sparks_; }
    const std::vector<Rocket>& Rockets() const { return rockets_; }
    int64_t ConfettiMade() const { return confettiMade_; }
    Kit::UI::Element* Banner() const { return banner_; }
    const std::string& Title() const { return title_->Text(); }
    const std::string& Amount() const { return amount_->Text(); }

private:
    static Celebration* Attach(Kit::UI::Element* host, std::unique_ptr<Celebration> made);
    static void RemoveRunning(Kit::UI::Element* host);
    void Start();
    void Step();
    void Burst(float cx, float cy, float width);
    void AddConfetti(bool spread);
    void MakeParticle(bool confetti, Kit::Vector2 position, Kit::Vector2 velocity, Kit::Color colour,
                      float size, float life);
    // Makes `count` hidden particle elements of a kind ahead, so that the running show allocates
    // nothing.
    void Prepare(bool confetti, size_t count);
    size_t MostSparksAtOnce() const;
    float Uniform();               // [0, 1)
    int32_t Below(int32_t bound);  // [0, bound)

    std::vector<Particle> sparks_;
    std::vector<Rocket> rockets_;
    // Hidden particle elements of each kind (so that a class never changes): made at the start,
    // and given back by particles that end.
    std::vector<Kit::UI::Element*> spareSparks_, spareConfetti_;
    Kit::UI::Element* banner_ = nullptr;
    Kit::UI::Label* title_ = nullptr;
    Kit::UI::Label* amount_ = nullptr;
    uint64_t random_ = 0;
    Kit::UI::ScheduledItem tick_;
    float time_ = 0;
    float duration_ = 0;
    double lastStamp_ = 0;
    int64_t confettiMade_ = 0;
};

}  // namespace Korvessa::UI
