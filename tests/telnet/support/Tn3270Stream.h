// Builders of 3270 records for tests and benchmarks: EBCDIC text, both address forms,
// orders, structured fields, and the telnet framing (IAC doubled, IAC EOR).
#pragma once
#include <stdint.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "telnet/blockmode/Tn3270State.h"

namespace tn3270 {
inline std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

// Text in the keyboard's code page, towards the host through the built-in table.
inline std::string Ebcdic(const std::string& text) {
    std::string s;
    for (unsigned char c : text)
        s += static_cast<char>(EbcdicDefaultTable[c]);
    return s;
}

// The 64 code characters of 12-bit addresses.
inline uint8_t AddressCode(int six) {
    static const uint8_t codes[64] = {
        0x40, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
        0x50, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
        0x60, 0x61, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
        0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    };
    return codes[six & 63];
}
inline std::string Address12(int a) { return Bytes({AddressCode(a >> 6), AddressCode(a)}); }
inline std::string Address14(int a) { return Bytes({(a >> 8) & 0x3F, a & 0xFF}); }

inline std::string Sba(int a) { return "\x11" + Address12(a); }
inline std::string Eua(int a) { return "\x12" + Address12(a); }
inline std::string Ra(int a, uint8_t c) { return "\x3c" + Address12(a) + static_cast<char>(c); }
inline std::string Sf(uint8_t attribute) { return Bytes({0x1D, attribute}); }
// Start Field Extended, Modify Field: the pair count, then the (type, value) pairs.
inline std::string Pairs(uint8_t order, std::initializer_list<std::pair<int, int>> pairs) {
    std::string s = Bytes({order, static_cast<int>(pairs.size())});
    for (const auto& p : pairs)
        s += Bytes({p.first, p.second});
    return s;
}
inline std::string Sfe(std::initializer_list<std::pair<int, int>> pairs) { return Pairs(0x29, pairs); }
inline std::string Mf(std::initializer_list<std::pair<int, int>> pairs) { return Pairs(0x2C, pairs); }
inline std::string Sa(int type, int value) { return Bytes({0x28, type, value}); }

// A structured field: its length (the two length bytes included), then the rest.
inline std::string Field(const std::string& body) {
    const size_t n = body.size() + 2;
    return Bytes({static_cast<int>(n >> 8 & 0xFF), static_cast<int>(n & 0xFF)}) + body;
}

// The Query reply's body: Color, Highlighting, Usable Area (the alternate size, the pixel
// ratios of the session's columns x rows at the cell size), Character Sets, Reply Modes.
inline std::string QueryReply(int altColumns, int altRows, int columns, int rows, int cellWidth, int cellHeight,
                              int size) {
    auto word = [](int v) { return Bytes({(v >> 8) & 0xFF, v & 0xFF}); };
    const int w = columns * cellWidth, h = rows * cellHeight;
    const std::string cw = Bytes({cellWidth & 0xFF}), ch = Bytes({cellHeight & 0xFF});
    return "\x88" +
           Field(Bytes({0x81, 0x86, 0x00, 0x08, 0x00, 0xF4, 0xF1, 0xF1, 0xF2, 0xF2, 0xF3, 0xF3, 0xF4, 0xF4, 0xF5,
                        0xF5, 0xF6, 0xF6, 0xF7, 0xF7})) +
           Field(Bytes({0x81, 0x87, 0x04, 0x00, 0xF0, 0xF1, 0xF1, 0xF2, 0xF2, 0xF4, 0xF4})) +
           Field(Bytes({0x81, 0x81, 0x01, 0x00}) + word(altColumns) + word(altRows) + Bytes({0x01}) + word(w) +
                 word(w) + word(h) + word(h) + cw + ch + word(size)) +
           Field(Bytes({0x81, 0x85, 0x80, 0x00}) + cw + ch + Bytes({0, 0, 0, 0, 0x03, 0, 0, 0})) +
           Field(Bytes({0x81, 0x88, 0x00, 0x01, 0x02}));
}

// A record as the telnet layer carries it: 0xFF doubled, then IAC EOR.
inline std::string Record(const std::string& body) {
    std::string s;
    for (char c : body) {
        s += c;
        if (static_cast<uint8_t>(c) == 0xFF)
            s += c;
    }
    return s + "\xff\xef";
}

// A benchmark screen: 300 fields spread over the buffer, each with its attribute, a colour and
// text up to the next one; every tenth field's text takes a colour of its own, and the
// last field is filled by Repeat to Address.
inline std::string ColouredScreen(int size, bool alternate) {
    std::string body = Bytes({alternate ? 0x7E : 0xF5, 0xC3});
    const int fields = 300, step = size / fields;
    for (int f = 0; f < fields; ++f) {
        const int at = f * step;
        body += Sba(at);
        body += Sfe({{0xC0, f % 3 ? 0x60 : 0x40}, {0x42, 0xF1 + f % 7}});
        std::string text;
        for (int i = 0; i < step - 1 - (f % 10 == 0 ? 3 : 0); ++i)
            text += static_cast<char>('A' + (f + i) % 26);
        if (f % 10 == 0)
            body += Sa(0x42, 0xF4);
        body += Ebcdic(text);
        if (f % 10 == 0)
            body += Sa(0x00, 0x00);
    }
    body += Ra(0, 0x5C);
    return body;
}
}  // namespace tn3270
