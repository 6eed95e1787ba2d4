/*
 * Supplies the run cycle of a horse with its jockey or of a dog, taking the packaged frames and
 * painting its own when that list is empty. Paint fills a static list with moments of one stride,
 * asking the art cache for each frame. For a frame, Pixel joins capsules and circles into one
 * distance for the body, one for the near legs and one for the far legs, then turns them into grey
 * and alpha. LegDistance poses each leg for the same stride and bob, which keeps legs and body
 * together.
 */
#include "games/racing/screens/RunnerFrames.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/ui/GameArt.h"

namespace Games::HorseRacing {

namespace {

using Korvessa::UI::GameArt;
using P = Kit::Vector2;

// Shapes are measured in units of Height, so the canvas is 1.5 wide. The horse's muzzle reaches
// about x = 1.41, so a smaller Width would cut it off.
constexpr int Width = 192, Height = 128;
constexpr float Tau = 2 * std::numbers::pi_v<float>;

struct Leg {
    P hip;
    float phase;  // fraction of the stride this leg runs ahead
    bool front;
    bool far;
};

struct Shape {
    float body, neck, leg, thigh, tailSwing;
    bool dog;
};

// One leg in two segments: swings forward and back about the hip, folding at the knee (hock on
// the hind legs) while it is carried forward.
float LegDistance(P p, const Leg& leg, float stride, const Shape& s, float bob) {
    // Leg phases are fractions of a stride: 0.5 puts a front leg half a cycle away from the hind
    // leg at phase 0.
    const float t = Tau * (stride + leg.phase);
    const float swing = (leg.front ? 0.62f : 0.5f) * std::sin(t);
    // cos(t) is the rate of change of sin(t), so lift is above zero just while the leg swings
    // towards +x, the head's side. At t = 0 the knee folds by 0.25 + 1.1 = 1.35 radians; on the
    // way back it keeps 0.25.
    const float lift = std::max(0.0f, std::cos(t));
    const P hip{leg.hip.x, leg.hip.y + bob};
    // The segments add up to 1.02 of the leg length: 0.428 for the horse, so even a straight leg
    // from a hip at 0.52 ends near 0.09, above the canvas edge.
    const float upper = s.leg * 0.5f, lower = s.leg * 0.52f;
    const P knee{hip.x + upper * std::sin(swing), hip.y - upper * std::cos(swing)};
    // The sign folds a front hoof back behind the knee and a hind hoof forward of it.
    const float bend = swing + (leg.front ? -1.0f : 1.0f) * (0.25f + 1.1f * lift);
    const P hoof{knee.x + lower * std::sin(bend), knee.y - lower * std::cos(bend)};
    return GameArt::U(GameArt::Cap(p, hip, knee, s.thigh), GameArt::Cap(p, knee, hoof, s.thigh * 0.62f));
}

Kit::Color Pixel(int j, int i, float stride, const Shape& s) {
    // Canvas units: x 0..1.5, y 0..1 (up), one pixel = 1 / Height.
    const float px = 1.0f / Height;
    const P p{(static_cast<float>(j) + 0.5f) * px, (static_cast<float>(i) + 0.5f) * px};
    // Two bobs and one pitch per stride, both whole cycles, so the last frame runs on into the
    // first without a jump.
    const float bob = 0.022f * std::sin(2 * Tau * stride);
    const float pitch = 0.03f * std::sin(Tau * stride);

    const float hipY = s.dog ? 0.5f : 0.52f;
    const Leg legs[4] = {
        {{0.44f, hipY}, 0.0f, false, true},
        {{0.47f, hipY}, 0.12f, false, false},
        {{0.98f, hipY}, 0.5f, true, true},
        {{1.01f, hipY}, 0.62f, true, false},
    };
    // Near and far legs keep separate distances because the far ones are shaded and layered
    // differently below; the huge start value loses to the first leg.
    float nearLegs = 1e9f, farLegs = 1e9f;
    for (const Leg& leg : legs) {
        const float d = LegDistance(p, leg, stride, s, bob);
        (leg.far ? farLegs : nearLegs) = std::min(leg.far ? farLegs : nearLegs, d);
    }

    // The same bob is added to the hips in LegDistance; moving one without the other would pull
    // the legs off the trunk.
    const float y = 0.6f + bob;
    float body = GameArt::Cap(p, {0.46f, y - pitch}, {0.98f, y + pitch}, s.body);
    if (s.dog) {
        // Deep chest, tucked waist.
        body = GameArt::U(body, GameArt::Circle(p, {0.9f, y - 0.03f + pitch}, s.body * 1.25f));
        const P neckTop{1.16f, y + 0.2f + 1.5f * pitch};
        body = GameArt::U(body, GameArt::Cap(p, {0.98f, y + pitch}, neckTop, s.neck));
        body = GameArt::U(body, GameArt::Cap(p, neckTop, {1.34f, y + 0.12f + pitch}, s.neck * 0.6f));
        body =
            GameArt::U(body, GameArt::Cap(p, {1.14f, neckTop.y + 0.02f}, {1.1f, neckTop.y + 0.08f}, 0.02f));
        const float wag = s.tailSwing * std::sin(Tau * stride);
        body = GameArt::U(body, GameArt::Cap(p, {0.42f, y}, {0.2f, y - 0.06f + wag}, 0.018f));
    } else {
        const P withers{1.0f, y + 0.06f + pitch};
        // The pitch grows along the neck, 1 at the withers, 1.5 at the poll and 2 at the muzzle,
        // so the head nods more than the trunk.
        const P poll{1.2f, y + 0.27f + 1.5f * pitch};
        body = GameArt::U(body, GameArt::Cap(p, withers, poll, s.neck));
        body = GameArt::U(body, GameArt::Cap(p, poll, {1.36f, y + 0.13f + 2 * pitch}, s.neck * 0.62f));
        body = GameArt::U(body, GameArt::Cap(p, poll, {1.18f, poll.y + 0.08f}, 0.018f));
        // One radian ahead of the pitch, so the tail does not move in step with the body.
        const float swish = s.tailSwing * std::sin(Tau * stride + 1.0f);
        body = GameArt::U(body, GameArt::Cap(p, {0.38f, y + 0.04f}, {0.2f, y - 0.16f + swish}, 0.04f));
        // The jockey crouched over the withers.
        const P seat{0.86f, y + 0.16f + pitch};
        body = GameArt::U(body, GameArt::Cap(p, seat, {1.0f, y + 0.28f + pitch}, 0.055f));
        body = GameArt::U(body, GameArt::Circle(p, {1.05f, y + 0.35f + pitch}, 0.045f));
    }

    const float nearCover = GameArt::Coverage(std::min(body, nearLegs), px);
    const float farCover = GameArt::Coverage(farLegs, px);
    // Near parts white, far legs behind them a shade darker.
    const float a = nearCover + farCover * (1 - nearCover);
    // Must come before the division by a; an empty pixel is white with zero alpha.
    if (a <= 0) return Kit::Color(1, 1, 1, 0);
    // The colour is divided by alpha, so it is not premultiplied. With near 0.25 and far 1, a is 1
    // and the shade 0.25 + 0.62 × 0.75 = 0.715.
    const float shade = (nearCover + 0.62f * farCover * (1 - nearCover)) / a;
    return Kit::Color(shade, shade, shade, a);
}

// Through the art cache, so that a frame destroyed with its renderer is painted again.
const RunnerFrames::Frames& Paint(RunnerFrames::Frames& frames, const Shape& shape, const std::string& name) {
    frames.resize(RunnerFrames::Count);
    for (int k = 0; k < RunnerFrames::Count; ++k) {
        // Strides are 0, 1/6 .. 5/6; a stride of 1 would repeat frame 0.
        const float stride = static_cast<float>(k) / RunnerFrames::Count;
        frames[static_cast<size_t>(k)] = GameArt::Cached(name + std::to_string(k), [&] {
            return GameArt::Paint(Width, Height, true, name + std::to_string(k),
                                  [&](int j, int i) { return Pixel(j, i, stride, shape); });
        });
    }
    return frames;
}

}  // namespace

const RunnerFrames::Frames& RunnerFrames::PaintedHorse() {
    // Static, so the returned reference stays valid; a later call refills the slots of this same
    // list.
    static Frames frames;
    return Paint(frames, {0.13f, 0.075f, 0.42f, 0.036f, 0.05f, false}, "painted-gallop:");
}

const RunnerFrames::Frames& RunnerFrames::PaintedDog() {
    static Frames frames;
    return Paint(frames, {0.085f, 0.05f, 0.4f, 0.026f, 0.08f, true}, "painted-run:");
}

// The painted frames are made just when this finds no packaged ones.
const RunnerFrames::Frames& RunnerFrames::Horse() {
    const Frames& packaged = Korvessa::UI::Frames::Gallop();
    return packaged.empty() ? PaintedHorse() : packaged;
}

const RunnerFrames::Frames& RunnerFrames::Dog() {
    const Frames& packaged = Korvessa::UI::Frames::Dog();
    return packaged.empty() ? PaintedDog() : packaged;
}

}  // namespace Games::HorseRacing
