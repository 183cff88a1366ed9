// kovrinctl on files that are not what they should be: a device, a FIFO, a
// folder, a huge attribute, very deep nesting in place of config.xml, a
// layout, a language file or the database. Each gives a clear error; none
// hangs, crashes or takes unbounded memory.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using kovrin::test::ReadBytes;
using kovrin::test::TempDir;

namespace {

const std::string kData = std::string(KOVRIN_SOURCE_DIR) + "/data/";
const std::string kModel = "Kovrin Bolt 104";

// A child that runs longer than this is taken for hung and killed; the
// commands here finish in well under a second.
constexpr unsigned kHangSeconds = 120;
// More than any of these commands needs, far less than reading without a
// limit takes.
constexpr long kMemoryLimitMiB = 1024;

struct CtlRun {
    int exit_code = -1; // -1 when killed by a signal
    int signal = 0;
    std::string output; // stdout and stderr
    long max_rss_mib = 0;
};

CtlRun Kovrinctl(const TempDir& home, const std::vector<std::string>& args) {
    const std::string output_file = home / "output";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
        // Under AddressSanitizer the limit on memory is its own.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string options = std::string(asan ? asan : "") + (asan ? ":" : "") +
                                    "hard_rss_limit_mb=" + std::to_string(kMemoryLimitMiB);
        ::setenv("ASAN_OPTIONS", options.c_str(), 1);
        const int out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::alarm(kHangSeconds);
        std::vector<std::string> words = {std::string(KOVRIN_BUILD_PROGRAM_DIR) + "/kovrinctl",
                                          "--program-dir", home / "program"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    CtlRun run;
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) {
        return run;
    }
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.max_rss_mib = usage.ru_maxrss / 1024;
    run.output = ReadBytes(output_file);
    return run;
}

// A copy of the shipped program data in a private folder.
void CopyProgramData(const TempDir& home) {
    const fs::path program = home / "program";
    fs::create_directories(program / "layouts");
    fs::create_directories(program / "language");
    fs::copy_file(kData + "config.xml", program / "config.xml");
    fs::copy(kData + "layouts", program / "layouts", fs::copy_options::recursive);
    fs::copy(kData + "language", program / "language", fs::copy_options::recursive);
}

// Where each file is and what reading it looks like.
struct Target {
    const char* what;
    std::function<std::string(const TempDir&)> path;
    std::vector<std::string> command;
    const char* names; // what the error names besides the reason
    // A file of this kind whose one attribute or value holds the filler.
    std::function<std::string(const std::string& filler)> with_filler;
    // A file of this kind with the nesting where its content goes.
    std::function<std::string(const std::string& nesting)> with_nesting;
};

// What is put at the target's path.
struct OddFile {
    const char* what;
    std::function<void(const std::string& path, const Target& target)> make;
    // The reason expected for config.xml, a layout, a language file and the
    // database, in this order.
    std::vector<const char*> reasons;
};

std::string DeepNesting() {
    constexpr int kDepth = 100'000;
    std::string text;
    text.reserve(kDepth * 7);
    for (int i = 0; i < kDepth; ++i) {
        text += "<a>";
    }
    for (int i = 0; i < kDepth; ++i) {
        text += "</a>";
    }
    return text;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
}

std::string DatabasePath(const TempDir& home) {
    const CtlRun run = Kovrinctl(home, {"db", "path", kModel});
    return run.exit_code == 0 ? run.output.substr(0, run.output.find('\n')) : std::string();
}

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"config.xml",
         [](const TempDir& home) { return home / "program/config.xml"; },
         {"catalogue"},
         "config.xml",
         [](const std::string& filler) {
             return "<config><device.info><keyboard name=\"" + filler +
                    "\" device_type=\"201\" "
                    "device_info=\"kovrin_bolt104\"/></device.info></config>";
         },
         [](const std::string& nesting) {
             return "<config><device.info>" + nesting + "</device.info></config>";
         }},
        {"a layout",
         [](const TempDir& home) { return home / "program/layouts/kovrin_bolt104.xml"; },
         {"catalogue", "--layout", kModel},
         "kovrin_bolt104.xml",
         [](const std::string& filler) {
             return "<device.info><menu macro=\"" + filler + "\" light_mode=\"1\"/></device.info>";
         },
         [](const std::string& nesting) { return "<device.info>" + nesting + "</device.info>"; }},
        {"a language file",
         [](const TempDir& home) { return home / "program/language/1033.lan"; },
         {"text", "400"},
         "no text 400 in 1033",
         [](const std::string& filler) { return "[KB.DIALOG]\r\n400=" + filler + "\r\n"; },
         [](const std::string& nesting) { return "[KB.DIALOG]\r\n" + nesting + "\r\n"; }},
        {"the database",
         DatabasePath,
         {"db", "init", kModel},
         "_data_v1.db",
         [](const std::string& filler) { return filler; },
         [](const std::string& nesting) { return nesting; }},
    };
    return targets;
}

TEST(OddFiles, EachGivesAClearErrorInBoundedTimeAndMemory) {
    const std::vector<OddFile> odd_files = {
        {"/dev/zero",
         [](const std::string& path, const Target&) { fs::create_symlink("/dev/zero", path); },
         {"not a regular file but a device", "not a regular file but a device",
          "not a regular file but a device", "not a regular file but a device"}},
        {"a FIFO",
         [](const std::string& path, const Target&) { ::mkfifo(path.c_str(), 0600); },
         {"not a regular file but a FIFO", "not a regular file but a FIFO",
          "not a regular file but a FIFO", "not a regular file but a FIFO"}},
        {"a folder",
         [](const std::string& path, const Target&) { fs::create_directories(path + "/inside"); },
         {"not a regular file but a folder", "not a regular file but a folder",
          "not a regular file but a folder", "not a regular file but a folder"}},
        {"a 50 MB attribute",
         [](const std::string& path, const Target& target) {
             WriteFile(path, target.with_filler(std::string(50'000'000, 'x')));
         },
         {"larger than 16777216 bytes", "characters long (at most 4194303)",
          "larger than 16777216 bytes", "not a database"}},
        {"100 k-deep nesting",
         [](const std::string& path, const Target& target) {
             WriteFile(path, target.with_nesting(DeepNesting()));
         },
         {"(at most 65535)", "(at most 65535)", "no text 400 in 1033", "not a database"}},
    };
    for (std::size_t t = 0; t < Targets().size(); ++t) {
        const Target& target = Targets()[t];
        for (const OddFile& odd : odd_files) {
            SCOPED_TRACE(std::string(odd.what) + " as " + target.what);
            TempDir home;
            CopyProgramData(home);
            const std::string path = target.path(home);
            ASSERT_FALSE(path.empty());
            fs::create_directories(fs::path(path).parent_path());
            fs::remove(path);
            odd.make(path, target);
            const auto kind_before = fs::symlink_status(path).type();

            const CtlRun run = Kovrinctl(home, target.command);
            EXPECT_EQ(run.signal, 0) << run.output;
            EXPECT_EQ(run.exit_code, 1) << run.output;
            EXPECT_NE(run.output.find(odd.reasons[t]), std::string::npos) << run.output;
            EXPECT_NE(run.output.find(target.names), std::string::npos) << run.output;
            EXPECT_LT(run.max_rss_mib, kMemoryLimitMiB);
            // Nothing was replaced or removed.
            EXPECT_EQ(fs::symlink_status(path).type(), kind_before);
        }
    }
}

} // namespace
