// Starting programs for keys: what is started for which path, what the
// started program receives (arguments, descriptors, signals, session), that
// it is reaped, and that documents and addresses reach xdg-open, and through
// it the browser, as one argument.

#include "platform/process/Spawn.h"
#include "keys/KeyActionSystem.h"
#include "platform/process/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kovrin::test {
namespace {

using platform::LaunchCommand;
using Strings = std::vector<std::string>;

// Sets (or with nothing, removes) an environment variable until the end of
// the scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        if (value) {
            setenv(name_.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

Strings Lines(const std::string& text) {
    Strings lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The lines of the file once it has at least n of them; what is there when
// it never does.
Strings WaitForLines(const std::string& path, std::size_t n) {
    WaitUntil([&] { return Lines(ReadBytes(path)).size() >= n; });
    return Lines(ReadBytes(path));
}

std::string Executable(const TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = dir.Write(name, text);
    chmod(path.c_str(), 0755);
    return path;
}

// A script that appends its arguments, one line per call, to $KOVRIN_CALLS.
const char* const kRecorder =
    "#!/bin/sh\n"
    "{ printf 'call:'; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; }"
    " >> \"$KOVRIN_CALLS\"\n";

TEST(SpawnTest, WhatIsStartedForAPath) {
    TempDir dir;
    const std::string probe = KOVRIN_SPAWN_PROBE;
    const std::string script = Executable(dir, "tool.sh", "#!/bin/sh\nexit 0\n");
    const std::string document = dir.Write("notes a.txt", "text");
    const std::string folder = dir / "folder";
    std::filesystem::create_directory(folder);
    const struct {
        std::string path;
        Strings command;
    } cases[] = {
        {probe, {probe}},
        {script, {script}},
        {document, {"xdg-open", document}},
        {folder, {"xdg-open", folder}},
        {dir / "missing", {}},
        {"tool.sh", {}},
        {"C:\\x.exe", {}},
        {"-rf", {}},
        {"$(touch /tmp/x)", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LaunchCommand(c.path), c.command);
    }
}

TEST(SpawnTest, StartedProgramGetsNoArgumentsAndAFreshProcessState) {
    TempDir dir;
    const std::string out = dir / "probe.txt";
    ScopedEnv probe_out("KOVRIN_PROBE_OUT", out);
    // A descriptor without close-on-exec, standard input from a pipe, a
    // blocked and an ignored signal: none of them may reach the child.
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    const int old_stdin = dup(STDIN_FILENO);
    dup2(input[0], STDIN_FILENO);
    const int extra = open("/dev/null", O_RDONLY);
    ASSERT_GE(extra, 0);
    const int high = dup2(extra, 40);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigset_t old_mask;
    pthread_sigmask(SIG_BLOCK, &usr1, &old_mask);
    const auto old_usr2 = signal(SIGUSR2, SIG_IGN);

    const pid_t pid = platform::SpawnDetached(LaunchCommand(KOVRIN_SPAWN_PROBE));

    dup2(old_stdin, STDIN_FILENO);
    for (const int fd : {old_stdin, input[0], input[1]}) {
        close(fd);
    }
    signal(SIGUSR2, old_usr2);
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    close(extra);
    close(high);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(out); }));
    EXPECT_EQ(Lines(ReadBytes(out)), (Strings{"args:", "fds: 0 1 2", "stdin: /dev/null",
                                              "session leader: yes", "blocked:", "ignored:"}));
    // Reaped: a zombie would still answer.
    EXPECT_TRUE(WaitUntil([&] { return kill(pid, 0) != 0 && errno == ESRCH; }));
}

TEST(SpawnTest, DocumentsAndAddressesReachTheOpenerAsOneArgument) {
    TempDir dir;
    Executable(dir, "bin/xdg-open", kRecorder);
    const std::string calls = dir / "calls.txt";
    ScopedEnv path("PATH", dir / "bin" + ":" + std::getenv("PATH"));
    ScopedEnv record("KOVRIN_CALLS", calls);
    const std::string document = dir.Write("my notes.txt", "text");

    // Refused: nothing is started.
    for (const std::string refused : {"notes.txt", "C:\\x.exe", "-rf", "$(touch /tmp/x)"}) {
        EXPECT_FALSE(platform::Launch(refused)) << refused;
    }
    EXPECT_FALSE(platform::Launch(dir / "missing.txt"));
    for (const std::string refused :
         {"file:///etc/passwd", "javascript:alert(1)", "www.example.com", "http://a\nb", ""}) {
        EXPECT_FALSE(platform::OpenUrl(refused)) << refused;
    }

    ASSERT_TRUE(platform::Launch(document));
    ASSERT_EQ(WaitForLines(calls, 1).size(), 1u);
    ASSERT_TRUE(platform::OpenUrl("https://a/b?c d"));
    EXPECT_EQ(WaitForLines(calls, 2),
              (Strings{"call: [" + document + "]", "call: [https://a/b?c d]"}));
}

TEST(SpawnTest, KeyAddressReachesTheBrowserThroughTheRealOpener) {
    if (access("/usr/bin/xdg-open", X_OK) != 0) {
        GTEST_SKIP() << "xdg-open is not installed (scripts/deps.sh installs it)";
    }
    TempDir dir;
    const std::string browser = Executable(dir, "browser", kRecorder);
    const std::string calls = dir / "calls.txt";
    std::filesystem::create_directories(dir / "empty");
    // A bare session: no desktop named, no handler registered anywhere, so
    // that the opener falls back to $BROWSER.
    ScopedEnv envs[] = {
        {"BROWSER", browser},
        {"KOVRIN_CALLS", calls},
        {"HOME", dir.path()},
        {"XDG_CONFIG_HOME", dir / "empty"},
        {"XDG_DATA_HOME", dir / "empty"},
        {"XDG_DATA_DIRS", dir / "empty"},
        {"XDG_CONFIG_DIRS", dir / "empty"},
        {"XDG_CURRENT_DESKTOP", std::nullopt},
        {"DESKTOP_SESSION", std::nullopt},
        {"KDE_FULL_SESSION", std::nullopt},
        {"GNOME_DESKTOP_SESSION_ID", std::nullopt},
    };
    KeyOtherRow row;
    row.type = keys::kKeyActionOpen;
    row.macro_desc = "example.com";
    ASSERT_TRUE(keys::RunKeyAction(keys::DecideKeyAction(row, nullptr),
                                   keys::SystemKeyActionEffects(nullptr)));
    EXPECT_EQ(WaitForLines(calls, 1), (Strings{"call: [http://www.example.com]"}));
}

} // namespace
} // namespace kovrin::test
