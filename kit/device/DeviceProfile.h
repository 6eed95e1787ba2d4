#pragma once
// DeviceProfile: what a device reports about its screen, so phone and tablet behaviour can be
// run on a desktop (tests, `--device NAME`). Sizes in pixels; the safe area's origin is the
// bottom-left corner, y up.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/math/Rect.h"

namespace Kit::Device {

enum class DeviceKind { Desktop, Phone, Tablet };

struct DeviceProfile {
    std::string name;
    DeviceKind kind = DeviceKind::Desktop;
    int width = 1280;
    int height = 720;
    float dpi = 96;
    // Insets of the safe area from each edge, in pixels, for the profile's natural orientation.
    float insetLeft = 0, insetRight = 0, insetTop = 0, insetBottom = 0;
    int keyboardHeight = 0;  // the on-screen keyboard, in pixels (0: none)

    bool Handheld() const { return kind != DeviceKind::Desktop; }
    // The named profiles: "desktop", "phone", "phone-small", "phone-landscape", "tablet",
    // "tablet-portrait".
    static const std::vector<DeviceProfile>& Known();
    static std::optional<DeviceProfile> Named(std::string_view name);
    static DeviceProfile Desktop();
};

}  // namespace Kit::Device
