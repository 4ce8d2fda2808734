// The native tree paints nothing: its painter is a stand-in.
#include "tests/browser/shell/BenchPaint.h"

double BenchPaint_Screens(BrowserWindow*, int, int, int* screens) {
    *screens = 0;
    return -1;
}
