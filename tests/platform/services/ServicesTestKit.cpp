#include "tests/platform/services/ServicesTestKit.h"

#include <chrono>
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
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Kit::App::Step();
        if (condition()) break;
        Kit::Net::Http::WaitForActivity(2);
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
