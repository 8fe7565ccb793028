// Editing rules of a one-line text field over a UTF-8 string: the byte limit, the address
// filter and deleting whole characters. Drawing, focus and reading the keyboard are the toolkit's.
#pragma once

#include <string>
#include <vector>

// Codes a text field reads from the on-screen keyboard queue besides code points.
inline constexpr int OSK_DELETE = -1;
inline constexpr int OSK_DONE = -2;

// One frame of input for the focused field.
struct FieldInput {
    std::vector<int> chars;  // code points typed on the keyboard, in order
    bool backspace = false;  // Backspace pressed or auto-repeated
    bool enter = false;      // Enter pressed
    std::vector<int> osk;    // on-screen keyboard queue: code points, -1 delete, -2 done
};

struct FieldEdit {
    bool confirmed = false;  // Enter, or done on the on-screen keyboard
    bool done = false;       // done on the on-screen keyboard: the field gives up the focus
    bool oskTyped = false;   // a code point came from the on-screen keyboard
};

// UTF-8 bytes of `cp`; empty for a control character or a value that is no character.
std::string utf8Encode(int cp);
// Characters an address ("host:port") field accepts.
bool addressChar(int cp);
// Appends `cp` when the result stays within `maxBytes`; false when it was dropped.
bool appendChar(std::string &s, int cp, int maxBytes);
// Removes the last whole UTF-8 character.
void deleteLastChar(std::string &s);
// Applies one frame of input in the field's order: typed characters, Backspace, Enter, the
// on-screen keyboard queue.
FieldEdit editField(std::string &s, int maxBytes, bool address, const FieldInput &in);
