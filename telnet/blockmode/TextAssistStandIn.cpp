// Text-assist mode is not built yet: its calls from the 5250 side do nothing, and the
// cursor it would move is the 5250 cursor.
#include "Tn5250Emulator.h"

void TextAssistReset() {}
void TextAssistSetPlanes(uint8_t*, uint8_t*) {}
void TextAssistSetSize(int, int) {}
int TextAssistIsActive() { return 0; }

void TextAssistSetCursor(int address) {
    uint32_t sense = 0;
    Tn5250SetCursor(address, &sense);
}

const uint8_t* TextAssistWsf(const uint8_t*, const uint8_t* end, uint32_t*) { return end; }

// Until text-assist mode is built the reply ends with what the 5250 side put in.
void TextAssistSaveReply() { Tn5250SendRecord(0); }
