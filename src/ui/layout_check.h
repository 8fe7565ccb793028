// The layout check: while it records, the toolkit and the screens note every control, readable
// text and instrument they draw; the check then finds overlaps, clipped labels and widgets outside.
#pragma once

#include <string>
#include <vector>

#include "raylib.h"

enum LayoutKind {
    LAYOUT_CONTROL,  // something to press: button, field, card, key, touch button
    LAYOUT_TEXT,     // a readable text
    LAYOUT_GAUGE,    // a readable instrument: minimap, attitude indicator, panel of values
};

// One thing drawn, in UI px.
struct LayoutItem {
    LayoutKind kind;
    Rectangle rect;    // what it covers (a text: its measured box)
    std::string name;  // label or text, for the log
    int group;         // items of one group belong together (a button and its label); 0 none
    bool boxed;        // a text that must lie inside `box`
    Rectangle box;     // the room of a boxed text
    bool kept;         // must stay visible when the on-screen keyboard opens (the field being typed in)
};

//
// layout_check.cpp
//
extern bool layoutRecording;                 // the toolkit notes what it draws
extern std::vector<LayoutItem> layoutItems;  // noted since the last layoutBegin

void layoutBegin();  // forget what was noted and start recording
void layoutEnd();    // stop recording
// A new group that the following notes join until layoutLeaveGroup (groups nest one deep).
int layoutEnterGroup();
void layoutLeaveGroup();
void layoutNote(LayoutKind kind, Rectangle r, const std::string &name);
void layoutNoteText(Rectangle r, const std::string &s);                      // a free text
void layoutNoteBoxedText(Rectangle r, const std::string &s, Rectangle box);  // a label inside its room
// What is drawn from here on hides everything noted before (a modal overlay with its dimming).
void layoutCover();
// The keyboard's strip hides what lies under it, except what is kept (which then overlaps the strip).
void layoutCoverStrip(Rectangle strip);
// Notes between these are kept (the focused field, the buttons that go with it).
void layoutKeepBegin();
void layoutKeepEnd();
// Texts drawn between these are not checked (labels that follow things in the 3D view).
void layoutSkipBegin();
void layoutSkipEnd();

// The problems of one screen: a log line each, counted by kind.
struct LayoutReport {
    std::vector<std::string> lines;  // "SCREEN: overlap A B", "SCREEN: clipped LABEL", "SCREEN: outside WIDGET"
    int overlaps = 0, clipped = 0, outside = 0;
};

// Overlaps between items of different groups (controls, texts and gauges alike), boxed texts
// wider or taller than their room, and items not inside the width x height screen.
LayoutReport layoutProblems(const std::vector<LayoutItem> &items, float width, float height, const std::string &screen);
