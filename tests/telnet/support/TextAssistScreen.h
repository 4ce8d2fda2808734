// A small text-assist screen set up through the host's structures, for the editing and key
// tests: rows 3-6 text rows between nonText rows.
#pragma once
#include <functional>
#include <string>

#include "tests/telnet/support/Tn5250Session.h"

namespace TextAssistScreen {
inline std::string Sf(int type, const std::string& body) {
    const size_t n = body.size() + 4;
    return Tn5250Bytes({static_cast<int>(n >> 8), static_cast<int>(n & 0xFF), 0xD9, type}) + body;
}
inline std::string Row(int row, const std::string& data, int flags2, int line, int descriptor, int flags3 = 0) {
    const int n = 15 + static_cast<int>(data.size());
    return Tn5250Bytes({0, n, flags2, flags3, 0, row, 0, 0, 0, 0, line, 0, 0, 0, descriptor}) + data;
}

// Three reserved left columns; row 3 under descriptor 1 (margins 5 and 70), rows 4 and 5
// under descriptor 3 (margins 5 and 65, an indent stop at 12, tabs at 20 and 40; row 4
// holds "A" and a tab at columns 5 and 6), row 6 under descriptor 5 (tabs only, at 7, 12,
// 16 and 20) continuing the row above; the cursor at row 3 column 5, the keyboard unlocked.
struct Screen : Tn5250Session {
    explicit Screen(const std::string& extra = "") {
        constexpr auto H = Tn5250Bytes;
        const std::string format = Sf(0x34, H({0, 0, 0xC6, 0, 21, 1, 2, 3}));
        const std::string descriptors = Sf(0x35, H({0, 0, 0, 0, 7, 0, 1, 5, 1, 70, 2, 13, 0, 3, 5, 1, 12, 10, 20, 3,
                                                    40, 5, 65, 2, 11, 0, 5, 7, 3, 12, 3, 16, 3, 20, 3}));
        const std::string rows = Row(3, "", 0, 1, 1) + Row(4, H({0, 0, 0, 0, 0xC1, 0x05}), 0, 2, 3) +
                                 Row(5, "", 0, 3, 3) + Row(6, "", 0, 4, 5, 0x20);
        const std::string text = Sf(0x36, H({0, 0x80, 0, 0x08, 0, 3, 0, 5}) + rows);
        feed(Tn5250Record(3, H({0x04, 0xF3}) + format + descriptors + text + extra));
        EXPECT_EQ(Tn5250SenseOf(sent()), "");
    }
    // Runs f on the locked block and its text-assist state.
    void with(const std::function<void(Tn5250Block&, TextAssistState&)>& f) {
        Tn5250Entry entry(FakeWindow(0), 0);
        f(*entry.Block(), entry.Block()->TextAssist);
    }
};

// Rows 4 and 5 share descriptor 3; its stop at column 20 gets the kind a case asks for.
inline void SetStopKind(int kind) {
    uint8_t* d = const_cast<uint8_t*>(TextAssistFindRow(3));
    ASSERT_EQ(d[3 + 2 * 2], 20);
    d[3 + 2 * 2 + 1] = static_cast<uint8_t>(kind);
}

// One key through the dispatcher, as the keyboard gives it.
inline void Press(uint8_t code) { Tn5250DispatchKey(&code, 1); }

inline int At(int row, int column) { return (row - 1) * 80 + column - 1; }
inline std::string Plane(const uint8_t* plane, int from, int n) {
    return std::string(reinterpret_cast<const char*>(plane) + from, static_cast<size_t>(n));
}
}  // namespace TextAssistScreen
