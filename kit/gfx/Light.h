#pragma once
// Light: a directional light (along its object's +z; the first one with shadows is the shadowed
// sun, soft by PCF) or a point light with a range. Up to four point lights shade each draw.

#include <vector>

#include "kit/core/Component.h"
#include "kit/math/Color.h"

namespace Kit::Gfx {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    Light() = default;
    explicit Light(LightType type) : type_(type) {}
    ~Light() override;

    LightType Type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    float Range() const { return range_; }
    void SetRange(float range) { range_ = range; }
    LightShadows Shadows() const { return shadows_; }
    void SetShadows(LightShadows shadows) { shadows_ = shadows; }
    float ShadowStrength() const { return shadowStrength_; }
    void SetShadowStrength(float strength) { shadowStrength_ = strength; }

    static const std::vector<Light*>& All();
    static void Reset();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    LightType type_ = LightType::Directional;
    Color color_ = Color::White();
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    LightShadows shadows_ = LightShadows::None;
    float shadowStrength_ = 1.0f;
};

}  // namespace Kit::Gfx
