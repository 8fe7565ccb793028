// The main menu and hangar.
#include "ui/menu.h"

#include <algorithm>
#include <cmath>

#include "app/main.h"
#include "data/custom_models.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "render/avatars.h"
#include "ui/focus.h"
#include "ui/join.h"
#include "ui/layout_check.h"
#include "ui/toolkit.h"
#include "ui/ui_scale.h"

// Draws the main menu each frame and acts on its buttons at once. drawMenu takes the fixed
// positions from menuLayout and works downwards, passing on a running y because the part below the
// models row differs in height. Aircraft types 0 to 3 are the built-in cards and a type from 4 on
// is entry type - 4 of customPlanes. Choosing an aircraft writes the settings, saves them and
// resets the player; editing a user model goes through applyMountEdit and remount. The screens are
// switched through shared state such as screen, settingsOpen and menuError.
static constexpr Color TITLE_COLOUR = {127, 212, 255, 255};
static constexpr Color SUBTITLE_COLOUR = {156, 204, 204, 255};
static constexpr Color BACKDROP_LEFT = {3, 10, 22, 235};
static constexpr Color BACKDROP_RIGHT = {3, 10, 22, 0};
static constexpr Color CARD_SELECTED_FILL = {255, 213, 74, 26};
static constexpr Color CARD_SELECTED_LINE = {255, 213, 74, 255};
static constexpr Color CARD_HOVER_FILL = {140, 220, 255, 26};
static constexpr Color CARD_FILL = {255, 255, 255, 13};
static constexpr Color CARD_LINE = {140, 220, 255, 46};
static constexpr Color DESCRIPTION_COLOUR = {201, 214, 224, 255};
static constexpr Color PILL_ON = {255, 213, 74, 255};
static constexpr Color PILL_OFF = {255, 255, 255, 36};
static constexpr Color ARMAMENT_COLOUR = {255, 207, 112, 255};
static constexpr Color ERROR_COLOUR = {255, 120, 100, 255};

static constexpr float LEFT = 36;           // left edge of everything in the menu
static constexpr float COLUMN_RIGHT = 832;  // right edge of the cards and the buttons
static constexpr float COLUMN_W = COLUMN_RIGHT - LEFT;
static constexpr float BACKDROP_MARGIN = 24;                        // solid backdrop beyond the column's right edge
static constexpr float BACKDROP_FADE = 160;                         // then fading out over this width at least
static constexpr float PILLS_X = 104, PILL_STEP = 15, PILL_W = 12;  // rating pills, from the card's left
static constexpr float CARD_STEP = 202, CARD_W = 190;
static constexpr float DESCRIPTION_W = 162;
static constexpr const char *RATING_NAMES[3] = {"Скорость", "Манёвренность", "Простота"};
static constexpr const char *ELLIPSIS = "…";
static constexpr const char *NO_MODELS = "нет — положите .obj / .stl / .glb в models\\planes";
static constexpr const char *BASE_NAMES[3] = {"Стриж", "Беркут", "Сокол"};
static constexpr const char *EXPORT_HINT = "SketchUp: Файл → Экспорт → 3D-модель → OBJ или STL";

//----------------------------------------------------------------------------------
// Layout and text fitting
//----------------------------------------------------------------------------------
MenuLayout menuLayout(float windowHeight) {
    // Zeroing everything leaves subtitle and descriptions false, so the low layout need not set
    // them.
    MenuLayout m = {};
    m.tall = windowHeight >= MENU_TALL_HEIGHT;
    if (!m.tall) {
        m.title = {36, 8};
        m.titleSize = 38;
        m.nameLabel = {436, 18};
        m.nameField = {556, 10, 250, 36};
        m.cardTop = 60;
        m.cardHeight = 198;
        m.ratingsOffset = 62;
        m.armamentOffset = 118;
        m.modelsOffset = 208;
        m.primaryHeight = 44;
        m.serverGap = 60;
        m.serverHeight = 40;
        m.settingsGap = 48;
        m.helpGap = 48;
        return m;
    }
    // The column is centred around a half-height of 386 px: a window of 800 starts it at 14, and
    // from 792 down it stays at 10.
    const float T = std::max(10.0f, windowHeight / 2 - 386);
    m.title = {36, T};
    m.titleSize = 52;
    m.subtitle = true;
    m.subtitlePos = {38, T + 58};
    m.nameLabel = {36, T + 108};
    m.nameField = {166, T + 100, 250, 36};
    m.cardTop = T + 156;
    m.cardHeight = 258;
    m.ratingsOffset = 118;
    m.armamentOffset = 174;
    m.modelsOffset = 268;
    m.descriptions = true;
    m.primaryHeight = 50;
    m.serverGap = 68;
    m.serverHeight = 44;
    m.settingsGap = 54;
    m.helpGap = 56;
    return m;
}

// Lays the buttons out from left to right without drawing them. A label measuring 80 px gets a
// button of 106, and the next one starts 112 px further on.
ModelRow modelRow(const std::vector<std::string> &names, float y, const TextWidth &width) {
    ModelRow row;
    float x = MODEL_ROW_X;
    for (size_t i = 0; i < names.size(); i++) {
        std::string label = fitLabel(names[i], MODEL_LABEL_MAX, width);
        float w = width(label) + 26;
        // The first button that does not fit ends the row, even if a later, shorter one would, so
        // the shown models are the first ones in order; moreX is where the ellipsis goes.
        if (x + w > MODEL_ROW_END) {
            row.more = true;
            row.moreX = x;
            break;
        }
        // The index into names is kept with the button, since the label may have been shortened.
        row.buttons.push_back({(int)i, label, {x, y, w, 34}});
        x += w + 6;
    }
    return row;
}

//----------------------------------------------------------------------------------
// Mounting a user model
//----------------------------------------------------------------------------------
struct MountButton {
    MountEdit edit;
    const char *label;  // "Физика: " is followed by the base name
    float x, width;
};

// The last button ends at x 630, which leaves room for the picture that drawMountRow puts at 682;
// a wider row would run into it.
static constexpr MountButton MOUNT_BUTTONS[] = {
    {MOUNT_BASE, "Физика: ", 36, 168}, {MOUNT_TURN, "Повернуть", 210, 112}, {MOUNT_FLIP, "Перевернуть", 328, 126},
    {MOUNT_SMALLER, "-", 460, 34},     {MOUNT_LARGER, "+", 498, 34},        {MOUNT_AXES, "Оси Y/Z", 538, 92},
};

// Sizes change by a factor, so one step up and one down cancel out, unless a limit cut the first
// one short.
static constexpr float SCALE_STEP = 1.15f, SCALE_MIN = 0.2f, SCALE_MAX = 5;

// A settings file may hold any angle, negative ones too; the result lies in 0..360 and is never
// -0 (which the settings file would show as "-0").
static float turnedQuarter(float degrees) {
    // fmod keeps the sign: 270 gives 0, and -200 gives -110, which the next line lifts to 250.
    float r = std::fmod(degrees + 90, 360.0f);
    if (r < 0) r += 360;
    // -450 comes out of fmod as -0, which is not below 0; adding +0 turns it into plain 0.
    return r + 0.0f;
}

// A negative zup means no choice was made; then STL models take 1 and the others 0.
int currentAxis(const CustomModel &m) { return m.zup >= 0 ? m.zup : (m.isStl ? 1 : 0); }

// Changes the settings of the model and nothing else; the caller must follow with remount for the
// change to be baked and saved.
void applyMountEdit(CustomModel &m, MountEdit e) {
    switch (e) {
        case MOUNT_BASE: m.base = (m.base + 1) % 3; break;
        case MOUNT_TURN: m.rotate = turnedQuarter(m.rotate); break;
        case MOUNT_FLIP: m.flip = !m.flip; break;
        case MOUNT_SMALLER: m.size = std::max(m.size / SCALE_STEP, SCALE_MIN); break;
        case MOUNT_LARGER: m.size = std::min(m.size * SCALE_STEP, SCALE_MAX); break;
        // Starts from the axis in effect, so the first press always changes something: an STL with
        // no choice made counts as 1 and goes to 0.
        case MOUNT_AXES: m.zup = currentAxis(m) == 1 ? 0 : 1; break;
    }
}

//----------------------------------------------------------------------------------
// Help lines
//----------------------------------------------------------------------------------
std::string fireKeys() {
    // A key code of 0 is an unassigned slot; with one slot filled that key stands alone, with none
    // a dash is shown.
    const int a = S.keys[fire][0], b = S.keys[fire][1];
    if (a && b) return keyName(a) + "/" + keyName(b);
    if (a || b) return keyName(a ? a : b);
    return "—";
}

static std::string keyPair(Action a, Action b) { return key1(a) + "/" + key1(b); }

// Every branch returns exactly two lines, and drawActions relies on that when it reads entries 0
// and 1. The key names are looked up on each call, so a changed binding shows at once.
std::vector<std::string> helpLines() {
    static const char *const TOUCH_SECOND =
        "Вести пальцем по свободному месту — осмотреться · «Назад» — меню · режим меняется в настройках";
    if (S.touch == 1)
        return {"Управление: левый стик — газ и руль, правый стик — тангаж и крен, кнопки справа — огонь и бомбы",
                TOUCH_SECOND};
    if (S.touch == 2)
        return {"Управление: наклон телефона — крен и тангаж, левый стик — газ и руль, кнопки справа — огонь и бомбы",
                TOUCH_SECOND};
    return {"Управление: " + keyPair(pitchdown, pitchup) + " тангаж · " + keyPair(rollleft, rollright) + " крен · " +
                keyPair(yawleft, yawright) + " руль · " + keyPair(thrup, thrdown) + " газ · " + key1(boost) +
                " форсаж · " + fireKeys() + " огонь · " + key1(bomb) + " бомба",
            key1(brake) + " тормоз · " + key1(gear) + " шасси · " + key1(camera) + " камера · " + key1(scores) +
                " игроки · Esc меню · " + key1(restart) + " — снова в полёт   (клавиши меняются в настройках)"};
}

//----------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------
static float buttonLabelWidth(const std::string &s) { return MeasureTextEx(fontUI, s.c_str(), 20, 0.5f).x; }
// Size 13 must match the size drawCard writes the description in, or the lines would be wrapped
// for a different width.
static float descriptionWidth(const std::string &s) { return MeasureTextEx(fontUI, s.c_str(), 13, 0.5f).x; }

// A solid backdrop under the whole column, whatever lies behind, fading out to its right.
static void drawBackdrop() {
    const float w = uiWidth(), h = uiHeight();
    const float solid = COLUMN_RIGHT + BACKDROP_MARGIN;
    // The fade aims to end at 72 % of the window: with 1600 px that is 1152 - 856 = 296 px wide.
    // At 1280 px only about 66 would remain, so the minimum of 160 applies.
    const float fade = std::max(0.72f * w - solid, BACKDROP_FADE);
    DrawRectangleRec({0, 0, solid, h}, BACKDROP_LEFT);
    // The call takes whole pixels; rounding up keeps a fractional size from leaving an uncovered
    // edge.
    DrawRectangleGradientH((int)solid, 0, (int)std::ceil(fade), (int)std::ceil(h), BACKDROP_LEFT, BACKDROP_RIGHT);
}

static void drawHeader(const MenuLayout &m) {
    drawBackdrop();
    text("Орлиндар", m.title.x, m.title.y, m.titleSize, TITLE_COLOUR, fontBold);
    if (m.subtitle)
        text("Город Ош · Ферганская долина · полёты по сети", m.subtitlePos.x, m.subtitlePos.y, 18, SUBTITLE_COLOUR);
}

// The field edits a copy of S.name, which goes back through copyName (never half a character).
static void drawNameField(const MenuLayout &m) {
    text("Имя пилота:", m.nameLabel.x, m.nameLabel.y, 18, C_LABEL);
    std::string name = S.name;
    // Confirming the name takes the focus away from the field.
    if (textField(1, m.nameField, name, NAME_BYTES, "Пилот", false)) focusedField = -1;
    // The new name is stored in S but not saved here; it reaches the settings file with a later
    // saveSettings.
    if (name != S.name) copyName(S.name, name, sizeof S.name);
}

// A built-in aircraft and a user model exclude each other, so the model's file name is emptied
// along with setting the type.
static void chooseBuiltIn(int type) {
    S.plane = type;
    S.planefile[0] = '\0';
    saveSettings();
    resetPlayer(true);
}

static void drawRatings(const AircraftDef &d, float x, float top) {
    for (int j = 0; j < 3; j++) {
        const float row = top + 18 * j;
        // The label's room ends 4 px before the pills: 14 + 86 = 100 against 104.
        textIn(RATING_NAMES[j], {x + 14, row, PILLS_X - 18, 13}, 13, C_DIM);
        // A rating of 3 lights pills 0, 1 and 2; five or more lights all of them.
        for (int k = 0; k < 5; k++)
            DrawRectangleRounded({x + PILLS_X + PILL_STEP * k, row + 5, PILL_W, 6}, 1, 4,
                                 k < d.ratings[j] ? PILL_ON : PILL_OFF);
    }
}

static void drawCard(const MenuLayout &m, int i, bool selected) {
    const AircraftDef &d = AC[i];
    // With four cards the last starts at 36 + 606 = 642 and ends at 832, exactly COLUMN_RIGHT;
    // changing the step or the width breaks that.
    const float x = LEFT + CARD_STEP * i, top = m.cardTop;
    const Rectangle r = {x, top, CARD_W, m.cardHeight};
    const bool padChosen = focusWidget(r, FOCUS_BUTTON);
    const bool hovered = CheckCollisionPointRec(uiMouse(), r);
    const Color fill = selected ? CARD_SELECTED_FILL : (hovered ? CARD_HOVER_FILL : CARD_FILL);
    DrawRectangleRounded(r, 0.08f, 8, fill);
    DrawRectangleRoundedLinesEx(r, 0.08f, 8, 2, selected ? CARD_SELECTED_LINE : CARD_LINE);
    // The card and everything written on it form one group, so that its texts do not count as
    // overlapping the card.
    layoutEnterGroup();
    layoutNote(LAYOUT_CONTROL, r, d.name);

    DrawRectangleRounded({x + 8, top + 8, 174, 54}, 0.15f, 6, {255, 255, 255, (unsigned char)(selected ? 22 : 10)});
    drawAvatar(i, {x + 8, top + 6, 174, 58}, WHITE);

    text(d.name, x + 14, top + 68, 24, WHITE, fontBold);
    textIn(d.klass, {x + 14, top + 98, CARD_W - 28, 14}, 14, C_LABEL);
    if (m.descriptions) {
        float y = top + 120;
        // There is room for three lines: they start at 120, 136 and 152, while the ratings begin
        // at 176 in the tall layout. A fourth would run into them.
        for (const std::string &line : wrapWords(d.desc, DESCRIPTION_W, descriptionWidth)) {
            text(line, x + 14, y, 13, DESCRIPTION_COLOUR);
            y += 16;
        }
    }
    drawRatings(d, x, top + 58 + m.ratingsOffset);
    textIn(d.weapons, {x + 14, top + 58 + m.armamentOffset, CARD_W - 28, 14}, 14, ARMAMENT_COLOUR);
    layoutLeaveGroup();

    // Pressing the card already selected does nothing, which spares the player a needless reset.
    if (!selected && (padChosen || (hovered && IsMouseButtonReleased(MOUSE_BUTTON_LEFT)))) chooseBuiltIn(i);
}

static void chooseUserPlane(int index) {
    // The choice is stored by file name rather than index, so it does not depend on the order of
    // the list after a reload.
    storePlaneFile(customPlanes[index].file);
    saveSettings();
    resetPlayer(true);
}

static void openModelsFolder() {
    std::string path = std::string(GetWorkingDirectory()) + "/models/planes";
    // Backslashes give the path its Windows form.
    std::replace(path.begin(), path.end(), '/', '\\');
    OpenURL(path.c_str());
}

static void drawModelsRow(float y) {
    text("Свои модели:", LEFT, y + 7, 16, C_LABEL);
    std::vector<std::string> names;
    for (const CustomModel &m : customPlanes) names.push_back(m.name);
    if (names.empty()) {
        text(NO_MODELS, MODEL_ROW_X, y + 8, 14, C_DIM);
    } else {
        // For a built-in aircraft this is negative and matches no button, so no model is
        // highlighted.
        const int selected = selectedType() - 4;
        const ModelRow row = modelRow(names, y, buttonLabelWidth);
        for (const ModelButton &b : row.buttons)
            if (button(b.rect, b.label, false, b.model == selected)) chooseUserPlane(b.model);
        if (row.more) text(ELLIPSIS, row.moreX, y + 4, 20, C_DIM);
    }
    if (button({642, y, 92, 34}, "Папка")) openModelsFolder();
    // Reloading may change customPlanes under the selected type, which is why drawMenu asks for
    // the type again and checks it against the list afterwards.
    if (button({740, y, 92, 34}, "Обновить")) {
        loadCustomModels();
        resetPlayer(true);
    }
}

// After a change the model is baked anew with its aircraft row, saved, flown fresh and pictured again.
static void remount(CustomModel &m) {
    // The model and its aircraft row are renewed before resetPlayer, so the fresh flight starts
    // with the changed aircraft.
    bakeModel(m);
    rebuildDefs();
    saveModelIni(m);
    resetPlayer(true);
    avatarsDirty = true;
}

// type - 4 indexes customPlanes unchecked; drawMenu makes sure it is in range before calling.
static void drawMountRow(int type, float y) {
    CustomModel &m = customPlanes[type - 4];
    for (const MountButton &b : MOUNT_BUTTONS) {
        // The clamp keeps a base outside 0..2 from reading past BASE_NAMES.
        std::string label =
            b.edit == MOUNT_BASE ? b.label + std::string(BASE_NAMES[std::clamp(m.base, 0, 2)]) : b.label;
        if (button({b.x, y, b.width, 32}, label)) {
            applyMountEdit(m, b.edit);
            remount(m);
        }
    }
    drawAvatar(type, {682, y - 4, 150, 64}, WHITE);
    // An error takes the place of the model's facts, as both use the same line under the buttons.
    if (!menuError.empty()) {
        textIn(menuError, {LEFT, y + 37, COLUMN_W, 16}, 16, ERROR_COLOUR);
        return;
    }
    // Span and length are the extents of the model's bounds along x and z: from -5 to 5 along x
    // reads 10.0 m.
    textIn(TextFormat("%s · %d треуг. · размах %.1f м · длина %.1f м", m.file.c_str(), m.triCount, m.bmax.x - m.bmin.x,
                      m.bmax.z - m.bmin.z),
           {LEFT, y + 38, COLUMN_W, 14}, 14, C_DIM);
}

// The join screen listens and broadcasts on a socket of its own, on any free port.
static void openJoinScreen() {
    // Any session still running is closed before the socket is opened anew. If opening fails, the
    // menu stays on screen and shows the error.
    netClose();
    if (!sock.open(0, true)) {
        menuError = "Не удалось открыть сетевой порт";
        return;
    }
    netMode = 0;
    found.clear();
    ipInput = S.lastip;
    screen = 1;
    // With 0 here drawJoin sends its first request straight away, provided GetTime is already past
    // DISCOVER_INTERVAL, rather than waiting out an earlier one.
    lastDiscover = 0;
    // The join screen shows the same menuError, so an old message from the menu must not follow it
    // there.
    menuError.clear();
}

static void drawActions(const MenuLayout &m, float y) {
    // Closing the network first ends any session, so the flight really is a solo one.
    if (button({LEFT, y + 8, 796, m.primaryHeight}, "Одиночный полёт", true)) {
        netClose();
        startGame();
    }
    const float serverRow = y + m.serverGap;
    if (button({LEFT, serverRow, 392, m.serverHeight}, "Создать сервер")) {
        // The game starts only if the server could be set up; otherwise the menu stays and shows
        // the reason.
        if (startHost()) {
            menuError.clear();
            startGame();
        } else {
            menuError = "Не удалось создать сервер: порт 27015 занят?";
        }
    }
    // Paired buttons fill the column: 36 + 392 = 428, a gap of 12, then 440 + 392 = 832.
    if (button({440, serverRow, 392, m.serverHeight}, "Подключиться")) openJoinScreen();
    const float settingsRow = serverRow + m.settingsGap;
    if (button({LEFT, settingsRow, 392, 40}, "Настройки")) settingsOpen = true;
    if (button({440, settingsRow, 392, 40}, "Выход")) quitRequested = true;

    const std::vector<std::string> help = helpLines();
    textIn(help[0], {LEFT, settingsRow + m.helpGap, COLUMN_W, 15}, 15, C_DIM);
    textIn(help[1], {LEFT, settingsRow + m.helpGap + 20, COLUMN_W, 15}, 15, C_DIM);
}

// Hidden under the settings overlay, so clicks and keys meant for it never reach the menu.
void drawMenu() {
    if (settingsOpen) return;
    const MenuLayout m = menuLayout(uiHeight());
    drawHeader(m);
    drawNameField(m);
    // Read once before the loop, so a click on one card does not move the highlight halfway
    // through the drawing.
    const int selected = selectedType();
    for (int i = 0; i < 4; i++) drawCard(m, i, i == selected);

    float y = m.cardTop + m.modelsOffset;
    drawModelsRow(y);
    y += 42;
    const int type = selectedType();  // a card or model button may just have changed it
    // The second test guards the index: type 5 with a single model gives 1 < 1 and falls to the
    // else branch.
    if (type >= 4 && type - 4 < (int)customPlanes.size()) {
        drawMountRow(type, y);
        // The mount row needs 60 px for its buttons and the line below them, the plain report line
        // only 24, so the actions move down when a user model is selected.
        y += 60;
    } else {
        // An error takes the place of the report line.
        if (!menuError.empty()) textIn(menuError, {LEFT, y + 1, COLUMN_W, 16}, 16, ERROR_COLOUR);
        else
            textIn(modelsReport + "   ·   " + modelFormats() + "   ·   " + EXPORT_HINT, {LEFT, y + 2, COLUMN_W, 14}, 14,
                   C_DIM);
        y += 24;
    }
    drawActions(m, y);
}
