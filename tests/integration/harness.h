// Runs the real orlindar binary in a scratch folder of its own and reads what it leaves behind:
// the status log, screenshots and settings.ini.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace it {

// A fresh folder under the test binary's working directory, named after the running test.
inline std::string scratchDir() {
    const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char &c : name)
        if (c == '/') c = '_';
    std::filesystem::path dir = std::filesystem::path(ORL_WORK_DIR) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

inline void writeFile(const std::string &path, const std::string &text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

inline std::string readFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Small and cheap to draw, so runs hold on a 2-core machine with the software renderer. Post
// processing stays on: the scene then draws into a single-sampled target, and llvmpipe spends
// more on the 4x multisampled window than on the grading pass (about 10 against 4 frames a
// second over the city on two cores).
inline void writeLowQualitySettings(const std::string &dir) {
    writeFile(dir + "/settings.ini", "quality=0\nshadows=0\nbloom=0\npost=1\n");
}

inline std::string shellQuote(const std::string &s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs orlindar with the given arguments inside dir; returns its exit status (-1 when it was
// killed or timed out). Audio goes to SDL's dummy driver unless the caller sets another.
inline int runGame(const std::string &dir, const std::vector<std::string> &args, int timeoutS = 180,
                   const std::string &env = "SDL_AUDIODRIVER=dummy") {
    std::string cmd = "cd " + shellQuote(dir) + " && env " + env + " timeout -s KILL " + std::to_string(timeoutS) +
                      " " + shellQuote(ORL_BIN);
    for (const std::string &a : args) cmd += " " + shellQuote(a);
    cmd += " >stdout.txt 2>stderr.txt";
    int status = std::system(cmd.c_str());
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Runs orlindar like runGame, but ends it (SIGTERM, which the game treats as a closed window)
// as soon as done() holds; it is asked four times a second. The arguments should give a --time
// longer than the run can take.
inline int runUntil(const std::string &dir, const std::vector<std::string> &args, const std::function<bool()> &done,
                    int timeoutS = 300, const std::string &env = "SDL_AUDIODRIVER=dummy") {
    std::string cmd = "cd " + shellQuote(dir) + " && { env " + env + " timeout -s KILL " + std::to_string(timeoutS) +
                      " " + shellQuote(ORL_BIN);
    for (const std::string &a : args) cmd += " " + shellQuote(a);
    cmd += " >stdout.txt 2>stderr.txt & echo $! >run.pid; wait $!; }";
    int status = -1;
    std::thread game([&] { status = std::system(cmd.c_str()); });
    for (int waited = 0; waited < timeoutS * 4; waited++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (done()) break;
        if (std::filesystem::exists(dir + "/run.pid") &&
            std::system(("kill -0 $(cat " + shellQuote(dir + "/run.pid") + ") 2>/dev/null").c_str()) != 0)
            break;  // the game has already ended
    }
    std::system(("kill -TERM $(cat " + shellQuote(dir + "/run.pid") + ") 2>/dev/null").c_str());
    game.join();
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The simulation clock of the last line of a status log, -1 while there is none.
inline float lastClock(const std::string &logPath) {
    const std::string text = readFile(logPath);
    const size_t last = text.rfind(" t=");
    return last == std::string::npos ? -1 : std::strtof(text.c_str() + last + 3, nullptr);
}

// Runs orlindar until the status log `logName` shows the simulation clock at `simT` or later,
// so a scripted flight is judged on its own clock however fast the machine draws.
inline int runUntil(const std::string &dir, const std::vector<std::string> &args, const std::string &logName,
                    float simT, int timeoutS = 300, const std::string &env = "SDL_AUDIODRIVER=dummy") {
    const std::string log = dir + "/" + logName;
    return runUntil(
        dir, args, [&] { return lastClock(log) >= simT; }, timeoutS, env);
}

// One status line of the test log, as key → value text ("msg" holds the bracketed part).
using Status = std::map<std::string, std::string>;

inline Status parseStatus(const std::string &line) {
    Status s;
    size_t msg = line.find(" msg=[");
    std::istringstream in(line.substr(0, msg));
    std::string field;
    while (in >> field) {
        size_t eq = field.find('=');
        if (eq != std::string::npos) s[field.substr(0, eq)] = field.substr(eq + 1);
    }
    if (msg != std::string::npos && line.back() == ']') s["msg"] = line.substr(msg + 6, line.size() - msg - 7);
    return s;
}

inline std::vector<Status> readLog(const std::string &path) {
    std::vector<Status> out;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(parseStatus(line));
    return out;
}

inline float num(const Status &s, const std::string &key) {
    auto it = s.find(key);
    return it == s.end() ? NAN : std::strtof(it->second.c_str(), nullptr);
}

}  // namespace it
