// The painting part of the navigation benchmark: the painter is the Windows side's.
#ifndef BENCHPAINT_H
#define BENCHPAINT_H

struct BrowserWindow;

// Paints the window's document screen by screen from the top into a memory bitmap of
// width x height, as WM_PAINT would after each page down: the seconds it took, with the
// number of screens in *screens; -1 where this build has no painter.
double BenchPaint_Screens(struct BrowserWindow* window, int width, int height, int* screens);

#endif
