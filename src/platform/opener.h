// Handing a URL or a local path to the desktop's own opener (xdg-open, the Windows shell).
// Its Windows side keeps <windows.h> away from raylib.h, whose names (Rectangle, CloseWindow) clash.
#ifndef PLATFORM_OPENER_H
#define PLATFORM_OPENER_H

#include <string>

// target is UTF-8; isUrl tells a URL ("scheme://...") from a path. Returns at once, never waits
// for the opener, never runs a shell.
void openWithDesktop(const std::string &target, bool isUrl);

#endif
