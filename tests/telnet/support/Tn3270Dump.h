// The 3270 state as text, for tests and the engine harness: named facts (geometry,
// parser, addresses, keyboard, the field ring, each row of the character plane through
// the inbound translation, each row's attribute-plane runs) joined into one dump, and a
// checker of the field ring.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include "telnet/blockmode/Tn3270State.h"

inline std::string Tn3270Hex(unsigned value, int digits = 2) {
    char b[16];
    snprintf(b, sizeof b, "%0*x", digits, value);
    return b;
}
// Bytes as lower-case hex, each followed by a blank.
inline std::string Tn3270HexBytes(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes)
        out += Tn3270Hex(b) + " ";
    return out;
}

// Every field from the lowest start, "|" between: "START+LENGTH fFLAGS aATTRIBUTE cPLANE
// xEXTENDED" (the node's attribute byte, the one in the character plane with its
// modified data tag, the attribute plane's byte).
inline std::string Tn3270Fields(const Tn3270State& s) {
    const Tn3270FieldNode* first = s.CurrentField;
    if (first == nullptr)
        return "";
    int steps = 0;
    while (first->Previous->Start < first->Start && ++steps < 4000)
        first = first->Previous;
    std::string out;
    const Tn3270FieldNode* node = first;
    do {
        if (!out.empty())
            out += "|";
        out += std::to_string(node->Start) + "+" + std::to_string(node->Length) + " f" + Tn3270Hex(node->Flags) +
               " a" + Tn3270Hex(node->Attribute) + " c" + Tn3270Hex(s.CharPlane ? s.CharPlane[node->Start] : 0) +
               " x" + Tn3270Hex(s.AttrPlane ? s.AttrPlane[node->Start] : 0);
        node = node->Next;
    } while (node != first && ++steps < 8000);
    return out;
}

// What is wrong with the ring, or "": links both ways, starts ascending around it with
// one wrap, lengths reaching from each start to the next, summing to the buffer, the
// current field holding the buffer address.
inline std::string Tn3270RingProblem(const Tn3270State& s) {
    const Tn3270FieldNode* first = s.CurrentField;
    if (first == nullptr)
        return "";
    const int size = s.BufferSize;
    long total = 0;
    int wraps = 0, count = 0;
    const Tn3270FieldNode* node = first;
    do {
        if (node->Next == nullptr || node->Previous == nullptr)
            return "a null link at " + std::to_string(node->Start);
        if (node->Next->Previous != node || node->Previous->Next != node)
            return "links disagree at " + std::to_string(node->Start);
        if (node->Start >= size)
            return "a start beyond the buffer: " + std::to_string(node->Start);
        if (node->Length == 0 || node->Length > size)
            return "length " + std::to_string(node->Length) + " at " + std::to_string(node->Start);
        if ((node->Start + node->Length) % size != node->Next->Start)
            return "the field at " + std::to_string(node->Start) + " does not reach the next";
        if (node->Next->Start <= node->Start)
            ++wraps;
        total += node->Length;
        if (++count > size)
            return "more fields than positions";
        node = node->Next;
    } while (node != first);
    if (total != size)
        return "lengths sum to " + std::to_string(total);
    if (wraps != 1)
        return "starts wrap " + std::to_string(wraps) + " times";
    if ((s.BufferAddress - first->Start + size) % size >= first->Length)
        return "the current field does not hold the buffer address";
    return "";
}

// The positions that hold a field attribute.
inline std::vector<bool> Tn3270AttributePositions(const Tn3270State& s) {
    std::vector<bool> at(s.BufferSize, false);
    const Tn3270FieldNode* node = s.CurrentField;
    for (int steps = 0; node != nullptr && steps < s.BufferSize; ++steps) {
        if (node->Start < s.BufferSize)
            at[node->Start] = true;
        node = node->Next;
        if (node == s.CurrentField)
            break;
    }
    return at;
}

// A row's characters through the inbound translation: nulls and attributes as blanks,
// other unprintables as \xHH, trailing blanks dropped.
inline std::string Tn3270RowText(const Tn3270State& s, const uint8_t* translation, int row,
                                 const std::vector<bool>& attributes) {
    std::string text;
    if (s.CharPlane == nullptr || s.Columns == 0)
        return text;
    for (int c = 0; c < s.Columns; ++c) {
        const int p = row * s.Columns + c;
        const uint8_t b = s.CharPlane[p];
        const uint8_t shown = attributes[p] || b == 0 ? ' ' : translation ? translation[256 + b] : b;
        if (shown >= 0x20 && shown < 0x7F && shown != '\\')
            text += static_cast<char>(shown);
        else
            text += "\\x" + Tn3270Hex(shown);
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The attribute plane's non-zero runs of a row: " FIRST-LAST:HEX" each.
inline std::string Tn3270AttributeRuns(const Tn3270State& s, int row) {
    std::string runs;
    if (s.AttrPlane == nullptr)
        return runs;
    for (int c = 0; c < s.Columns;) {
        const uint8_t a = s.AttrPlane[row * s.Columns + c];
        int end = c;
        while (end + 1 < s.Columns && s.AttrPlane[row * s.Columns + end + 1] == a)
            ++end;
        if (a != 0)
            runs += " " + std::to_string(c) + "-" + std::to_string(end) + ":" + Tn3270Hex(a);
        c = end + 1;
    }
    return runs;
}

using Tn3270FactMap = std::map<std::string, std::string>;

inline Tn3270FactMap Tn3270Facts(const Tn3270State& s, const uint8_t* translation) {
    Tn3270FactMap f;
    auto n = [](int v) { return std::to_string(v); };
    f["geometry"] = n(s.Columns) + "x" + n(s.Rows);
    f["size"] = n(s.BufferSize);
    f["alternate"] = n(s.AlternateColumns) + "x" + n(s.AlternateRows) + "/" + n(s.AlternateSize);
    f["default"] = n(s.DefaultSize);
    f["extended"] = n(s.ExtendedModel);
    f["parser"] = n(s.ParserState);
    f["address"] = n(s.BufferAddress);
    f["cursor"] = n(s.CursorAddress);
    f["count"] = n(s.FieldCount);
    f["locked"] = n(s.KeyboardLocked);
    f["restore"] = n(s.RestoreKeyboard);
    f["reply"] = n(s.ReplyMode);
    f["aid"] = Tn3270Hex(s.Aid);
    f["alarm"] = n(s.AlarmPending);
    f["inhibit"] = n(s.InhibitShown);
    f["blank"] = n(s.ScreenBlank);
    f["perchar"] = n(s.PerCharacter);
    f["colour"] = n(s.ExtendedColour);
    f["charattr"] = Tn3270Hex(s.CharacterAttribute);
    f["fields"] = Tn3270Fields(s);
    const std::vector<bool> attributes = Tn3270AttributePositions(s);
    for (int r = 0; r < s.Rows; ++r) {
        const std::string text = Tn3270RowText(s, translation, r, attributes);
        if (!text.empty())
            f["row" + n(r)] = text;
        const std::string runs = Tn3270AttributeRuns(s, r);
        if (!runs.empty())
            f["attr" + n(r)] = runs.substr(1);
    }
    return f;
}

// The facts one a line, "name: value", in name order.
inline std::string Tn3270Dump(const Tn3270State& s, const uint8_t* translation) {
    std::string out;
    for (const auto& fact : Tn3270Facts(s, translation))
        out += fact.first + ": " + fact.second + "\n";
    return out;
}
