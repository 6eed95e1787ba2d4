#pragma once
// A fresh data folder under the temporary directory for one benchmark's run; removed when it goes.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "kit/store/DataFolder.h"

namespace Bench {

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvessa-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
        Kit::Store::DataFolder::Set(path_);
    }
    ~BenchFolder() {
        Kit::Store::DataFolder::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

private:
    std::filesystem::path path_;
};

}  // namespace Bench
