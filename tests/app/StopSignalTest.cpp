// A polite stop (SIGTERM, SIGINT) sent to the real program ends it at its next frame with the
// signal's exit status and the store closed cleanly, in each mode it runs in.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempDataFolder.h"

namespace {

struct StopCase {
    const char* name;
    std::vector<std::string> mode;  // the arguments that pick the mode
    int signal;
};

class StopSignalTest : public testing::TestWithParam<StopCase> {};

// Starts the program with its log (stdout and stderr) on a pipe.
pid_t Start(const std::vector<std::string>& args, int& logFd) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv{const_cast<char*>(KORVESSA_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(KORVESSA_BINARY, argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    logFd = pipeFds[0];
    return child;
}

// Reads until `text` appears in the log (true) or the log ends (false).
bool ReadUntil(int fd, std::string& log, const std::string& text) {
    char buffer[4096];
    while (log.find(text) == std::string::npos) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        log.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

TEST_P(StopSignalTest, EndsTheRunWithTheSignalsStatusAndTheStoreClosed) {
    const StopCase& c = GetParam();
    TestSupport::TempDataFolder folder;
    const auto data = folder.Path() / "data";
    std::ofstream(folder.Path() / "forever.txt") << "wait 100000\n";
    std::vector<std::string> args{"--data", data.string(), "--device", "phone-small"};
    for (const std::string& a : c.mode)
        args.push_back(a == "SCRIPT" ? (folder.Path() / "forever.txt").string() : a);

    int fd = -1;
    const pid_t child = Start(args, fd);
    ASSERT_GT(child, 0);
    std::string log;
    // The language screen follows the boot screen: frames run and the store has been opened.
    const bool running = ReadUntil(fd, log, "scene Language loaded");
    kill(child, c.signal);
    ReadUntil(fd, log, "\x01never");  // to the end of the log
    close(fd);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(running) << log;

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << log;
    EXPECT_NE(log.find("stopping on signal " + std::to_string(c.signal)), std::string::npos) << log;
    EXPECT_NE(log.find("frames drawn"), std::string::npos) << log;
    // A store closed cleanly has folded its write-ahead log back into the file and removed it.
    EXPECT_TRUE(std::filesystem::exists(data / "preferences.db"));
    EXPECT_FALSE(std::filesystem::exists(data / "preferences.db-wal"));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StopSignalTest,
    testing::Values(StopCase{"HeadlessScriptTerm", {"--headless", "--script", "SCRIPT"}, SIGTERM},
                    StopCase{"HeadlessScriptInterrupt", {"--headless", "--script", "SCRIPT"}, SIGINT},
                    StopCase{"HeadlessNullRendererTerm", {"--headless"}, SIGTERM},
                    StopCase{"WindowTerm", {}, SIGTERM}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

}  // namespace
