// The main menu and hangar: pilot name, aircraft cards, the user-model row, the action buttons
// and the help lines. It owns no data; the models, network and settings it drives are others'.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "raylib.h"
#include "ui/toolkit.h"  // TextWidth, fitLabel

// Positions and sizes of one of the two layouts, px from the window's top-left corner.
struct MenuLayout {
    bool tall;      // window at least MENU_TALL_HEIGHT px high
    Vector2 title;  // title position
    float titleSize;
    bool subtitle;  // the subtitle line is shown
    Vector2 subtitlePos;
    Vector2 nameLabel;  // "Имя пилота:"
    Rectangle nameField;
    float cardTop, cardHeight;
    float ratingsOffset;   // ratings block below the picture (card top + 58)
    float armamentOffset;  // armament line below the picture
    float modelsOffset;    // user-model row below the card top
    bool descriptions;     // description text on the cards
    float primaryHeight;   // "Одиночный полёт"
    float serverGap;       // from Y to the "Создать сервер" row
    float serverHeight;
    float settingsGap;  // from that row to the "Настройки" row
    float helpGap;      // from the "Настройки" row to the first help line
};

// One button of the user-model row.
struct ModelButton {
    int model;          // index into the user planes
    std::string label;  // display name, shortened with "…" when too wide
    Rectangle rect;
};

struct ModelRow {
    std::vector<ModelButton> buttons;
    bool more = false;  // the row was cut: "…" stands at moreX
    float moreX = 0;
};

// The buttons of the mounting row of a selected user model.
enum MountEdit { MOUNT_BASE, MOUNT_TURN, MOUNT_FLIP, MOUNT_SMALLER, MOUNT_LARGER, MOUNT_AXES };

struct CustomModel;

// The tall layout's content, a user model's mounting row included, is 739 px from its top at 10 px.
inline constexpr float MENU_TALL_HEIGHT = 756;
inline constexpr float MODEL_ROW_X = 148;      // first button
inline constexpr float MODEL_ROW_END = 636;    // no button's right edge passes this
inline constexpr float MODEL_LABEL_MAX = 140;  // widest label, px at 20 px

//
// menu.cpp
//
MenuLayout menuLayout(float windowHeight);
// Buttons of the user-model row at height y for the display names, left to right.
ModelRow modelRow(const std::vector<std::string> &names, float y, const TextWidth &width);
// The axis mode a model is baked with: the chosen one, or while automatic the detected one (STL: z up).
int currentAxis(const CustomModel &m);
// One press of a mounting button on m's settings (the caller re-bakes and saves).
void applyMountEdit(CustomModel &m, MountEdit e);
// "Space/…" for the fire action: both bound keys, the one bound, or "—".
std::string fireKeys();
// The two help lines below the buttons for the keyboard or touch mode of the settings.
std::vector<std::string> helpLines();

void drawMenu();
