// Tabs in text-assist mode: inserting a tab code and aligning the text behind each tab on
// its stop.
#include "Tn5250Emulator.h"

bool TextAssistAlignTabs(int, int*) { return false; }
