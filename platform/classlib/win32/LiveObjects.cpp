// The sets of live frame and view objects.
#include "LiveObjects.h"

#include <unordered_set>

namespace {

// Keeps one set of addresses for frames and views together. Pointers serve only as keys and are
// not followed, so asking about an object already deleted is allowed.
std::unordered_set<const void*>& Live()
{
    static std::unordered_set<const void*> live;
    return live;
}

void Note(const void* p, bool alive)
{
    if (alive)
        Live().insert(p);
    else
        Live().erase(p);
}

}  // namespace

void AfxNoteLiveFrame(CFrameWnd* pFrame, bool alive) { Note(pFrame, alive); }
bool AfxIsLiveFrame(CFrameWnd* pFrame) { return Live().count(pFrame) != 0; }
void AfxNoteLiveView(CView* pView, bool alive) { Note(pView, alive); }
bool AfxIsLiveView(CView* pView) { return Live().count(pView) != 0; }
