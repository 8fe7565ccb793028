// The layout check.
#include "ui/layout_check.h"

#include <algorithm>
#include <cstdio>

// Keeps a list of what one screen draws and then looks for layout faults in it. Between
// layoutBegin and layoutEnd the note functions append items, each stamped with the group, skip and
// keep state in force at that moment, so those calls must surround the drawing they concern. The
// cover functions take hidden items out again. layoutProblems works on the list it is given and
// touches none of the shared state.
bool layoutRecording = false;
std::vector<LayoutItem> layoutItems;

static int nextGroup = 1;
static int currentGroup = 0;
static int skipDepth = 0;
static int keepDepth = 0;

// Less than this (px) of common width or height is two edges touching, not an overlap.
static constexpr float TOUCHING = 0.5f;

static bool overlapping(Rectangle a, Rectangle b) {
    // The common width is negative when the rectangles lie apart; spans 0..100 and 99.8..150 share
    // 0.2 px and count as touching.
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > TOUCHING && h > TOUCHING;
}

void layoutBegin() {
    layoutItems.clear();
    nextGroup = 1;
    currentGroup = 0;
    skipDepth = 0;
    keepDepth = 0;
    layoutRecording = true;
}

void layoutEnd() { layoutRecording = false; }

int layoutEnterGroup() {
    // Numbers start at 1 because 0 means no group; entering again replaces the current group,
    // which is not restored on leaving.
    currentGroup = nextGroup++;
    return currentGroup;
}

void layoutLeaveGroup() { currentGroup = 0; }

static void note(LayoutKind kind, Rectangle r, const std::string &name, bool boxed, Rectangle box) {
    if (!layoutRecording || skipDepth > 0) return;
    layoutItems.push_back({kind, r, name, currentGroup, boxed, box, keepDepth > 0});
}

void layoutNote(LayoutKind kind, Rectangle r, const std::string &name) { note(kind, r, name, false, {}); }
void layoutNoteText(Rectangle r, const std::string &s) { note(LAYOUT_TEXT, r, s, false, {}); }
void layoutNoteBoxedText(Rectangle r, const std::string &s, Rectangle box) { note(LAYOUT_TEXT, r, s, true, box); }

void layoutCover() {
    // Only the list is emptied; the group numbering and the skip and keep depths carry on for the
    // overlay's own notes.
    if (layoutRecording) layoutItems.clear();
}

void layoutCoverStrip(Rectangle strip) {
    if (!layoutRecording) return;
    std::erase_if(layoutItems, [&](const LayoutItem &i) { return !i.kept && overlapping(i.rect, strip); });
}

void layoutKeepBegin() { keepDepth++; }
// Stopping at 0 keeps an unmatched end from cancelling the next begin.
void layoutKeepEnd() { keepDepth = std::max(keepDepth - 1, 0); }

void layoutSkipBegin() { skipDepth++; }
void layoutSkipEnd() { skipDepth = std::max(skipDepth - 1, 0); }

static std::string rectText(Rectangle r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
    return buf;
}

static std::string itemText(const LayoutItem &i) { return "«" + i.name + "» " + rectText(i.rect); }

static bool inside(Rectangle r, Rectangle room) {
    return r.x >= room.x - TOUCHING && r.y >= room.y - TOUCHING && r.x + r.width <= room.x + room.width + TOUCHING &&
           r.y + r.height <= room.y + room.height + TOUCHING;
}

// Two ungrouped items both have group 0 yet are still compared with each other.
static bool together(const LayoutItem &a, const LayoutItem &b) { return a.group != 0 && a.group == b.group; }

LayoutReport layoutProblems(const std::vector<LayoutItem> &items, float width, float height,
                            const std::string &screen) {
    LayoutReport report;
    const Rectangle window = {0, 0, width, height};
    for (size_t i = 0; i < items.size(); i++) {
        const LayoutItem &a = items[i];
        // Only sizes are compared here, not positions: a 120 px text in a 100 px box is clipped.
        if (a.boxed && (a.rect.width > a.box.width + TOUCHING || a.rect.height > a.box.height + TOUCHING)) {
            report.clipped++;
            report.lines.push_back(screen + ": clipped " + itemText(a) + " in " + rectText(a.box));
        }
        if (!inside(a.rect, window)) {
            report.outside++;
            report.lines.push_back(screen + ": outside " + itemText(a));
        }
        // Starting at i + 1 reports each pair once; one item can still appear in several lines.
        for (size_t j = i + 1; j < items.size(); j++) {
            const LayoutItem &b = items[j];
            if (together(a, b) || !overlapping(a.rect, b.rect)) continue;
            report.overlaps++;
            report.lines.push_back(screen + ": overlap " + itemText(a) + " " + itemText(b));
        }
    }
    return report;
}
