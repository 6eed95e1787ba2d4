// Fish views: one per fish id, placed on its server path every frame, with its look and death.

#include <cmath>

#include "games/fishing/protocol/FishMath.h"
#include "games/fishing/protocol/FishingLimits.h"
#include "games/fishing/sea/FishingWorld.h"
#include "games/fishing/sea/SeaMath.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/gfx/Material.h"
#include "kit/gfx/Sprite.h"
#include "kit/gfx/Texture.h"

namespace Games::Fishing {

using namespace Sea;
using Kit::Gfx::SpriteRenderer;

// Defaults for swim values a fish type leaves unset. The "calm" row must stay: CreateFish falls
// back on it by name and uses the result without a null check.
const std::array<FishingWorld::SwimStyle, 15> FishingWorld::SwimStyles = {{
    {"calm", 0.06f, 1.4f, 0.8f, 0.35f, 0, 0},
    {"fast", 0.08f, 2.6f, 0.9f, 0.4f, 0, 0},
    {"eel", 0.1f, 1.2f, 1.6f, 0.05f, 0, 0},
    {"shark", 0.05f, 1.3f, 0.6f, 0.5f, 0, 0},
    {"ray", 0.02f, 0.9f, 0.5f, 0.3f, 0.35f, 0},
    {"drift", 0.03f, 0.7f, 0.6f, 0.3f, 0, 0.04f},
    {"still", 0, 1, 0.8f, 0.3f, 0, 0},
    {"whale", 0.04f, 0.8f, 0.5f, 0.55f, 0, 0.01f},
    {"mermaid", 0.09f, 1, 1.1f, 0.45f, 0, 0.01f},
    {"jelly", 0.015f, 0.9f, 0.6f, 0.2f, 0, 0.02f},
    {"turtle", 0.015f, 1, 0.5f, 0.4f, 0.18f, 0.01f},
    {"octopus", 0.07f, 0.9f, 1.4f, 0.35f, 0.1f, 0.02f},
    {"crab", 0, 2.2f, 0.4f, 0.3f, 0.06f, 0},
    {"seahorse", 0.02f, 1.2f, 0.5f, 0.5f, 0, 0.05f},
    {"wiggle", 0.12f, 3.2f, 1.2f, 0.2f, 0, 0},
}};

// The default pulse, used when a type's swimPulse is negative.
float FishingWorld::SwimPulse(const std::string& style) {
    if (style == "jelly") return 0.22f;
    if (style == "octopus") return 0.12f;
    return 0;
}

namespace {

// Points into the static table; null for an unknown name.
const FishingWorld::SwimStyle* StyleNamed(const std::string& name) {
    for (const auto& s : FishingWorld::SwimStyles)
        if (name == s.name) return &s;
    return nullptr;
}

// The swim grid: 65 x 9 vertices over the picture, once per sprite.
void Grid(const std::shared_ptr<Kit::Gfx::Sprite>& sprite) {
    // Fish of one kind share the sprite, so later ones find the grid already there.
    if (!sprite || sprite->HasCustomGeometry()) return;
    const Kit::Rect rect = sprite->TextureRect();
    std::vector<Kit::Vector2> vertices;
    vertices.reserve(585);
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 64; ++j)
            vertices.push_back(
                {rect.width * static_cast<float>(j) / 64, rect.height * static_cast<float>(i) / 8});
    std::vector<uint16_t> triangles;
    triangles.reserve(3072);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 64; ++j) {
            // c is a cell's first corner and c + 65 the same column one row on. The last index is
            // 584, well within 16 bits.
            const auto c = static_cast<uint16_t>(65 * i + j);
            triangles.insert(triangles.end(), {c, static_cast<uint16_t>(c + 65), static_cast<uint16_t>(c + 1),
                                               static_cast<uint16_t>(c + 1), static_cast<uint16_t>(c + 65),
                                               static_cast<uint16_t>(c + 66)});
        }
    // A refused grid is only logged; the fish is still created.
    try {
        sprite->OverrideGeometry(std::move(vertices), std::move(triangles));
    } catch (const std::exception& e) {
        Kit::Log::Warning(std::string("[Fishing] cannot grid a fish picture: ") + e.what());
    }
}

// Also wraps negatives upwards: -0.25 gives 0.75.
float Frac(float x) { return x - std::floor(x); }

}  // namespace

void FishingWorld::AddFish(const std::vector<FishDto>* fish) {
    if (!fish) return;
    for (const FishDto& f : *fish) {
        // The id is noted before the bound is checked, so a fish turned away is not tried again
        // when the same list comes back, and a removed fish does not return.
        if (!_known.insert(f.id).second) continue;
        // A full sea takes no more fish: the ones past the bound are never shown.
        if (_fish.size() >= FishingLimits::Fish) continue;
        CreateFish(f);
    }
}

// The pointer leads into _cfg and lasts no longer than its fish list. Null means no config or an
// unknown type, and CreateFish then works from defaults.
const FishTypeDto* FishingWorld::FindType(const std::string& id) const {
    if (!_cfg) return nullptr;
    for (const FishTypeDto& t : _cfg->fish)
        if (t.id == id) return &t;
    return nullptr;
}

// Builds the scene objects, picks frame animation or the swim material, adds aura and label, then
// lets UpdateFish place the result. Both the type and the sheet may be missing, so each use of
// them has a fallback.
void FishingWorld::CreateFish(const FishDto& f) {
    if (!_root) return;
    auto view = std::make_unique<FishView>();
    FishView& v = *view;
    v.Data = f;
    const FishTypeDto* type = FindType(f.type);
    v.Sheet = FishingAssets::GetFish(f.type);
    // From here on a sheet has at least one frame, which front() below and the modulo in
    // UpdateFish rely on.
    if (v.Sheet && v.Sheet->Frames.empty()) v.Sheet.reset();
    const float radius = type ? type->radius : 50;
    v.Boss = type && type->kind == "boss";
    v.T = &Kit::SceneObject::Create("fish" + std::to_string(f.id), _root);
    v.Body = &v.T->AddComponent<SpriteRenderer>();
    auto alpha = FishingAssets::Alpha();
    v.Body->SetSharedMaterial(alpha ? alpha : SpriteRenderer::DefaultMaterial());
    // Larger fish draw over smaller ones: radius 50 adds 12, and 120 or more adds the full 30.
    const int order = (v.Boss ? OrderBoss : OrderFish) + std::clamp(static_cast<int>(radius * 0.25f), 0, 30);
    v.Body->SetSortingOrder(order);
    // The shadow has its own scale and position rather than T's, so RemoveFish must destroy it
    // separately.
    v.Shadow = NewSprite("shadow", nullptr, OrderShadow, false);
    v.Shadow->SetColor({0, 0.03f, 0.08f, 0.42f});
    float firstWidth = 1.28f;
    if (v.Sheet) {
        const SpritePtr& first = v.Sheet->Frames.front();
        v.Body->SetSprite(first);
        v.Shadow->SetSprite(first);
        // Pictures drawn along the direction of travel are sized up more than turned ones: radius
        // 50 gives 210 against 185.
        v.Size = radius * (std::fabs(v.Sheet->Forward) < 1 ? 4.2f : 3.7f);
        if (type && type->scale > 0) v.Size *= type->scale;
        // A hundred texture pixels make one unit: a 256 pixel picture is 2.56 wide, so a Size of
        // 210 needs a scale of about 82.
        firstWidth = first->TextureRect().width / 100;
        v.BaseScale = v.Size / firstWidth;
        SetUniformScale(*v.T, v.BaseScale);
        SetUniformScale(v.Shadow->Owner(), 0.96f * v.BaseScale);
        // Frame animation or the swim material.
        std::string style = type && !type->swim.empty() ? type->swim : "auto";
        // "auto" animates when the sheet has several frames and otherwise bends one picture. If
        // the swim material is missing, Wave stays false and UpdateFish plays the frames.
        const bool frames = style == "frames" || (style == "auto" && v.Sheet->Frames.size() > 1);
        auto swim = frames ? nullptr : FishingAssets::Swim();
        if (swim) {
            // Replacing unknown names here is what keeps the lookup below from giving null.
            if (style == "auto" || !StyleNamed(style)) style = "calm";
            // One frame is enough: UpdateFish never changes the sprite of a waving fish.
            Grid(first);
            const SwimStyle& s = *StyleNamed(style);
            // Strength and stiffness from the type count only if it names a swim. For stiffness,
            // waves, flap, bob and pulse a negative value means unset and 0 is a real setting;
            // speed and nose need more than 0.
            const bool set = type && !type->swim.empty();
            const float strength = set ? std::max(0.0f, type->swimStrength) : 1;
            const float speedFactor = type && type->swimSpeed > 0 ? type->swimSpeed : 1;
            const std::string view = type ? type->view : "";
            const float viewFactor = view == "side" ? 0.6f : view == "tilted" ? 0.8f : 1;
            const float bobDefault = s.bob + (view == "side" ? 0.015f : 0);
            const float nose = type && type->swimNose > 0 ? type->swimNose : 0.92f;
            const float stiff = set && type->swimStiff >= 0 ? type->swimStiff : s.stiffness;
            const float waves = type && type->swimWaves >= 0 ? type->swimWaves : s.waves;
            // A flap given by the type is taken as it is; only the style's own is scaled by
            // strength.
            const float flap = type && type->swimFlap >= 0 ? type->swimFlap : s.flap * strength;
            const float bob = type && type->swimBob >= 0 ? type->swimBob : bobDefault;
            const float pulse = type && type->swimPulse >= 0 ? type->swimPulse : SwimPulse(style);
            const Kit::Rect rect = first->TextureRect();
            const float H = rect.height / 100;
            // The id spreads fish over the wave so they do not move in step: id 5 gives 1.85, so
            // phase 0.85.
            const float phase = Frac(static_cast<float>(f.id) * 0.37f);
            const float tw = static_cast<float>(first->GetTexture()->Width());
            const float th = static_cast<float>(first->GetTexture()->Height());
            // The fish's own "_Swim" and "_Body" ride in its vertices (a_data0, a_data1), so fish of
            // one kind share a draw; the kind's "_Extra" and "_UVRect" stay in the block.
            if (!_swimBlock) _swimBlock.emplace();
            _swimBlock->SetVector("_Extra", {pulse, 0, 0, 0});
            // The picture's place as fractions of its texture: x 512 in a 2048 wide texture gives
            // 0.25.
            _swimBlock->SetVector("_UVRect", {rect.x / tw, rect.y / th, rect.width / tw, rect.height / th});
            // Amplitude and bob scale with picture height: at 200 pixels H is 2, so "calm" seen
            // from the side at strength 1 gives 0.06 * 0.6 * 2 = 0.072.
            const Kit::Vector4 swimValues{s.amplitude * strength * viewFactor * H, s.speed * speedFactor,
                                          waves, phase};
            const Kit::Vector4 bodyValues{nose, stiff, Clamp01(flap), bob * H};
            // The shadow takes the same values, so it bends with the body.
            for (SR* r : {v.Body, v.Shadow}) {
                r->SetSharedMaterial(swim);
                r->SetPropertyBlock(*_swimBlock);
                r->SetVertexData(swimValues, bodyValues);
            }
            v.Wave = true;
        }
        if (!type || type->category.empty()) {
            // 180 switches off the tilt limit in UpdateFish, which applies below 179.5.
            v.Tilt = 180;
        } else {
            v.Tilt = Clamp(type->tilt, 0, 180);
            if (!type->shadow) v.Shadow->SetEnabled(false);
        }
    } else {
        v.Size = radius * 2.4f;
        v.Body->SetSprite(FishingAssets::Fx("glow"));
        // Without a sheet a glow stands in, flattened to an oval: radius 50 gives scales of about
        // 94 by 63.
        v.T->Transform().SetLocalScale({v.Size / 1.28f, v.Size / 1.9f, 1});
    }
    if (v.Boss || f.mult >= 20) {
        v.Glow = NewSprite("aura", FishingAssets::Fx("glow"), order - 1, true);
        // As a child of T the aura turns with the fish and is destroyed with it.
        v.Glow->Owner().SetParent(v.T, false);
        // Under T's scale: the aura's own scale is in the picture's units.
        SetUniformScale(v.Glow->Owner(), firstWidth * (v.Boss ? 1.9f : 1.45f) / 1.28f);
        // Bosses created in the first two seconds are not announced.
        if (v.Boss && type && Now() - _startedAt > 2) BossArrived.Raise(*type);
    }
    bool labelled = true;
    // The insert succeeds only for the first fish of a group, so a linked group carries one label.
    if (f.linked == 1) labelled = _groupLabelled.insert(f.group).second;
    if (labelled && _glyphs) {
        std::optional<std::string> text;
        // Linked fish show the group's multiplier, even from x50 up. A fish under x50 that is
        // neither linked nor a boss gets no label.
        if (f.mult >= 50)
            text = "x" + std::to_string(f.linked == 1 ? f.groupMult : f.mult);
        else if (f.linked == 1)
            text = "x" + std::to_string(f.groupMult);
        else if (v.Boss)
            text = "x" + std::to_string(f.mult);
        // Hung on _root, not T, so the text does not spin with the fish; it has to be moved and
        // destroyed on its own.
        if (text)
            v.Label.emplace(_root, &*_glyphs, *text, v.Boss ? 64.0f : 44.0f, OrderLabel, Kit::Color::White());
    }
    // Taken before the move empties the pointer; the fish itself stays at the same address.
    FishView* raw = view.get();
    _fish[f.id] = std::move(view);
    // Places the fish at once instead of leaving it unplaced until the next StepFish.
    UpdateFish(*raw, _serverMs());
}

// Frames 0..11 are the swim loop, then k turning frames, then r showing frames: 32 frames split
// into 12, 8 and 12, and 24 into 12, 6 and 6. Each 13 s round swims, turns from 6.5 s, shows from
// 7.5 s, turns back from 11 s and swims again from 12 s.
int FishingWorld::MermaidFrame(int n, int fps, float swim, int32_t id, double time, bool* showing) {
    const int k = n == 32 ? 8 : (n - 12) / 2;
    const int r = n - 12 - k;
    const int fallback =
        static_cast<int>(static_cast<float>(fps) * swim + 3.0f * static_cast<float>(id)) % 12;
    // The id shifts the round so that several fish do not turn together.
    const double a = std::fmod(time + 1.7 * id, 13.0);
    if (showing) *showing = false;
    // Too few frames for a turn or a show leave just the swim loop; a negative remainder is lifted
    // back into 0..11.
    if (k < 2 || r < 1 || a < 6.5 || a >= 12) return fallback < 0 ? fallback + 12 : fallback;
    auto smooth = [](double x) {
        x = std::clamp(x, 0.0, 1.0);
        return x * x * (3 - 2 * x);
    };
    // Eased through the turning frames: with k = 8 it starts at 12, is at 16 halfway and ends at
    // 19.
    if (a < 7.5) return 12 + static_cast<int>(std::nearbyint((k - 1) * smooth(a - 6.5)));
    if (a < 11) {
        if (showing) *showing = true;
        // Runs back and forth at five frames a second: with r = 12 the period is 22, so step 11 is
        // the last frame and step 12 goes back to 10. A single frame is handled apart, as its
        // period would be 0.
        int m = r == 1 ? 0 : static_cast<int>((a - 7.5) * 5) % (2 * r - 2);
        return 12 + k + (m < r ? m : 2 * r - 2 - m);
    }
    // The same turn in reverse, from 11 + k down to 12.
    return 11 + k - static_cast<int>(std::nearbyint((k - 1) * smooth(a - 11)));
}

void FishingWorld::UpdateFish(FishView& v, double nowMs) {
    // StepFish owns a dying fish; moving it here would undo its spin and fade.
    if (v.Dying) return;
    // The path in the table's own float arithmetic; the clock stays double only up to here.
    const auto tableMs = static_cast<float>(nowMs);
    const float swim = FishMath::SwimSeconds(v.Data, tableMs, _freezes);
    const float s = tableMs < static_cast<float>(v.Data.t0) ? FishMath::SinceStart(v.Data, tableMs) : swim;
    const SeaVector p = FishMath::Position(v.Data, s);
    const SeaVector vel = FishMath::Velocity(v.Data, s);
    v.Pos = {p.x, p.y};
    v.Flip = vel.x < 0;
    // Uses the size of the sideways speed, so a fish going left is mirrored rather than turned
    // upside down; the angle then changes sign to suit the mirrored picture.
    float e = std::atan2(-vel.y, std::fabs(vel.x)) * Deg;
    if (v.Flip) e = -e;
    if (v.Tilt < 179.5f) e = Clamp(Wrap(e), -v.Tilt, v.Tilt);
    const float forward = v.Sheet ? v.Sheet->Forward : 0;
    // Forward is the picture's own heading; mirroring reverses it, hence the opposite sign.
    const float target = v.Flip ? e + forward : e - forward;
    // Closes 35% of the gap on each call, whatever the frame time. Wrapping takes the short way
    // round: from 170 to -170 is 20 degrees, so this step turns 7.
    v.Angle += Wrap(target - v.Angle) * 0.35f;
    v.T->Transform().SetLocalPosition(L(v.Pos));
    const bool oneFrame = v.Sheet && v.Sheet->Frames.size() == 1;
    // A single picture without the swim material rocks by up to 6 degrees so it does not look
    // stiff.
    const float wobble = !v.Wave && oneFrame ? 6 * std::sin(5.5f * swim + static_cast<float>(v.Data.id)) : 0;
    SetAngle(*v.T, v.Angle + wobble);
    v.Body->SetFlipX(v.Flip);
    const double t = Now();
    bool showing = false;
    if (v.Wave) {
        v.Shadow->SetFlipX(v.Flip);
    } else if (v.Sheet) {
        const int n = static_cast<int>(v.Sheet->Frames.size());
        // Runs on swim time, the clock the path uses, with an offset per id. Before the start it
        // can be negative, so the remainder is corrected below.
        int index =
            static_cast<int>(swim * static_cast<float>(v.Sheet->Fps) + 3.0f * static_cast<float>(v.Data.id)) %
            n;
        if (index < 0) index += n;
        if (n >= 24 && v.Data.type == "mermaid")
            index = MermaidFrame(n, v.Sheet->Fps, swim, v.Data.id, t, &showing);
        const SpritePtr& frame = v.Sheet->Frames[static_cast<size_t>(std::clamp(index, 0, n - 1))];
        v.Body->SetSprite(frame);
        v.Shadow->SetSprite(frame);
        v.Shadow->SetFlipX(v.Flip);
    }
    const bool frozen = nowMs < _frozenUntil;
    const float r = frozen ? 0.65f : 1, g = frozen ? 0.88f : 1;
    if (v.HitFlash > 0) {
        const float w = Clamp01(v.HitFlash);
        // Blends towards 1.6, brighter than the plain picture. HitFlash drops by 4 a second, so a
        // full flash lasts a quarter second.
        v.Body->SetColor({r + (1.6f - r) * w, g + (1.6f - g) * w, 1 + 0.6f * w, 1});
        v.HitFlash = std::max(0.0f, v.HitFlash - 4 * Kit::Time::DeltaTime());
    } else {
        v.Body->SetColor({r, g, 1, 1});
    }
    v.Shadow->Owner().Transform().SetLocalPosition(L(v.Pos + Vec2{18, 26}));
    // Read back from T so that the wobble is included.
    SetAngle(v.Shadow->Owner(), AngleOf(*v.T));
    if (v.Glow && !showing) {
        const float pulse = std::sin(3 * static_cast<float>(t) + static_cast<float>(v.Data.id));
        v.Glow->SetColor(v.Boss ? Kit::Color{1, 0.8f, 0.3f, 0.28f + 0.1f * pulse}
                                : Kit::Color{0.45f, 0.85f, 1, 0.16f + 0.07f * pulse});
    } else if (v.Glow) {
        // Repeats the round of MermaidFrame, with the pulse starting at 7.5 s, when the show
        // begins. These numbers must change together.
        const double a = std::fmod(t + 1.7 * v.Data.id, 13.0);
        v.Glow->SetColor({1, 0.85f, 0.45f, 0.3f + 0.12f * static_cast<float>(std::sin(3 * (a - 7.5)))});
    }
    if (v.Label && v.Label->Root) {
        const std::optional<Vec2> at = LabelPlace(v);
        if (at) v.Label->Root->Transform().SetLocalPosition(L(*at));
        const Kit::Color c =
            v.Boss || v.Data.mult >= 100 ? Kit::Color{1, 0.92f, 0.5f, 1} : Kit::Color::White();
        // With no free place the label turns transparent but is kept, and returns once a place is
        // found.
        v.Label->SetColor({c.r, c.g, c.b, at ? 1.0f : 0.0f});
    }
}

// Tries above the fish, then below it; nothing means the label should be hidden.
std::optional<FishingWorld::Vec2> FishingWorld::LabelPlace(const FishView& v) const {
    if (!v.Label) return std::nullopt;
    // The heights must match those given to the label in CreateFish, and 0.88 the one in
    // DigitLabel, or the box tested is not the box drawn.
    const float halfW = v.Label->Width / 2 + 4, halfH = (v.Boss ? 64.0f : 44.0f) / 0.88f / 2;
    const float radius = 0.42f * v.Size;
    // A fish still outside the visible sea (a boss arriving) shows its value once it is in sight.
    if (v.Pos.x < _vx0 - radius || v.Pos.x > _vx1 + radius || v.Pos.y < _vy0 - radius ||
        v.Pos.y > _vy1 + radius)
        return std::nullopt;
    // Ordering the bounds keeps the clamp valid when the label is wider than the view: for a view
    // of 0..100 and halfW 60 they would be 60 and 40, so 40..60 is used.
    const auto inView = [&](Vec2 p) {
        return Vec2{
            std::clamp(p.x, std::min(_vx0 + halfW, _vx1 - halfW), std::max(_vx0 + halfW, _vx1 - halfW)),
            std::clamp(p.y, std::min(_vy0 + halfH, _vy1 - halfH), std::max(_vy0 + halfH, _vy1 - halfH))};
    };
    const auto clear = [&](Vec2 p) {
        const Kit::Rect r{p.x - halfW, p.y - halfH, 2 * halfW, 2 * halfH};
        // Boxes that only touch count as apart.
        const auto off = [&r](const Kit::Rect& a) {
            return r.x >= a.x + a.width || a.x >= r.x + r.width || r.y >= a.y + a.height ||
                   a.y >= r.y + r.height;
        };
        for (const Kit::Rect& a : _keepOff)
            if (!off(a)) return false;
        const float c = 0.55f * CannonSize();  // the barrel and its base, not the whole picture
        for (const auto& seat : _seats)
            if (!off({seat->VisualCannon.x - c / 2, seat->VisualCannon.y - c / 2, c, c})) return false;
        return true;
    };
    // Sea y grows downwards, so subtracting the lift moves up.
    const Vec2 lift{0, radius + 26};
    if (const Vec2 above = inView(v.Pos - lift); clear(above)) return above;
    if (const Vec2 below = inView(v.Pos + lift); clear(below)) return below;
    return std::nullopt;
}

// Ids to remove are gathered in _dead and erased after the loop, since erasing during it would
// break the iteration.
void FishingWorld::StepFish(double nowMs, float dt) {
    _dead.clear();
    const double t = Now();
    for (auto& [id, view] : _fish) {
        FishView& v = *view;
        if (v.Dying) {
            // Reaches 1 half a second after the death; over that time the fish makes one and a
            // half turns.
            const float p = static_cast<float>(2 * (t - v.DyingAt));
            if (p >= 1) {
                _dead.push_back(id);
                continue;
            }
            SetAngle(*v.T, v.Angle + 540 * p);
            // Shrinks by 7% a frame at 20 frames a second or fewer, and by about 2.3% at 60.
            const Kit::Vector3 s = v.T->Transform().LocalScale() * (1 - 0.07f * Clamp01(20 * dt));
            v.T->Transform().SetLocalScale({s.x, s.y, 1});
            v.Body->SetColor({1, 1, 1, 1 - p});
            v.Shadow->SetColor({0, 0.03f, 0.08f, 0.42f * (1 - p)});
            if (v.Label) v.Label->SetColor({1, 1, 1, 1 - p});
            continue;
        }
        UpdateFish(v, nowMs);
        // Even a path already over keeps its fish until a second past its start.
        if (!FishMath::Alive(v.Data, static_cast<float>(nowMs), _freezes) && nowMs > v.Data.t0 + 1000.0)
            _dead.push_back(id);
    }
    for (int32_t id : _dead) RemoveFish(id);
}

// Destroying T takes the body and aura along; shadow and label hang elsewhere. The erase frees the
// view, so a pointer from GetFish to this fish ends here.
void FishingWorld::RemoveFish(int32_t id) {
    auto it = _fish.find(id);
    if (it == _fish.end()) return;
    FishView& v = *it->second;
    if (v.T) v.T->Destroy();
    if (v.Shadow) v.Shadow->Owner().Destroy();
    if (v.Label) v.Label->Destroy();
    _fish.erase(it);
}

// Returns 0 for no fish. Large fish are easier to hit, as 0.3 of Size comes off the distance: with
// Size 200 and tolerance 40 a point under 100 away counts. The lowest score wins.
int32_t FishingWorld::PickFish(Vec2 sea, float tolerance, int32_t minMult) const {
    int32_t best = 0;
    float bestScore = 0;
    for (const auto& [id, v] : _fish) {
        if (v->Dying || v->Data.mult < minMult) continue;
        const float score = (v->Pos - sea).Magnitude() - 0.3f * v->Size;
        if (score >= tolerance) continue;
        if (best == 0 || score < bestScore) {
            best = id;
            bestScore = score;
        }
    }
    return best;
}

namespace {
// Keeps a fish 40 inside three edges and 120 above the bottom one.
bool InBox(FishingWorld::Vec2 p, float w, float h) {
    return p.x > 40 && p.x < w - 40 && p.y > 40 && p.y < h - 120;
}
}  // namespace

int32_t FishingWorld::BestFish(int32_t minMult) const {
    int32_t best = 0, bestMult = 0;
    for (const auto& [id, v] : _fish) {
        if (v->Dying || v->Data.mult < minMult || !InBox(v->Pos, _w, _h)) continue;
        // The strict test keeps the first of equals, and a fish with multiplier 0 is never picked.
        if (v->Data.mult > bestMult) {
            best = id;
            bestMult = v->Data.mult;
        }
    }
    return best;
}

// Dying fish are still found, until StepFish removes them.
const FishDto* FishingWorld::GetFish(int32_t id) const {
    auto it = _fish.find(id);
    return it == _fish.end() ? nullptr : &it->second->Data;
}

// An unknown id gives the player's cannon, so callers always have a point.
FishingWorld::Vec2 FishingWorld::FishPosition(int32_t id) const {
    auto it = _fish.find(id);
    return it == _fish.end() ? _cannon : it->second->Pos;
}

bool FishingWorld::InSea(int32_t id) const {
    auto it = _fish.find(id);
    return it != _fish.end() && !it->second->Dying && InBox(it->second->Pos, _w, _h);
}

}  // namespace Games::Fishing
