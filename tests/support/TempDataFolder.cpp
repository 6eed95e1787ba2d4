/*
 * Creates a uniquely named temporary folder that lives as long as its object, and separately keeps
 * the path of the current test's folder.
 */
#include "tests/support/TempDataFolder.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace TestSupport {

TempDataFolder::TempDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvessa-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("TempDataFolder: cannot create " + pattern);
    path_ = pattern;
}

TempDataFolder::~TempDataFolder() {
    std::error_code ignored;
    // The error_code overload reports filesystem errors without throwing from the destructor.
    std::filesystem::remove_all(path_, ignored);
}

namespace {
std::filesystem::path& Current() {
    static std::filesystem::path current;
    return current;
}
}  // namespace

const std::filesystem::path& CurrentTestDataFolder() { return Current(); }
void SetCurrentTestDataFolder(std::filesystem::path folder) { Current() = std::move(folder); }

}  // namespace TestSupport
