#pragma once
// A fresh, empty folder for one test's files; removed with everything in it when the object goes.

#include <filesystem>
#include <string>

namespace TestSupport {

class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string Text() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// The folder TestMain made for the running test (the stores' DataFolder at the test's start).
const std::filesystem::path& CurrentTestDataFolder();
void SetCurrentTestDataFolder(std::filesystem::path folder);

}  // namespace TestSupport
