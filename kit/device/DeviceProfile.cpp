/*
 * Holds a fixed table of screen profiles, built at first use, and looks them up by exact name,
 * returning copies.
 */
#include "kit/device/DeviceProfile.h"

namespace Kit::Device {

const std::vector<DeviceProfile>& DeviceProfile::Known() {
    // Values follow the member order: after the dpi come the left, right, top and bottom insets,
    // then the keyboard height.
    static const std::vector<DeviceProfile> profiles = {
        {"desktop", DeviceKind::Desktop, 1280, 720, 96, 0, 0, 0, 0, 0},
        // A tall phone with a notch at the top and a gesture bar at the bottom.
        {"phone", DeviceKind::Phone, 1080, 2400, 420, 0, 0, 110, 60, 1000},
        {"phone-small", DeviceKind::Phone, 720, 1280, 320, 0, 0, 50, 0, 560},
        {"phone-landscape", DeviceKind::Phone, 2400, 1080, 420, 110, 110, 0, 50, 620},
        {"tablet", DeviceKind::Tablet, 2560, 1600, 320, 0, 0, 40, 0, 720},
        {"tablet-portrait", DeviceKind::Tablet, 1600, 2560, 320, 0, 0, 40, 0, 900},
    };
    return profiles;
}

std::optional<DeviceProfile> DeviceProfile::Named(std::string_view name) {
    for (const DeviceProfile& profile : Known())
        if (profile.name == name) return profile;
    return std::nullopt;
}

// Depends on the desktop entry staying first in the table.
DeviceProfile DeviceProfile::Desktop() { return Known().front(); }

}  // namespace Kit::Device
