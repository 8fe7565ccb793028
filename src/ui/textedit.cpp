/*
 * Applies one frame of typed input to a UTF-8 string. editField drives the rest: characters are
 * encoded and appended whole or not at all, and deleted whole, so the string is not cut inside a
 * character.
 */
#include "ui/textedit.h"

// The number of bytes grows with the code point: 0x42F needs two, 0xD0 from its upper bits and
// 0xAF from its lower six.
std::string utf8Encode(int cp) {
    std::string out;
    if (cp < 32 || cp == 127 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

bool addressChar(int cp) {
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9') || cp == '.' || cp == ':' ||
           cp == '-';
}

bool appendChar(std::string &s, int cp, int maxBytes) {
    std::string bytes = utf8Encode(cp);
    // A negative limit counts as 0; converted to size_t directly it would become a huge one.
    if (bytes.empty() || s.size() + bytes.size() > size_t(maxBytes < 0 ? 0 : maxBytes)) return false;
    s += bytes;
    return true;
}

void deleteLastChar(std::string &s) {
    while (!s.empty()) {
        // Continuation bytes have the form 10xxxxxx. They are removed until the lead byte has gone
        // too.
        bool continuation = (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80;
        s.pop_back();
        if (!continuation) return;
    }
}

FieldEdit editField(std::string &s, int maxBytes, bool address, const FieldInput &in) {
    FieldEdit r;
    for (int cp : in.chars)
        if (!address || addressChar(cp)) appendChar(s, cp, maxBytes);
    if (in.backspace) deleteLastChar(s);
    if (in.enter) r.confirmed = true;
    for (int code : in.osk) {
        if (code == OSK_DELETE) {
            deleteLastChar(s);
        } else if (code == OSK_DONE) {
            r.done = true;
            r.confirmed = true;
        } else if (code > 0) {
            appendChar(s, code, maxBytes);
            r.oskTyped = true;
        }
    }
    return r;
}
