// The key functions of text-assist mode. For now the keys that hand the screen to the host,
// centring and the attribute keys are here; every other entry does nothing until the rest
// of local editing comes.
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
        t[BK_TEXT_UNDERSCORE] = KeyAttribute<0x24>;
        t[BK_TEXT_INTENSIFY] = KeyAttribute<0x22>;
        t[BK_TEXT_END_ATTRIBUTE] = KeyAttribute<0x20>;
    }
};
}  // namespace

// Defined beside its filling, so both reach every program that dispatches keys.
Tn5250KeyFunction TextAssistKeyTable[BK_CODES] = {};
static TextKeyTableFiller filler;
