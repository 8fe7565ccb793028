// Test helper: a private Xvfb server for tests that move the pointer or type keys, so they never
// disturb the shared display; xdotool commands run against it.
#ifndef TESTS_SUPPORT_XVFB_H
#define TESTS_SUPPORT_XVFB_H

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

class PrivateXvfb {
public:
    // Starts Xvfb on a free display (it reports the number through -displayfd) and points this
    // process's DISPLAY at it. False when Xvfb cannot be started.
    bool start(const char *screen = "640x480x24") {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                   "-noreset", (char *)nullptr);
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return false;
        }
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        display_ = ":" + number;
        if (const char *old = std::getenv("DISPLAY")) oldDisplay_ = old;
        setenv("DISPLAY", display_.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        return true;
    }

    ~PrivateXvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (!oldDisplay_.empty()) setenv("DISPLAY", oldDisplay_.c_str(), 1);
    }

    // Runs "xdotool <args>" on this server and returns its standard output.
    std::string xdotool(const std::string &args) const {
        const std::string cmd = "DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null";
        std::string out;
        if (FILE *p = popen(cmd.c_str(), "r")) {
            char buf[256];
            while (fgets(buf, sizeof buf, p)) out += buf;
            pclose(p);
        }
        return out;
    }

    // Starts "xdotool <args>" in the background, for input the window must read while it runs.
    void xdotoolInBackground(const std::string &args) const {
        const std::string cmd = "DISPLAY=" + display_ + " xdotool " + args + " >/dev/null 2>&1 &";
        if (std::system(cmd.c_str()) != 0) return;
    }

    const std::string &display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string oldDisplay_;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_XVFB_H
