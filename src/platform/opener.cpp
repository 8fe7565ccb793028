// The desktop opener behind OpenURL.
#include "opener.h"

#include <algorithm>

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#else
#include <sys/wait.h>
#include <unistd.h>

#include "raylib.h"
#endif

#if defined(_WIN32)

void openWithDesktop(const std::string &target, bool isUrl)
{
    (void)isUrl;
    int wideLen = MultiByteToWideChar(CP_UTF8, 0, target.c_str(), -1, nullptr, 0);
    if (wideLen <= 0) return;
    std::wstring wide(size_t(wideLen), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, target.c_str(), -1, wide.data(), wideLen);
    ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

#else

// Runs "xdg-open <target>" with target as one argument. The intermediate child exits at once,
// so the opener is reparented and the game neither waits nor leaves a zombie.
static void launchOpener(const std::string &target)
{
    pid_t child = fork();
    if (child < 0) {
        TraceLog(LOG_WARNING, "SYSTEM: Failed to start the system browser");
        return;
    }
    if (child == 0) {
        if (fork() == 0) {
            char *argv[] = { const_cast<char *>("xdg-open"), const_cast<char *>(target.c_str()), nullptr };
            execvp("xdg-open", argv);
            _exit(127);
        }
        _exit(0);
    }
    waitpid(child, nullptr, 0);
}

void openWithDesktop(const std::string &target, bool isUrl)
{
    std::string path = target;
    if (!isUrl) {
        std::replace(path.begin(), path.end(), '\\', '/');  // a Windows-style path from the game
        if (path[0] == '-') path = "./" + path;            // never read as an option
    }
    launchOpener(path);
}

#endif
