/*
 * Runs a win overlay as a small particle simulation driven by the element scheduler. Play and
 * Fireworks build the overlay and pass it to Attach, which puts it in the host and calls Start.
 * Start plans the rocket launches, makes the hidden particle elements and schedules Step. Each
 * Step turns due rockets into bursts, may add confetti, moves what is flying and returns ended
 * elements to the spare lists that MakeParticle draws from. Once the duration is over, Step
 * removes the overlay, which destroys it, so pointers returned by Play and Fireworks last only
 * that long.
 */
#include "platform/ui/Celebration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/core/Random.h"
#include "kit/core/Time.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Query.h"
#include "kit/ui/StyleSheet.h"
#include "platform/services/Loc.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using Korvessa::Core::Loc;

namespace {

constexpr const char* kStyleSheet = "UI/Celebration.style";
constexpr const char* kBannerIn = "kv-celebrate__banner--in";
constexpr const char* kBannerOut = "kv-celebrate__banner--out";
constexpr const char* kSpark = "kv-celebrate__spark";
constexpr const char* kConfetti = "kv-celebrate__confetti";
// A burst throws 34 to 51 sparks, each living 1.2 to 1.8 s; confetti starts on 35 % of the steps.
constexpr int32_t kBurstSparksLeast = 34, kBurstSparksSpread = 18;
constexpr float kSparkLifeLeast = 1.2f, kSparkLifeSpread = 0.6f;
constexpr float kConfettiChance = 0.35f;
// What the spares are sized by: a step more than the longest life covers the one a spark is
// removed in; the confetti's share of the steps keeps a margin over its chance.
constexpr float kLongestSparkLife = 1.85f;
// Step caps its time step at 0.05 s, so a spark of the longest life, 1.8 s, is gone by 1.85 s.
static_assert(kLongestSparkLife > kSparkLifeLeast + kSparkLifeSpread);
// Below(18) gives at most 17, so a burst has up to 51 sparks; the flash makes 52.
constexpr size_t kMostSparksABurst = kBurstSparksLeast + kBurstSparksSpread;  // the most sparks and the flash
constexpr float kConfettiShareOfSteps = 0.5f;
static_assert(kConfettiShareOfSteps > kConfettiChance);

}  // namespace

// Burst and AddConfetti pick an entry with Below(7), so the number of colours and those calls must
// change together.
const std::array<Kit::Color, 7> Celebration::Colours = {{
    {1, 0.84f, 0.3f, 1},
    {1, 0.42f, 0.36f, 1},
    {0.38f, 0.82f, 1, 1},
    {0.5f, 1, 0.55f, 1},
    {1, 0.55f, 0.95f, 1},
    {1, 1, 0.85f, 1},
    {0.7f, 0.55f, 1, 1},
}};

// Public so that make_unique can call it; the private Key type marks it as meant for this class's
// own functions. It only builds the elements: nothing moves until Start.
Celebration::Celebration(Key, std::string title, std::string amount, float duration) : duration_(duration) {
    // Seeded differently for each celebration.
    random_ = Kit::Random::NextUInt64();
    SetName("celebration");
    AddClass("kv-celebrate");
    if (auto sheet = StyleSheet::Load(kStyleSheet)) AddStyleSheet(sheet);
    SetPickingMode(PickingMode::Ignore);
    Style().position = Position::Absolute;
    Style().SetInset(0.0f, 0.0f, 0.0f, 0.0f);
    banner_ = AddNew<Element>();
    banner_->SetName("celebration-banner");
    banner_->AddClass("kv-celebrate__banner");
    banner_->AddClass(kBannerIn);
    banner_->SetPickingMode(PickingMode::Ignore);
    title_ = banner_->AddNew<Label>(std::move(title));
    title_->AddClass("kv-celebrate__title");
    title_->SetPickingMode(PickingMode::Ignore);
    amount_ = banner_->AddNew<Label>(std::move(amount));
    amount_->AddClass("kv-celebrate__amount");
    amount_->SetPickingMode(PickingMode::Ignore);
}

// Play calls this before attaching, so a new win replaces the running one. The owner that
// RemoveFromHierarchy returns is dropped, which destroys the old celebration.
void Celebration::RemoveRunning(Element* host) {
    Element* running =
        Query::First(*host, [](Element& e) { return dynamic_cast<Celebration*>(&e) != nullptr; });
    if (running) running->RemoveFromHierarchy();
}

// The host takes ownership, so the plain pointer has to be taken before the move.
Celebration* Celebration::Attach(Element* host, std::unique_ptr<Celebration> made) {
    Celebration* celebration = made.get();
    host->HierarchyInsert(-1, std::move(made));
    celebration->Start();
    return celebration;
}

Celebration* Celebration::Play(Element* host, int64_t won, float seconds) {
    if (!host) return nullptr;
    RemoveRunning(host);
    return Attach(host,
                  std::make_unique<Celebration>(Key{}, Loc::T("YOU WIN!"),
                                                "+" + Kit::Text::N0(won) + " " + Loc::T("pts"), seconds));
}

// Nothing paid shows nothing and leaves a running celebration alone. Paid 300 with net 100 plays
// as a win of 100; paid 300 with net -50 shows 300 points back, for 3.5 s at most.
Celebration* Celebration::Play(Element* host, int64_t paid, int64_t net, float seconds) {
    if (!host || paid < 1) return nullptr;
    if (net > 0) return Play(host, net, seconds);
    RemoveRunning(host);
    return Attach(host, std::make_unique<Celebration>(Key{}, Loc::T("A BET WON!"),
                                                      Loc::T("{0} pts back", Kit::Text::N0(paid)),
                                                      std::min(seconds, 3.5f)));
}

Celebration* Celebration::Fireworks(Element* host, float seconds) {
    if (!host) return nullptr;
    if (Query::First(*host, [](Element& e) { return dynamic_cast<Celebration*>(&e) != nullptr; }))
        return nullptr;
    auto made = std::make_unique<Celebration>(Key{}, std::string(), std::string(), seconds);
    // The banner is hidden, not left out, because Add, Start and Step all use it.
    made->banner_->Style().display = Display::None;
    return Attach(host, std::move(made));
}

Element* Celebration::Add(std::unique_ptr<Element> child) {
    // Each new child lands directly behind the banner and so in front of earlier particles. Until
    // the constructor has set banner_, children are appended.
    if (banner_ && banner_->HierarchyParent() == this) return InsertBefore(banner_, std::move(child));
    return HierarchyInsert(-1, std::move(child));
}

float Celebration::Uniform() {
    // splitmix64: small, fast and plenty for sparks.
    uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24 and never
    // rounds up to 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// Scales and truncates: 0.5 with a bound of 7 gives 3. The bound must be at least 1, since 0 would
// give -1, which callers turn into an index.
int32_t Celebration::Below(int32_t bound) {
    return std::min(bound - 1, static_cast<int32_t>(Uniform() * static_cast<float>(bound)));
}

void Celebration::Start() {
    lastStamp_ = Kit::Time::RealTimeSinceStartup();
    // Three opening rockets go up at 0.05, 0.2 and 0.35 s, from left to right, however short the
    // duration.
    for (int i = 0; i < 3; ++i)
        rockets_.push_back({{0.2f + 0.3f * static_cast<float>(i), 0.25f + 0.1f * static_cast<float>(i % 2)},
                            0.05f + 0.15f * static_cast<float>(i)});
    // Further rockets follow 0.35 to 0.7 s apart and stop 1.5 s before the end: a duration of 4 s
    // launches them from 0.6 s to just before 2.5 s. At 2.1 s or less there are none.
    for (float t = 0.6f; t < duration_ - 1.5f;) {
        const float x = 0.1f + 0.8f * Uniform();
        const float y = 0.12f + 0.35f * Uniform();
        rockets_.push_back({{x, y}, t});
        t += 0.35f + 0.35f * Uniform();
    }
    // Confetti falls in until 2 s before the end, and lasts 6 s.
    const float streamed =
        std::min(std::max(0.0f, duration_ - 2), 6.0f) / (StepMs / 1000.0f) * kConfettiShareOfSteps;
    // For 5 s, confetti streams for 3 s: 3 / 0.016 * 0.5 gives 93 pieces, and the 70 opening ones
    // make 163.
    Prepare(true, 70 + static_cast<size_t>(streamed));
    // Counts from rockets_, so it has to come after the launches are planned.
    Prepare(false, MostSparksAtOnce());
    for (int i = 0; i < 70; ++i) AddConfetti(true);
    // The entering class stays on for 20 ms before it goes, so the banner is first styled with it
    // and then changes to its resting look.
    Schedule([this] { banner_->RemoveClass(kBannerIn); }).StartingIn(20);
    tick_ = Schedule([this] { Step(); });
    tick_.StartingIn(StepMs).Every(StepMs);
}

void Celebration::Step() {
    const double now = Kit::Time::RealTimeSinceStartup();
    // After a stall the show advances by 0.05 s at most, so particles don't jump; celebration time
    // then falls behind the clock and the overlay stays longer.
    const float dt = static_cast<float>(std::clamp(now - lastStamp_, 0.0, 0.05));
    lastStamp_ = now;
    time_ += dt;
    const float W = std::max(1.0f, Layout().width);
    const float H = std::max(1.0f, Layout().height);

    // Runs backwards so that erasing skips no rocket, and copies the rocket because the erase ends
    // the reference.
    for (size_t i = rockets_.size(); i-- > 0;) {
        if (rockets_[i].Launch > time_) continue;
        const Rocket r = rockets_[i];
        rockets_.erase(rockets_.begin() + static_cast<std::ptrdiff_t>(i));
        Burst(W * r.Position.x, H * r.Position.y, W);
    }
    // At 62.5 steps a second this adds about 22 pieces a second.
    if (time_ < duration_ - 2 && Uniform() < kConfettiChance) AddConfetti(false);

    // Particles made above already age and move in this same step. Going backwards keeps the erase
    // from skipping any; p must not be used after it.
    for (size_t i = sparks_.size(); i-- > 0;) {
        Particle& p = sparks_[i];
        p.Age += dt;
        if (p.Age >= p.Life) {
            // The element is hidden but stays in the tree, ready for reuse by MakeParticle.
            p.Element->Style().display = Display::None;
            (p.Confetti ? spareConfetti_ : spareSparks_).push_back(p.Element);
            sparks_.erase(sparks_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (p.Confetti) {
            // Confetti eases towards a steady fall of 0.16 of the height a second, and snaps to it
            // once within reach so that it doesn't swing around it. Starting at 0.12, it gets
            // there in 0.1 s; 6 s of life then cover about 0.96 of the height.
            const float fall = 0.16f * H, pull = 0.4f * H * dt;
            if (std::fabs(p.Velocity.y - fall) <= pull)
                p.Velocity.y = fall;
            else
                p.Velocity.y += p.Velocity.y < fall ? pull : -pull;
            p.Velocity.x += dt * W * 0.02f * std::sin(3 * (time_ + p.Spin));
            p.Element->Style().rotate = 260 * (time_ + p.Spin);
        } else {
            // Drag slows the spark before gravity is added. With dt at most 0.05 the factor is at
            // least 0.92, so drag can't reverse a spark.
            p.Velocity.x *= 1 - 1.6f * dt;
            p.Velocity.y *= 1 - 1.6f * dt;
            p.Velocity.y += 0.28f * H * dt;
        }
        p.Position.x += dt * p.Velocity.x;
        p.Position.y += dt * p.Velocity.y;
        auto& s = p.Element->Style();
        s.left = p.Position.x - p.Size / 2;
        s.top = p.Position.y - p.Size / 2;
        // Opaque for the first 60 % of its life, then fading evenly: with a life of 1.5 s, full
        // until 0.9 s, half at 1.2 s and gone at 1.5 s.
        const float fade = std::clamp((p.Age - 0.6f * p.Life) / (0.4f * p.Life), 0.0f, 1.0f);
        s.opacity = 1 - fade;
    }

    if (time_ >= duration_) {
        banner_->AddClass(kBannerOut);
        // Confetti lives 6 s and may still be falling here; the 1.5 s limit cuts it off.
        if (sparks_.empty() || time_ >= duration_ + 1.5f) {
            // Removing the overlay ends the step for good: the scheduler drops the work of an
            // element that is gone.
            RemoveFromHierarchy();  // destroys this celebration: nothing may follow
        }
    }
}

// Spaces the sparks evenly round a circle with a little jitter in angle and speed, every third one
// in the second colour, which may equal the first. Speed scales with the overlay's width. A still
// white flash of 0.25 s covers the centre.
void Celebration::Burst(float cx, float cy, float width) {
    const Kit::Color a = Colours[static_cast<size_t>(Below(7))];
    const Kit::Color b = Colours[static_cast<size_t>(Below(7))];
    const int32_t n = kBurstSparksLeast + Below(kBurstSparksSpread);
    const float s = width * (0.22f + 0.12f * Uniform());
    for (int32_t i = 0; i < n; ++i) {
        const float angle =
            2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n) + 0.2f * Uniform();
        const float k = 0.75f + 0.35f * Uniform();
        const float size = 7 + 5 * Uniform();
        const float life = kSparkLifeLeast + kSparkLifeSpread * Uniform();
        MakeParticle(false, {cx, cy}, {s * k * std::cos(angle), s * k * std::sin(angle)}, i % 3 == 0 ? b : a,
                     size, life);
    }
    MakeParticle(false, {cx, cy}, {0, 0}, Kit::Color::White(), 34, 0.25f);
}

void Celebration::AddConfetti(bool spread) {
    // Before the overlay has been laid out its size is unusable, so the opening confetti assumes
    // 1600 by 900.
    const float W = Layout().width > 1 ? Layout().width : 1600;
    const float H = Layout().height > 1 ? Layout().height : 900;
    const float x = W * Uniform();
    // Opening pieces start up to 0.6 of the height above the top edge, so they drift in one after
    // another; later ones start just above it.
    const float y = spread ? -0.6f * H * Uniform() : -20.0f;
    const float vx = W * (Uniform() - 0.5f) * 0.05f;
    const Kit::Color colour = Colours[static_cast<size_t>(Below(7))];
    MakeParticle(true, {x, y}, {vx, 0.12f * H}, colour, 12, 6);
    sparks_.back().Element->Style().height = 7.0f;
    ++confettiMade_;
}

void Celebration::MakeParticle(bool confetti, Kit::Vector2 position, Kit::Vector2 velocity, Kit::Color colour,
                               float size, float life) {
    std::vector<Element*>& spare = confetti ? spareConfetti_ : spareSparks_;
    if (spare.empty()) Prepare(confetti, 16);  // more than the start foresaw: rare
    Element* e = spare.back();
    spare.pop_back();
    // Last in front, as a new element would be.
    Add(e->RemoveFromHierarchy());
    auto& s = e->Style();
    // This also clears the Display::None of a spare, which is what makes the element visible
    // again.
    s = {};  // nothing of the particle it was before
    s.position = Position::Absolute;
    s.left = position.x;
    s.top = position.y;
    s.backgroundColor = colour;
    if (confetti) {
        s.SetSize(12.0f, 7.0f);
    } else {
        s.SetSize(size, size);
        s.SetBorderRadius(size);
    }
    Particle p;
    p.Element = e;
    p.Position = position;
    p.Velocity = velocity;
    p.Life = life;
    p.Size = size;
    p.Confetti = confetti;
    p.Spin = 10 * Uniform();
    sparks_.push_back(p);
}

void Celebration::Prepare(bool confetti, size_t count) {
    std::vector<Element*>& spare = confetti ? spareConfetti_ : spareSparks_;
    spare.reserve(spare.size() + count);
    // Room for every flying and spare particle of both kinds, so that sparks_ needn't grow while
    // the show runs.
    sparks_.reserve(sparks_.size() + spareSparks_.size() + spareConfetti_.size() + count);
    for (size_t i = 0; i < count; ++i) {
        auto e = std::make_unique<Element>();
        e->AddClass(confetti ? kConfetti : kSpark);
        // Flies over whatever the screen shows, keys included, by design.
        e->AddClass("decoration");
        e->SetPickingMode(PickingMode::Ignore);
        e->Style().display = Display::None;
        // The tree owns the element; the spare list only borrows it.
        spare.push_back(Add(std::move(e)));
    }
}

// The number in flight can only peak at a launch, so for each launch it counts the rockets of the
// 1.85 s up to it, itself included. The three opening rockets alone give 3 * 52 = 156.
size_t Celebration::MostSparksAtOnce() const {
    size_t most = 0;
    for (const Rocket& r : rockets_) {
        size_t bursts = 0;
        for (const Rocket& other : rockets_)
            bursts += other.Launch <= r.Launch && other.Launch > r.Launch - kLongestSparkLife;
        most = std::max(most, bursts);
    }
    return most * kMostSparksABurst;
}

}  // namespace Korvessa::UI
