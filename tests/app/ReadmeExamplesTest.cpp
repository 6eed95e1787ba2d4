// The README's examples work as written: its UI script runs in the headless program from a fresh
// start (only the data folder given), and its option table lists every option the program takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/Options.h"
#include "app/Program.h"
#include "tests/support/TempDataFolder.h"

namespace {

std::string Readme() {
    std::ifstream in(std::filesystem::path(KORVESSA_TESTS_DIR) / ".." / "README.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first fenced block after the heading.
std::string BlockAfter(const std::string& text, const std::string& heading) {
    const size_t at = text.find("\n" + heading + "\n");
    if (at == std::string::npos) return {};
    const size_t open = text.find("\n```\n", at);
    if (open == std::string::npos) return {};
    const size_t close = text.find("\n```\n", open + 5);
    return close == std::string::npos ? std::string() : text.substr(open + 5, close - open - 4);
}

// Runs in a folder of its own, as a new user would from wherever they stand.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

TEST(ReadmeExamplesTest, TheUiScriptRunsAsWrittenFromAFreshStart) {
    const std::string script = BlockAfter(Readme(), "## UI scripts");
    ASSERT_NE(script.find("exit 0"), std::string::npos) << "no script found in the README";
    TestSupport::TempDataFolder folder;
    std::ofstream(folder.Path() / "walk.txt") << script;
    int code = -1;
    {
        InFolder here(folder.Path());
        const auto parsed = Korvessa::Program::ParseOptions(
            {"--headless", "--data", (folder.Path() / "data").string(), "--script", "walk.txt"});
        ASSERT_EQ(parsed.error, "");
        code = Korvessa::Program::Run(parsed.options);
    }
    EXPECT_EQ(code, 0);
    std::smatch shot;
    ASSERT_TRUE(std::regex_search(script, shot, std::regex(R"(screenshot (\S+))")));
    const auto picture = folder.Path() / shot[1].str();
    ASSERT_TRUE(std::filesystem::exists(picture)) << picture;
    EXPECT_GT(std::filesystem::file_size(picture), 10000u);
}

TEST(ReadmeExamplesTest, TheOptionTableListsEveryOptionOfTheProgram) {
    const std::string readme = Readme();
    const size_t from = readme.find("## Command-line options");
    ASSERT_NE(from, std::string::npos);
    const std::string table = readme.substr(from, readme.find("\n## ", from + 1) - from);
    const std::string usage = Korvessa::Program::Usage();
    const std::regex option(R"(\n  (--[a-z-]+))");
    int options = 0;
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator();
         ++it) {
        ++options;
        EXPECT_NE(table.find("`" + (*it)[1].str()), std::string::npos) << (*it)[1] << " is not in the README";
    }
    EXPECT_GE(options, 10);
}

}  // namespace
