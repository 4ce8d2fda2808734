// Opening a row in text-assist mode by moving the rows below down or the rows above up,
// with its line-number key, and the line split at a carrier return.
#include "Tn5250Emulator.h"

int TextAssistOpenRow(int) {
    TextAssistShowError(76);
    return 0;
}
