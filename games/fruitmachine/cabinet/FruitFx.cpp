/*
 * Simulates and draws the decorative particles. Positions are fractions of the box, so the
 * simulation does not depend on its size, and painting scales them to the current width and
 * height. Attaching starts a timer whose Step measures the elapsed time, hands it to Advance to
 * spawn, move and retire particles, and requests a repaint, which runs Paint. Stars are laid out
 * by Rebuild; the moving particles come from Advance. They all draw on one random stream, so
 * adding, removing or reordering R() calls changes what a fixed seed produces.
 */
#include "games/fruitmachine/cabinet/FruitFx.h"

#include <algorithm>
#include <cmath>

#include "kit/core/Random.h"
#include "kit/core/Time.h"
#include "kit/math/Color.h"
#include "kit/ui/Painter2D.h"
#include "platform/services/RemoteConfig.h"

namespace Games::FruitMachine {

namespace {

constexpr float Pi = 3.14159265f;

// In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t HalfEven(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The outline alternates between tips at distance arm and inner corners at (±waist, ±waist), so a
// smaller waist gives thinner rays.
void FourPointStar(Kit::UI::Painter2D& p, float cx, float cy, float arm, float waist, Kit::Color colour) {
    p.fillColor = colour;
    p.BeginPath();
    p.MoveTo({cx, cy - arm});
    p.LineTo({cx + waist, cy - waist});
    p.LineTo({cx + arm, cy});
    p.LineTo({cx + waist, cy + waist});
    p.LineTo({cx, cy + arm});
    p.LineTo({cx - waist, cy + waist});
    p.LineTo({cx - arm, cy});
    p.LineTo({cx - waist, cy - waist});
    p.ClosePath();
    p.Fill();
}

// A 16-sided polygon stands in for the ellipse, which lets a coin be squeezed in width alone.
void FilledEllipse(Kit::UI::Painter2D& p, float cx, float cy, float rx, float ry, Kit::Color colour) {
    p.fillColor = colour;
    p.BeginPath();
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / 16;
        const Kit::UI::Vec2 point{cx + rx * std::cos(a), cy + ry * std::sin(a)};
        if (i == 0)
            p.MoveTo(point);
        else
            p.LineTo(point);
    }
    p.ClosePath();
    p.Fill();
}

}  // namespace

// ---- settings -----------------------------------------------------------------------------------

FruitFxSettings::FruitFxSettings(int32_t stars, int32_t meteors, int32_t sparkles, int32_t coins,
                                 int32_t fireworks, int32_t speed)
    : Stars(std::clamp(stars, 0, 100)),
      Meteors(std::clamp(meteors, 0, 100)),
      Sparkles(std::clamp(sparkles, 0, 100)),
      Coins(std::clamp(coins, 0, 100)),
      Fireworks(std::clamp(fireworks, 0, 100)),
      Speed(std::clamp(speed, 50, 200)) {}

FruitFxSettings FruitFxSettings::FromServer() {
    const auto& server = Korvessa::Services::RemoteConfig::FruitFx();
    if (!server) return Default();
    // A speed of 0 or less is replaced before the constructor sees it; otherwise the clamp would
    // turn it into 50, half speed.
    return {server->stars, server->meteors,   server->sparkles,
            server->coins, server->fireworks, server->speed <= 0 ? 100 : server->speed};
}

int32_t FruitFxSettings::StarCount(bool lowEnd) const {
    const float n = static_cast<float>(Stars) * 0.55f;
    // Halving comes before rounding: level 100 gives 55 stars, or 27.5 rounded to 28 in low-end
    // mode.
    return HalfEven(lowEnd ? n / 2 : n);
}

int32_t FruitFxSettings::CoinCount(bool lowEnd) const {
    const float n = static_cast<float>(Coins) / 100.f * 10.f;
    return HalfEven(lowEnd ? n / 2 : n);
}

float FruitFxSettings::MeteorsPerSecond() const {
    // Level 0 needs its own case because the 0.05 base would still spawn meteors. Level 45 gives
    // 0.2975 a second, about one every 3.4 seconds.
    return Meteors <= 0 ? 0.f : static_cast<float>(Meteors) / 100.f * 0.55f + 0.05f;
}

float FruitFxSettings::SparklesPerSecond() const {
    return Sparkles <= 0 ? 0.f : static_cast<float>(Sparkles) / 100.f * 3.6f + 0.4f;
}

float FruitFxSettings::FireworkEverySeconds() const {
    // This is a wait, not a rate, so it shrinks as the level rises: 11.7 seconds at 20 and 2.5 at
    // 100. A result of 0 means no fireworks, which Advance tests for.
    return Fireworks <= 0 ? 0.f : 14.f - 11.5f * static_cast<float>(Fireworks) / 100.f;
}

// ---- the overlay ------------------------------------------------------------------------------------

FruitFx::FruitFx(FruitFxSettings settings, bool lowEnd, uint64_t seed)
    : fx_(settings), lowEnd_(lowEnd), random_(seed != 0 ? seed : Kit::Random::NextUInt64()) {
    SetName("fruit-fx");
    SetPickingMode(Kit::UI::PickingMode::Ignore);
    auto& s = Style();
    s.position = Kit::UI::Position::Absolute;
    s.SetInset(Kit::UI::Length::Px(0), Kit::UI::Length::Px(0), Kit::UI::Length::Px(0),
               Kit::UI::Length::Px(0));
    SetPaint([this](Kit::UI::Painter2D& painter) {
        // The box is read at each paint, so a resize needs no rebuilding of particles.
        const Kit::UI::RectF box = ContentRect();
        Paint(painter, box.width, box.height);
    });
    Rebuild();
}

// The top 53 bits become a double below 1, but the cast to float can round up to exactly 1, so
// callers must accept both ends of the range.
float FruitFx::R() { return static_cast<float>(static_cast<double>(random_.NextUlong() >> 11) * 0x1.0p-53); }

void FruitFx::Apply(FruitFxSettings settings) {
    fx_ = settings;
    Rebuild();
    // With every level at 0 both Advance and Paint return early, so leftover particles would stay
    // frozen in the lists and reappear when a level is raised. At other settings those in flight
    // simply finish.
    if (!fx_.Any()) {
        meteors_.clear();
        glints_.clear();
        coins_.clear();
        sparks_.clear();
        MarkDirtyRepaint();
    }
}

void FruitFx::Rebuild() {
    stars_.clear();
    const int32_t count = fx_.StarCount(lowEnd_);
    for (int32_t i = 0; i < count; ++i) {
        Star s{};
        s.x = R();
        s.y = R();
        s.size = 1.5f + 2.7f * R();
        s.phase = 6.28f * R();
        s.rate = 0.6f + 1.8f * R();
        s.warm = R();
        stars_.push_back(s);
    }
}

void FruitFx::Start() {
    // Resetting the clock keeps time spent detached out of the first step, and pausing the old
    // item prevents two timers from running at once.
    last_ = Kit::Time::RealTimeSinceStartup();
    tick_.Pause();
    tick_ = Schedule([this] { Step(); }).Every(lowEnd_ ? 50 : 33);
}

void FruitFx::Step() {
    const double now = Kit::Time::RealTimeSinceStartup();
    const auto dt = static_cast<float>(now - last_);
    // Stored before the width test, so time spent without a usable layout is dropped instead of
    // arriving as one large step.
    last_ = now;
    if (Layout().width <= 1) return;
    Advance(dt);
    MarkDirtyRepaint();
}

FruitFx::Coin FruitFx::NewCoin(bool anywhere) {
    Coin c{};
    c.x = R();
    // A first fill spreads coins over the height, from -0.1 to 1; a replacement starts above the
    // top edge, from -0.2 to -0.02, and falls into view.
    c.y = anywhere ? -0.1f + 1.1f * R() : -0.2f + 0.18f * R();
    c.speed = 0.05f + 0.06f * R();
    c.size = 9 + 6 * R();
    c.spin = 2.5f + 2.5f * R();
    c.sway = 0.004f + 0.008f * R();
    c.phase = 6.28f * R();
    return c;
}

void FruitFx::Advance(float dt) {
    if (!fx_.Any()) return;
    // The clamp precedes the speed factor: a two-second stall at speed 200 advances the effects by
    // 0.1 * 2 = 0.2 seconds, not 4.
    dt = std::clamp(dt, 0.f, 0.1f) * fx_.SpeedFactor();
    time_ += dt;

    const float meteorRate = fx_.MeteorsPerSecond();
    // Chance per step is elapsed time times rate, which keeps the average independent of the tick
    // length. The size test before the push allows at most four meteors.
    if (meteorRate > 0 && R() < dt * meteorRate && meteors_.size() <= 3) {
        Meteor m{};
        const float angle = 0.35f + 0.4f * R();
        m.pos = {0.35f + 0.7f * R(), 0};
        m.pos.y = -0.1f + 0.45f * R();
        // The negative x and positive y send a meteor down to the left, at about 20 to 43 degrees
        // in box fractions.
        m.dir = {-std::cos(angle), std::sin(angle)};
        m.speed = 0.8f + 0.5f * R();
        m.length = 0.14f + 0.16f * R();
        m.life = 0;
        m.width = 2.6f + 2 * R();
        meteors_.push_back(m);
    }
    // Walking backwards lets an erase shift only elements already handled. After erasing, m no
    // longer refers to this meteor, hence the continue.
    for (size_t i = meteors_.size(); i-- > 0;) {
        Meteor& m = meteors_[i];
        m.life += dt;
        if (m.life > 4) {
            meteors_.erase(meteors_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        m.pos.x += m.dir.x * dt * m.speed;
        m.pos.y += m.dir.y * dt * m.speed;
        if (m.pos.x < -0.3f || m.pos.y > 1.3f)
            meteors_.erase(meteors_.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // A rate of 0 makes this comparison false, yet R() is still drawn, unlike the meteor test,
    // which skips it.
    if (R() < dt * fx_.SparklesPerSecond() && glints_.size() <= 13) {
        Glint g{};
        g.x = R();
        g.y = R();
        g.age = 0;
        g.life = 0.7f + 0.6f * R();
        g.size = 9 + 10 * R();
        glints_.push_back(g);
    }
    for (size_t i = glints_.size(); i-- > 0;) {
        glints_[i].age += dt;
        if (glints_[i].age >= glints_[i].life)
            glints_.erase(glints_.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // The target is read on every step, so a new level takes effect here without Apply touching
    // the coins.
    const auto coinCount = static_cast<size_t>(fx_.CoinCount(lowEnd_));
    while (coins_.size() < coinCount) coins_.push_back(NewCoin(true));
    while (coins_.size() > coinCount) coins_.pop_back();
    for (Coin& c : coins_) {
        const float y = c.y + dt * c.speed;
        if (y > 1.08f) {
            // Replacing the coin in place keeps the count steady; the limit lies past 1 so it
            // leaves the box before vanishing.
            c = NewCoin(false);
        } else {
            c.y = y;
            c.phase += dt * c.spin;
        }
    }

    const float every = fx_.FireworkEverySeconds();
    if (every > 0) {
        nextFirework_ -= dt;
        if (nextFirework_ <= 0) {
            Burst();
            // The wait varies from 60% to 140%: at level 20, from about 7 to 16.4 seconds of
            // effect time. At level 0 the countdown stands still.
            nextFirework_ = every * (0.6f + 0.8f * R());
        }
    }

    for (size_t i = sparks_.size(); i-- > 0;) {
        Spark& s = sparks_[i];
        const float age = s.age + dt;
        // Expired sparks go before the new age is stored, so age stays below life and the fade in
        // Paint stays positive.
        if (s.life <= age) {
            sparks_.erase(sparks_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        s.vel.y += 0.35f * dt;
        s.pos.x += s.vel.x * dt;
        s.pos.y += s.vel.y * dt;
        s.age = age;
    }
}

void FruitFx::Burst() {
    const V2 centre{0.12f + 0.76f * R(), 0};
    const float cy = 0.1f + 0.4f * R();
    const float h0 = R();
    const int n = lowEnd_ ? 14 : 24;
    for (int i = 0; i < n; ++i) {
        Spark s{};
        // Sparks are spread evenly around the circle with up to 0.1 radian of jitter, less than
        // half the 0.26 radian spacing of 24 sparks, so neighbours do not cross.
        const float angle = 2 * Pi * static_cast<float>(i) / static_cast<float>(n) + (-0.1f + 0.2f * R());
        const float speed = 0.1f + 0.16f * R();
        s.pos = {centre.x, cy};
        s.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
        s.age = 0;
        s.life = 0.9f + 0.6f * R();
        // Adding 1 keeps the fmod argument positive near red: h0 of 0.02 with the lowest draw
        // gives 0.97 instead of -0.03.
        s.hue = std::fmod(h0 + 1 - 0.05f + 0.1f * R(), 1.f);
        s.size = 2.6f + 2 * R();
        sparks_.push_back(s);
    }
}

void FruitFx::Paint(Kit::UI::Painter2D& p, float w, float h) const {
    if (w <= 1 || h <= 1 || !fx_.Any()) return;
    // Sizes are meant for a 600-unit short side; the 0.8 floor keeps particles visible in small
    // boxes.
    const float scale = std::max(0.8f, std::min(w, h) / 600);

    for (const Star& s : stars_) {
        const float b = 0.15f + 0.85f * (0.5f + 0.5f * std::sin(s.phase + s.rate * time_));
        const float size = scale * s.size;
        const float cx = s.x * w, cy = s.y * h;
        // A larger dark star goes underneath as an edge, so the bright one stands out on light
        // backgrounds.
        FourPointStar(p, cx, cy, 3 * size, 0.95f * size, {0.04f, 0.03f, 0.2f, 0.3f * b});
        const float k = std::clamp(s.warm, 0.f, 1.f);
        FourPointStar(p, cx, cy, 2.4f * size, 0.6f * size,
                      {1, 1 - 0.14f * k, 1 - 0.65f * k, 0.35f + 0.65f * b});
    }

    p.lineCap = Kit::UI::LineCap::Round;
    for (const Meteor& m : meteors_) {
        const float length = std::max(w, h) * m.length;
        const float hx = m.pos.x * w, hy = m.pos.y * h;
        // The whole dark underlay is drawn before the bright core, otherwise each dark segment
        // would cover part of its bright neighbour.
        for (int pass = 0; pass < 2; ++pass) {
            for (int j = 0; j < 8; ++j) {
                const float t = static_cast<float>(j) / 8;
                // Width tapers towards 0.8: a width of 3 is 1.9 halfway along, and 4.18 in the
                // underlay.
                p.lineWidth = scale * (m.width + (0.8f - m.width) * t) * (pass == 0 ? 2.2f : 1.f);
                p.strokeColor = pass == 0 ? Kit::Color{0.04f, 0.03f, 0.2f, 0.28f * (1 - t)}
                                          : Kit::Color{1, 1 - 0.2f * t, 1 - 0.7f * t, 0.95f * (1 - t)};
                p.BeginPath();
                p.MoveTo({hx - m.dir.x * length * t, hy - m.dir.y * length * t});
                p.LineTo({hx - m.dir.x * length * (t + 0.125f), hy - m.dir.y * length * (t + 0.125f)});
                p.Stroke();
            }
        }
        p.fillColor = {1, 1, 0.95f, 0.98f};
        p.BeginPath();
        p.Arc({hx, hy}, scale * m.width * 1.3f, 0, 360);
        p.Fill();
    }

    for (const Glint& g : glints_) {
        // Half a sine wave over the lifetime makes the glint grow and fade in, peak midway and
        // fade out again.
        const float z = std::sin(Pi * g.age / g.life);
        const float s = scale * g.size;
        const float cx = g.x * w, cy = g.y * h;
        FourPointStar(p, cx, cy, s * (z + 0.5f) * 1.25f, 0.3f * s, {0.4f, 0.1f, 0, 0.25f * z});
        FourPointStar(p, cx, cy, s * (z + 0.4f), 0.16f * s, {1, 0.93f, 0.55f, 0.98f * z});
    }

    for (const Coin& c : coins_) {
        const float cs = std::abs(std::cos(c.phase));
        const float ry = scale * c.size;
        // The cosine narrows the coin as it turns; the floor leaves a sliver when it is edge-on
        // instead of letting it disappear.
        const float rx = ry * std::max(cs, 0.15f);
        const float cx = (c.x + c.sway * std::sin(c.phase / 2)) * w, cy = c.y * h;
        FilledEllipse(p, cx, cy, 1.16f * rx, 1.16f * ry, {0.45f, 0.25f, 0.02f, 0.85f});
        FilledEllipse(p, cx, cy, rx, ry, {1, 0.78f, 0.2f, 0.95f});
        FilledEllipse(p, cx, cy, 0.55f * ry * std::max(cs, 0.12f), 0.55f * ry, {1, 0.93f, 0.55f, 0.95f});
    }

    for (const Spark& s : sparks_) {
        Kit::Color colour = Kit::Color::HSVToRGB(s.hue, 0.65f, 1);
        colour.a = 0.95f * (1 - s.age / s.life);
        p.fillColor = colour;
        p.BeginPath();
        // The radius shrinks to 60% while the alpha falls to 0 over the spark's life.
        p.Arc({s.pos.x * w, s.pos.y * h}, scale * s.size * (1 - 0.4f * s.age / s.life), 0, 360);
        p.Fill();
    }
}

}  // namespace Games::FruitMachine
