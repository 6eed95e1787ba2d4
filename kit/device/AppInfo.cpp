/*
 * Keeps the launch address in one function-local string, which Reset empties, and takes the
 * version from a macro.
 */
#include "kit/device/AppInfo.h"

#include "kit/core/StaticResets.h"

#ifndef KORVESSA_VERSION
// Used when the build defines no version.
#define KORVESSA_VERSION "0.0.0"
#endif

namespace Kit::Device {
namespace {

std::string& Launch() {
    static std::string url;
    return url;
}

}  // namespace

const std::string& AppInfo::LaunchUrl() { return Launch(); }
void AppInfo::SetLaunchUrl(std::string url) { Launch() = std::move(url); }
std::string AppInfo::Version() { return KORVESSA_VERSION; }
void AppInfo::Reset() { Launch().clear(); }

}  // namespace Kit::Device

KIT_STATIC_RESET(Kit::Device::AppInfo::Reset);
