// Started by the spawn tests: writes what it was given to the file named by
// KOVRIN_PROBE_OUT (written beside it, then renamed, so that a reader sees it
// whole), one "name: value" per line: its arguments, its open descriptors,
// what its standard input is, whether it leads its session, and which of the
// standard signals (1 to 31) it has blocked and ignored, from
// /proc/self/status (the C library's own signals above them are left out).

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utility>

int main(int argc, char** argv) {
    const char* out = std::getenv("KOVRIN_PROBE_OUT");
    if (out == nullptr) {
        return 2;
    }
    std::string report = "args:";
    for (int i = 1; i < argc; ++i) {
        report += std::string(" [") + argv[i] + "]";
    }
    report += "\nfds:";
    if (DIR* dir = opendir("/proc/self/fd")) {
        std::set<int> fds;
        while (const dirent* e = readdir(dir)) {
            if (e->d_name[0] != '.') {
                fds.insert(std::atoi(e->d_name));
            }
        }
        fds.erase(dirfd(dir));
        closedir(dir);
        for (const int fd : fds) {
            report += " " + std::to_string(fd);
        }
    }
    char target[256] = {};
    const ssize_t n = readlink("/proc/self/fd/0", target, sizeof target - 1);
    report += "\nstdin: " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    report += std::string("\nsession leader: ") + (getsid(0) == getpid() ? "yes" : "no");
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        for (const auto& [field, name] :
             {std::pair{"SigBlk:", "blocked:"}, {"SigIgn:", "ignored:"}}) {
            if (line.rfind(field, 0) == 0) {
                const unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
                report += std::string("\n") + name;
                for (int signal = 1; signal <= 31; ++signal) {
                    if ((mask >> (signal - 1) & 1) != 0) {
                        report += " " + std::to_string(signal);
                    }
                }
            }
        }
    }
    const std::string temporary = std::string(out) + ".part";
    std::ofstream(temporary) << report << "\n";
    return std::rename(temporary.c_str(), out) == 0 ? 0 : 1;
}
