// The recording view's run-time class and its hints.
#include "GopherWinTest.h"

IMPLEMENT_DYNCREATE(HintView, CView)
std::vector<long> HintView::hints;
