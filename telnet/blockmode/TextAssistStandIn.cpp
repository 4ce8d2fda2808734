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
