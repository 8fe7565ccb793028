// The real game in a private X server, driven with xdotool while it runs: pointer moves, clicks
// and taps, the status log, and the window's pixels read from the server's framebuffer file.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

#include "integration/harness.h"
#include "support/png.h"
#include "support/xvfb.h"

namespace it {

class XGame : public ::testing::Test {
protected:
    testsupport::PrivateXvfb x;
    std::string dir;
    std::string wid;
    pid_t game = -1;
    int status = -1;  // exit status once exited() has seen the end, -1 for a signal

    void SetUp() override {
        dir = scratchDir();
        writeLowQualitySettings(dir);
        ASSERT_TRUE(x.start("1400x900x24", dir)) << "Xvfb could not be started";
    }

    void TearDown() override {
        if (game > 0 && !exited()) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
    }

    // Starts the menu scenario at 1280 × 760 with the extra arguments and waits for its first
    // status line and its window. `seconds` bounds the run; tests end it sooner with quit().
    void launch(const std::vector<std::string> &extra, int seconds = 120) {
        std::vector<std::string> args = {ORL_BIN,  "--test",  "menu", "--time", std::to_string(seconds),
                                         "--size", "1280x760"};
        args.insert(args.end(), extra.begin(), extra.end());
        game = fork();
        if (game == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!freopen("stdout.txt", "w", stdout) || !freopen("stderr.txt", "w", stderr)) _exit(126);
            std::vector<char *> argv;
            for (std::string &a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(ORL_BIN, argv.data());
            _exit(127);
        }
        ASSERT_GT(game, 0);
        ASSERT_TRUE(waitFor([&] { return !log().empty(); }, 150)) << "the menu never came up";
        ASSERT_TRUE(waitFor([&] { return !(wid = firstWindow()).empty(); }, 30)) << "window not found";
    }

    // Asks the game to end as a closed window would, and waits for it.
    void quit() {
        if (game <= 0) return;
        kill(game, SIGTERM);
        ASSERT_TRUE(waitFor([&] { return exited(); }, 60)) << "the game did not end";
        EXPECT_EQ(status, 0);
    }

    std::string firstWindow() {
        std::string out = x.xdotool("search --class orlindar");
        return out.substr(0, out.find('\n'));
    }

    std::vector<Status> log() { return readLog(dir + "/test_menu.log"); }

    static bool waitFor(const std::function<bool()> &check, int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (check()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    // A status line newer than `after` lines with key = value.
    bool logged(size_t after, const std::string &key, const std::string &value) {
        std::vector<Status> l = log();
        for (size_t i = after; i < l.size(); i++)
            if (l[i].count(key) && l[i][key] == value) return true;
        return false;
    }

    // Waits until `lines` more status lines have been written: that many seconds of frames have
    // been drawn since the call.
    void settle(size_t lines = 2) {
        const size_t before = log().size();
        ASSERT_TRUE(waitFor([&] { return log().size() >= before + lines; }, 60)) << "the log stopped";
    }

    // The pointer goes there first and clicks once it has been seen over the window.
    void clickAt(float px, float py) {
        const std::string at = " " + std::to_string((int)px) + " " + std::to_string((int)py);
        x.xdotool("mousemove --window " + wid + at);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        x.xdotool("mousemove --window " + wid + at + " click 1");
    }

    // Press and release held apart, so a slow software-rendered frame sees both.
    void tap(Vector2 p) {
        const std::string at = " " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y));
        x.xdotool("mousemove --window " + wid + at);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        x.xdotool("mousedown 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        x.xdotool("mouseup 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }

    // What the window shows now.
    bool windowPixels(testsupport::PngImage &img) {
        std::istringstream geometry(x.xdotool("getwindowgeometry --shell " + wid));
        std::map<std::string, int> g;
        std::string line;
        while (std::getline(geometry, line))
            if (size_t eq = line.find('='); eq != std::string::npos)
                g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        return x.grab(g["X"], g["Y"], g["WIDTH"], g["HEIGHT"], img);
    }

    // Lets the last input show, reads the window and ends the run.
    void lookAndQuit(testsupport::PngImage &img) {
        settle();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(windowPixels(img));
        quit();
    }

    bool exited() {
        if (game <= 0) return true;
        int st = 0;
        if (waitpid(game, &st, WNOHANG) != game) return false;
        status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        game = -1;
        return true;
    }
};

}  // namespace it
