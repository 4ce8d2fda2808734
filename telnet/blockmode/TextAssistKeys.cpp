// The key functions of text-assist mode. For now the keys that hand the screen to the host,
// Reset, Insert, centring and the attribute keys are here; every other entry does nothing until the rest
// of local editing comes.
#include <string.h>

#include "telnet/engine/RecordOutput.h"
#include "Tn5250Emulator.h"
#include "Tn5250Keyboard.h"

namespace {
void SendAid(uint8_t aid) { TextAssistSendRecord(TextAssist().TextCursor, aid); }

template <uint8_t Aid>
void KeyAid() {
    SendAid(Aid);
}

void KeyEnter() {
    const TextModeFlags& m = TextAssist().Mode;
    // Enter ends an open prompt or mark first; those come with the editing keys.
    if (m.PromptActive || m.MarkFn3 || m.MarkFn4 || m.MarkFn5)
        return;
    SendAid(0xF1);
}

void KeyPf() {
    int length = 0;
    const uint8_t* e = Tn5250PeekTypeAhead(&length);
    if (e == nullptr || e[0] < BK_PF1 || e[0] > BK_PF24)
        return;
    const int n = e[0] - BK_PF1;
    SendAid(static_cast<uint8_t>(n < 12 ? 0x31 + n : 0xB1 + n - 12));
}

template <uint8_t Code>
void KeyAttribute() {
    TextAssistAttributeKey(Code);
    TextStatusUpdate();
}

void KeyCentre() {
    TextAssistCentre();
    TextStatusUpdate();
}

// A saved row's EBCDIC bytes back into a screen row, shown again.
void RestoreRowBytes(int row, const uint8_t* saved) {
    TextAssistState& s = TextAssist();
    if (row < 1 || row > s.Rows)
        return;
    const int first = (row - 1) * s.Columns;
    const int n = s.Columns < TEXT_SAVE_ROW ? s.Columns : TEXT_SAVE_ROW;
    memcpy(Current5250Block->EbcdicPlane + first, saved, static_cast<size_t>(n));
    TextAssistToDisplay(first, n);
    TextAssistRepaintRange(first, n);
}

// The mark's position gets back what placing the mark took from it and the next position.
void RemoveMark() {
    TextAssistState& s = TextAssist();
    const TextPendingOps& ops = s.Pending;
    const int at = (ops.MarkRow - 1) * s.Columns + ops.MarkColumn - 1;
    if (ops.MarkRow < 1 || ops.MarkColumn < 1 || at + 1 >= s.Cells)
        return;
    TextAttrRecord* attr = TextAssistAttrPlane();
    attr[at].Code = ops.MarkSaved[0] ? ops.MarkSaved[0] : attr[at].Code;
    attr[at].CodePresent = ops.MarkSaved[0] ? 1 : 0;
    Current5250Block->EbcdicPlane[at] = ops.MarkSaved[1];
    if (ops.MarkSaved[2] == 0)
        attr[at + 1].CodePresent = 0;   // the code was carried there by the mark
    TextAssistToDisplay(at, 1);
    const int first = (ops.MarkRow - 1) * s.Columns;
    TextAssistRepaintRange(first, s.Columns);
}

void KeyReset() {
    TextAssistState& s = TextAssist();
    TextModeFlags& m = s.Mode;
    TextPendingOps& ops = s.Pending;
    if (m.ErrorShown) {
        RestoreRowBytes(s.Rows, s.ErrorSave);
        Tn5250SetKeyboardLock(0);
        TypeAheadReset();
        m.ErrorShown = 0;
        return;
    }
    if (Tn5250IsKeyboardLocked())
        return;
    const bool marking = m.MarkFn3 || m.MarkFn4 || m.MarkFn5;
    if (m.PromptActive) {
        m.PromptActive = 0;
        RestoreRowBytes(s.Format.EndRow, s.PromptSave);
        if (marking || m.LocateMode)
            memset(s.PromptSave, 0, sizeof s.PromptSave);
        TextAssistSetCursor(s.HostCursor);
        return;
    }
    bool applied = false;
    if (m.MarkFn5 && ops.Op[2]) {
        s.ZeroFlag = 0;
        ops.Op[2] = 0;
        applied = true;
    }
    if (ops.Op[1]) {
        ops.Op[1] = 0;
        m.MarkFn3 = m.MarkFn4 = m.MarkFn5 = 0;
        TextAssistSendRecord(s.TextCursor, 0xE4);
        return;
    }
    if (marking) {
        RemoveMark();
        m.MarkFn3 = m.MarkFn4 = m.MarkFn5 = 0;
        ops.MarkPending = 0;
        applied = true;
    }
    if (m.LocateMode) {
        RestoreRowBytes(s.Format.EndRow, s.PromptSave);
        m.LocateMode = 0;
        applied = true;
    }
    if (!applied && m.InsertMode && !ops.Op[5])
        TextAssistSetInsertMode(0);
    TextStatusUpdate();
}

void KeyInsert() {
    TextAssistSetInsertMode(!TextAssist().Mode.InsertMode);
    TextStatusUpdate();
}

struct TextKeyTableFiller {
    TextKeyTableFiller() {
        Tn5250KeyFunction* t = TextAssistKeyTable;
        t[BK_ENTER] = KeyEnter;
        for (int code = BK_PF1; code <= BK_PF24; ++code)
            t[code] = KeyPf;
        t[BK_HELP] = KeyAid<0xF3>;
        t[BK_ROLLDOWN] = KeyAid<0xF4>;
        t[BK_ROLLUP] = KeyAid<0xF5>;
        t[BK_PRINTSCREEN] = KeyAid<0xF6>;
        t[BK_TESTREQ] = KeyAid<0xBD>;
        t[BK_SYSREQ] = Tn5250KeySysReq;
        t[BK_ATTENTION] = Tn5250KeyAttention;
        t[BK_CENT] = KeyCentre;
        t[BK_RESET] = KeyReset;
        t[BK_INSERT] = KeyInsert;
        t[BK_TEXT_UNDERSCORE] = KeyAttribute<0x24>;
        t[BK_TEXT_INTENSIFY] = KeyAttribute<0x22>;
        t[BK_TEXT_END_ATTRIBUTE] = KeyAttribute<0x20>;
    }
};
}  // namespace

// Defined beside its filling, so both reach every program that dispatches keys.
Tn5250KeyFunction TextAssistKeyTable[BK_CODES] = {};
static TextKeyTableFiller filler;
