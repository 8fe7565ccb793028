// Test helper: a private Xvfb server for tests that move the pointer or type keys, so they never
// disturb the shared display; xdotool commands run against it, and its screen can be read back.
#ifndef TESTS_SUPPORT_XVFB_H
#define TESTS_SUPPORT_XVFB_H

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/png.h"

namespace testsupport {

class PrivateXvfb {
public:
    // Starts Xvfb on a free display (it reports the number through -displayfd) and points this
    // process's DISPLAY at it. With fbdir, the server keeps its screen in a file there, which
    // grab() reads. False when Xvfb cannot be started.
    bool start(const char *screen = "640x480x24", const std::string &fbdir = "") {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            std::vector<const char *> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                                              screen, "-nolisten",  "tcp",      "-noreset"};
            if (!fbdir.empty()) argv.insert(argv.end(), {"-fbdir", fbdir.c_str()});
            argv.push_back(nullptr);
            execvp("Xvfb", const_cast<char *const *>(argv.data()));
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
        fbFile_ = fbdir.empty() ? "" : fbdir + "/Xvfb_screen0";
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

    // Runs "xdotool <args>" on this server and returns its standard output. xdotool reads text
    // in the locale's encoding, so it runs under C.UTF-8 whatever the caller's locale is.
    std::string xdotool(const std::string &args) const {
        const std::string cmd = "DISPLAY=" + display_ + " LC_ALL=C.UTF-8 xdotool " + args + " 2>/dev/null";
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
        const std::string cmd = "DISPLAY=" + display_ + " LC_ALL=C.UTF-8 xdotool " + args + " >/dev/null 2>&1 &";
        if (std::system(cmd.c_str()) != 0) return;
    }

    // The screen rectangle (x, y, w, h) as RGBA, from the XWD file the server keeps with
    // -fbdir: big-endian header words, the colour map, then the pixels in the header's format.
    bool grab(int x, int y, int w, int h, PngImage &out) const {
        std::ifstream f(fbFile_, std::ios::binary);
        const std::vector<unsigned char> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        auto word = [&](int i) {
            const unsigned char *p = &file[i * 4];
            return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
        };
        if (file.size() < 100 || w <= 0 || h <= 0) return false;
        const uint32_t headerSize = word(0), width = word(4), height = word(5), lsbFirst = word(7) == 0, bpp = word(11),
                       stride = word(12), ncolors = word(19);
        const uint32_t masks[3] = {word(14), word(15), word(16)};
        if (bpp != 32 || x < 0 || y < 0 || (uint32_t)(x + w) > width || (uint32_t)(y + h) > height) return false;
        const size_t pixels = headerSize + (size_t)ncolors * 12;
        if (file.size() < pixels + (size_t)stride * height) return false;
        out.width = w;
        out.height = h;
        out.rgba.assign((size_t)w * h * 4, 255);
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) {
                const unsigned char *p = &file[pixels + (size_t)(y + j) * stride + (size_t)(x + i) * 4];
                const uint32_t v = lsbFirst ? (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0]
                                            : (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
                for (int c = 0; c < 3; c++) {
                    int shift = 0;
                    while (shift < 31 && !((masks[c] >> shift) & 1)) shift++;
                    out.rgba[((size_t)j * w + i) * 4 + c] = (unsigned char)((v & masks[c]) >> shift);
                }
            }
        return true;
    }

    const std::string &display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string fbFile_;
    std::string oldDisplay_;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_XVFB_H
