#include "tests/platform/services/ServicesTestKit.h"

#include <fstream>

#include "kit/core/App.h"
#include "kit/core/Resources.h"
#include "kit/core/Time.h"
#include "kit/net/Http.h"

namespace ServicesTest {

namespace {

void EnsureFixedStep() {
    if (!Kit::App::FixedStep()) Kit::App::UseFixedStep(1.0 / 60.0);
}

}  // namespace

bool StepUntil(const std::function<bool()>& condition, double limitSeconds) {
    EnsureFixedStep();
    // A number of frames, not of wall-clock seconds: a loaded machine takes longer for the same
    // frames, never more of them. While requests are out each frame gives the server a moment (it
    // ends as soon as a transfer has news), so answers come within the frames on a slow machine too.
    const auto frames = static_cast<int64_t>(limitSeconds / *Kit::App::FixedStep() + 0.5);
    for (int64_t frame = 0; !condition(); ++frame) {
        if (frame >= frames) return false;
        Kit::App::Step();
        if (condition()) break;
        if (Kit::Net::Http::InFlight() > 0) Kit::Net::Http::WaitForActivity(20);
    }
    return true;
}

void StepFor(double seconds) {
    EnsureFixedStep();
    const double end = Kit::Time::UnscaledTime() + seconds;
    while (Kit::Time::UnscaledTime() < end - 1e-9) Kit::App::Step();
}

void StepFrames(int frames) {
    EnsureFixedStep();
    for (int i = 0; i < frames; ++i) Kit::App::Step();
}

void UseServerSettings(const TestSupport::TempDataFolder& folder, const std::string& baseUrl,
                       const std::vector<std::string>& servers) {
    std::string list;
    for (const std::string& s : servers) list += (list.empty() ? "\"" : ",\"") + s + "\"";
    std::ofstream(folder.Path() / "ServerSettings.json")
        << "{\"baseUrl\":\"" << baseUrl << "\",\"webBaseUrl\":\"\",\"servers\":[" << list << "]}";
    Kit::Resources::SetOverlay(folder.Path());
}

}  // namespace ServicesTest
