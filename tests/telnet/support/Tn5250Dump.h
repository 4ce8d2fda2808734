// The 5250 block as text, for tests and the engine harness: named facts (geometry,
// addresses, keyboard, invite, pending read, the assembler, the last host header, the
// format table, and per row the display plane's text and the EBCDIC, attribute and
// field-number planes' runs) joined into one dump, and a checker of what a block may hold.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include <map>
#include <string>

#include "telnet/blockmode/Tn5250State.h"

inline std::string Tn5250Hex(unsigned value, int digits = 2) {
    char b[16];
    snprintf(b, sizeof b, "%0*x", digits, value);
    return b;
}

// Runs of equal values on a row that differ from `blank`: " FIRST-LAST:VALUE" each.
template <typename T, typename Show>
std::string Tn5250Runs(const T* plane, int from, int columns, T blank, Show show) {
    std::string runs;
    for (int c = 0; c < columns;) {
        const T v = plane[from + c];
        int end = c;
        while (end + 1 < columns && plane[from + end + 1] == v)
            ++end;
        if (v != blank)
            runs += " " + std::to_string(c) + "-" + std::to_string(end) + ":" + show(v);
        c = end + 1;
    }
    return runs.empty() ? runs : runs.substr(1);
}

// Every entry of the format table, "|" between: "START-END fFFW aATTRIBUTE sSEGMENT"
// with " hHIGHLIGHT" and " nFCWS" when there are any.
inline std::string Tn5250Fields(const Tn5250FormatTable& t) {
    std::string out;
    for (int i = 0; i < t.Count && i < TN5250_MAX_FIELDS; ++i) {
        const Tn5250FormatEntry& e = t.Entries[i];
        out += (i ? "|" : "") + std::to_string(e.Start) + "-" + std::to_string(e.End) + " f" + Tn5250Hex(e.Ffw, 4) +
               " a" + Tn5250Hex(e.Attribute) + " s" + std::to_string(e.Continuation);
        if (e.HighlightAttribute)
            out += " h" + Tn5250Hex(e.HighlightAttribute);
        if (e.FcwCount)
            out += " n" + std::to_string(e.FcwCount);
    }
    return out;
}

using Tn5250FactMap = std::map<std::string, std::string>;

inline Tn5250FactMap Tn5250Facts(const Tn5250Block& b) {
    Tn5250FactMap f;
    auto n = [](int v) { return std::to_string(v); };
    f["geometry"] = n(b.Columns) + "x" + n(b.Rows);
    f["cells"] = n(b.Cells);
    f["alternate"] = n(b.AlternateSize);
    f["cursor"] = n(b.Cursor);
    f["write"] = n(b.WriteAddress);
    f["home"] = n(b.HomeAddress);
    f["locked"] = n(b.KeyboardLocked);
    f["invited"] = n(b.Invited);
    f["pending"] = Tn5250Hex(b.PendingRead, 4);
    f["message"] = n(b.MessageLight);
    f["assembler"] = n(b.AssemblerState) + " header " + n(b.HeaderHeld) + " data " + n(b.DataHeld);
    std::string header;
    for (uint8_t h : b.GdsHeader)
        header += Tn5250Hex(h);
    f["header"] = header;
    f["count"] = n(b.Format.Count);
    f["fields"] = Tn5250Fields(b.Format);
    std::string soh;
    for (uint8_t h : b.Format.SohHeader)
        soh += Tn5250Hex(h);
    f["soh"] = soh;
    std::string constructs;
    int guard = 0;
    for (const Tn5250ConstructRecord* c = b.Format.ConstructHead; c != nullptr && guard++ < 200; c = c->Next)
        constructs += (constructs.empty() ? "" : "|") + n(c->Row) + "," + n(c->Column) + " k" + n(c->Kind) + " e" +
                      n(c->EntryIndex) + " t" + n(c->Total) + " p" + n(c->Slider);
    f["constructs"] = constructs;
    f["constructCount"] = n(b.Format.ConstructCount);
    const int columns = b.Columns > 0 && b.Columns <= 132 ? b.Columns : 0;
    for (int r = 0; columns && r < b.Rows && (r + 1) * columns <= TN5250_MAX_CELLS; ++r) {
        const int from = r * columns;
        std::string text(reinterpret_cast<const char*>(b.DisplayPlane + from), static_cast<size_t>(columns));
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        for (char& c : text)
            if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) >= 0x7F)
                c = '?';
        if (!text.empty())
            f["row" + n(r)] = text;
        const auto hex = [](uint8_t v) { return Tn5250Hex(v); };
        const std::string ebcdic = Tn5250Runs<uint8_t>(b.EbcdicPlane, from, columns, 0, hex);
        if (!ebcdic.empty())
            f["ebcdic" + n(r)] = ebcdic;
        const std::string attributes = Tn5250Runs<uint8_t>(b.AttributePlane, from, columns, 0x20, hex);
        if (!attributes.empty())
            f["attr" + n(r)] = attributes;
        const std::string owners =
            Tn5250Runs<int16_t>(b.FieldNumberPlane, from, columns, -1, [](int16_t v) { return std::to_string(v); });
        if (!owners.empty())
            f["owner" + n(r)] = owners;
    }
    return f;
}

// The facts one a line, "name: value", in name order.
inline std::string Tn5250Dump(const Tn5250Block& b) {
    std::string out;
    for (const auto& fact : Tn5250Facts(b))
        out += fact.first + ": " + fact.second + "\n";
    return out;
}

// What is wrong with the block, or "": a geometry of its two sizes, the cursor and write
// address on the screen, at most 500 ascending fields inside it, field numbers naming
// entries, an assembler state the assembler has.
inline std::string Tn5250BlockProblem(const Tn5250Block& b) {
    const bool standard = b.Columns == 80 && b.Rows == 24, alternate = b.Columns == 132 && b.Rows == 27;
    if (!(standard || alternate) || b.Cells != b.Columns * b.Rows)
        return "geometry " + std::to_string(b.Columns) + "x" + std::to_string(b.Rows) + "/" + std::to_string(b.Cells);
    if (b.Cursor >= b.Cells || b.WriteAddress >= b.Cells)
        return "cursor " + std::to_string(b.Cursor) + " or write address " + std::to_string(b.WriteAddress) +
               " off the screen";
    if (b.Format.Count > TN5250_MAX_FIELDS)
        return "count " + std::to_string(b.Format.Count);
    for (int i = 0; i < b.Format.Count; ++i) {
        const Tn5250FormatEntry& e = b.Format.Entries[i];
        // Scroll bars and the bypass fields that removed ones leave may be empty.
        const bool mayBeEmpty = e.Kind == 1 || (e.Ffw & 0x0020);
        if (e.Start >= b.Cells || e.End > b.Cells || e.End < e.Start || (e.End == e.Start && !mayBeEmpty))
            return "field " + std::to_string(i) + " at " + std::to_string(e.Start) + "-" + std::to_string(e.End);
        if (i > 0 && e.Start <= b.Format.Entries[i - 1].Start)
            return "field " + std::to_string(i) + " not ascending";
    }
    for (int p = 0; p < b.Cells; ++p)
        if (b.FieldNumberPlane[p] < -1 || b.FieldNumberPlane[p] >= b.Format.Count)
            return "field number " + std::to_string(b.FieldNumberPlane[p]) + " at " + std::to_string(p);
    if (b.AssemblerState > 5 || b.HeaderHeld > TN5250_HEADER_SIZE || b.DataHeld > TN5250_RECORD_SIZE)
        return "assembler " + std::to_string(b.AssemblerState) + " header " + std::to_string(b.HeaderHeld) + " data " +
               std::to_string(b.DataHeld);
    return "";
}
