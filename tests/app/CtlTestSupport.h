#pragma once
// Runs kovrinctl as a separate process for the command tests: the user
// folders inside the test's folder, a model's database, a fresh simulated
// keyboard with its trace, and the refusal lines in the language file's
// words.

#include "store/KeyboardDatabase.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kovrin::test {

struct CtlRun {
    int status = -1;
    std::string out;
    std::string err;
};

class CtlTest : public ::testing::Test {
protected:
    // Runs kovrinctl with the user folders inside the test's folder.
    CtlRun Kovrinctl(const std::string& arguments, const std::string& environment = "") {
        const std::string command = "HOME='" + dir / "home" + "' XDG_DATA_HOME='" + dir / "data" +
                                    "' XDG_CONFIG_HOME='" + dir / "config" + "' XDG_STATE_HOME='" +
                                    dir / "state" + "' " + environment + " '" +
                                    KOVRIN_BUILD_PROGRAM_DIR + "/kovrinctl' " + arguments + " 2>'" +
                                    dir / "stderr.txt" + "'";
        CtlRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            return run;
        }
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            run.out += buffer;
        }
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(dir / "stderr.txt");
        std::ostringstream err;
        err << in.rdbuf();
        run.err = err.str();
        return run;
    }
    // kovrinctl with the model's database and no keyboard.
    CtlRun Offline(const std::string& arguments) {
        return Kovrinctl(arguments + " --model '" + model + "'");
    }
    // kovrinctl with a fresh simulated keyboard of the model and a trace.
    CtlRun Simulated(const std::string& arguments) {
        std::remove((dir / "trace.txt").c_str());
        return Kovrinctl(std::string("--simulate '") + model + "' --trace '" + dir / "trace.txt" +
                         "' " + arguments);
    }
    // The trace lines without their times.
    std::vector<std::string> Trace() const {
        std::ifstream in(dir / "trace.txt");
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            const auto space = line.find(' ');
            lines.push_back(space == std::string::npos ? line : line.substr(space + 1));
        }
        return lines;
    }
    // The line kovrinctl writes for a refusal with text n.
    std::string Refusal(int text) {
        const CtlRun run = Kovrinctl("text " + std::to_string(text));
        EXPECT_EQ(run.status, 0) << run.err;
        return "kovrinctl: " + run.out;
    }
    // The model's database, created (with its profiles) by kovrinctl.
    void OpenDatabase(KeyboardDatabase& database) {
        ASSERT_EQ(Offline("profile list").status, 0);
        const CtlRun run = Kovrinctl(std::string("db path '") + model + "'");
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string path = run.out.substr(0, run.out.find('\n'));
        ASSERT_TRUE(database.Open(path.substr(0, path.rfind("db/")), model));
    }
    std::vector<KeyAssignment> Keys(int profile) {
        KeyboardDatabase database;
        OpenDatabase(database);
        std::vector<KeyAssignment> rows;
        database.LoadKeyAssignments(profile, 0, rows);
        return rows;
    }

    // The catalogue model whose database and simulated keyboard are used.
    std::string model = "Kovrin Bolt 104";
    TempDir dir;
};

} // namespace kovrin::test
