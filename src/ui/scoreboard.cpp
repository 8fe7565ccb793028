// The players table.
#include "ui/scoreboard.h"

#include <algorithm>

#include "app/main.h"
#include "flight/aircraft.h"
#include "net/session.h"
#include "render/avatars.h"
#include "ui/layout_check.h"
#include "ui/toolkit.h"
#include "ui/ui_scale.h"

std::vector<NetState> scoreboardRows(const NetState &own, const std::vector<NetState> &others) {
    std::vector<NetState> rows{own};
    rows.insert(rows.end(), others.begin(), others.end());
    // Three kills with 100 points rank above two kills with 900. The sort is stable and the own
    // state goes in first, so on a full tie the own row stands above the others.
    std::stable_sort(rows.begin(), rows.end(), [](const NetState &a, const NetState &b) {
        if (a.kills != b.kills) return a.kills > b.kills;
        return a.score > b.score;
    });
    return rows;
}

static std::vector<NetState> otherStates() {
    std::vector<NetState> states;
    // The own slot is left out because drawScoreboard adds the own state from makeState; otherwise
    // the player could be listed twice.
    for (int i = 0; i < MAX_PLAYERS; i++)
        if (remotes[i].active && i != myId) states.push_back(remotes[i].st);
    return states;
}

static constexpr float ROW_PITCH = 30, MIN_PITCH = 16;  // px between rows: normally, at the closest
static constexpr float NAME_ROOM = 144;                 // px of the name column, up to the picture at x + 168

static void drawRow(const NetState &s, float x, float y, float size) {
    const Color c = s.id == myId ? C_GOLD : WHITE;
    // The type indexes DEFS below, so a value outside the table is forced to its nearest end.
    const int type = std::clamp(remoteType(s), 0, (int)DEFS.size() - 1);
    textIn(fieldText((const uint8_t *)s.name, NAME_FIELD), {x + 20, y, NAME_ROOM, size}, size, c);
    drawAvatar(type, {x + 168, y + size / 2 - 12, 48, 24}, WHITE);
    text(DEFS[type].name, x + 220, y, size, c);
    text(std::to_string(s.kills), x + 340, y, size, c, fontMono);
    text(std::to_string(s.deaths), x + 410, y, size, c, fontMono);
    text(std::to_string(s.score), x + 480, y, size, c, fontMono);
}

void drawScoreboard(float top, float bottom) {
    const std::vector<NetState> rows = scoreboardRows(makeState(), otherStates());
    const float w = uiWidth(), h = uiHeight();
    // The 70 px are the title, the headings and the margin below. With 400 px of room, 4 rows keep
    // the 30 px pitch, while 16 rows get 330 / 16, about 20.6 px, and 16.6 px text. The own row is
    // there in any case, so the count is never zero.
    const float pitch = std::clamp((bottom - top - 70) / (float)rows.size(), MIN_PITCH, ROW_PITCH);
    const float size = std::min(18.0f, pitch - 4);
    const float height = pitch * (float)rows.size() + 70;
    const float x = w / 2 - SCOREBOARD_W / 2;
    // Centred on the screen, then moved up if it would pass bottom; top wins last, so a table too
    // high even at MIN_PITCH runs over the lower limit.
    const float y0 = std::max(std::min(h / 2 - height / 2, bottom - height), top);
    layoutCover();
    panel({x, y0, SCOREBOARD_W, height}, 0.85f);
    textC("Игроки", w / 2, y0 + 10, 24, C_GOLD, fontBold);
    const char *heads[5] = {"Имя", "Самолёт", "Сбил", "Сбит", "Очки"};
    const float columns[5] = {20, 220, 340, 410, 480};
    for (int i = 0; i < 5; i++) text(heads[i], x + columns[i], y0 + 44, 15, C_LABEL);
    float y = y0 + 44;
    // y starts at the heading line and grows before each row is drawn, which puts the first row
    // one pitch below the headings.
    for (const NetState &s : rows) drawRow(s, x, y += pitch, size);
}
