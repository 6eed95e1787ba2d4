#pragma once
// A sea on its own: a camera and a FishingWorld under one object, a four-seat table
// configuration, and fish records with their paths, for the sea's tests.

#include <memory>
#include <string>
#include <vector>

#include "games/fishing/sea/FishingWorld.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/testing/Driver.h"

namespace SeaTest {

using namespace Games::Fishing;

inline FishTypeDto Type(std::string id, float radius, std::string kind = "") {
    FishTypeDto t;
    t.id = std::move(id);
    t.radius = radius;
    t.kind = std::move(kind);
    return t;
}

// 1600 x 900, two seats at the bottom and two at the top, bullets at 900 units a second.
inline ConfigDto FourSeats() {
    ConfigDto c;
    c.world.w = 1600;
    c.world.h = 900;
    c.world.cannon = {800, 840};
    c.seats = {{400, 860, 0}, {1200, 860, 0}, {1200, 40, 180}, {400, 40, 180}};
    c.bulletSpeed = 900;
    c.netRadius = 90;
    c.cannonValues = {10, 50, 100, 500, 1000};
    c.tiers = {{0, 2, 1}, {100, 3, 1}, {500, 4, 2}, {1000, 5, 3}};
    c.fish = {Type("clownfish", 30), Type("lionfish", 45), Type("shark", 90), Type("whale", 150, "boss")};
    c.maxBounces = 3;
    return c;
}

// A fish swimming straight from (x, y) along (dx, dy) from table time t0.
inline FishDto Fish(int32_t id, std::string type, float x, float y, int32_t mult = 2, float dx = 1,
                    float dy = 0, float speed = 60, int32_t t0 = 0) {
    FishDto f;
    f.id = id;
    f.type = std::move(type);
    f.mult = mult;
    f.x0 = x;
    f.y0 = y;
    f.dx = dx;
    f.dy = dy;
    f.speed = speed;
    f.t0 = t0;
    f.life = 600000;
    return f;
}

struct Sea {
    Kit::Testing::Driver frames{1.0 / 60.0};
    Kit::SceneObject* cameraObject = &Kit::SceneObject::Create("SeaCamera");
    Kit::Gfx::Camera* camera = &cameraObject->AddComponent<Kit::Gfx::Camera>();
    Kit::SceneObject* host = &Kit::SceneObject::Create("SeaHost");
    FishingWorld* world = &host->AddComponent<FishingWorld>();
    double clockMs = 0;

    void Init(const ConfigDto& cfg, FishingAudio* audio = nullptr) {
        world->Init(cfg, camera, audio, [this] { return clockMs; });
    }
    // Frames of the fixed step, the table clock moving with them.
    void Run(int n) {
        for (int i = 0; i < n; ++i) {
            clockMs += frames.StepSeconds() * 1000;
            frames.Step();
        }
    }
};

}  // namespace SeaTest
