// Which window objects of the document classes still exist: after a failed creation a
// caller must delete an object only if its window did not already take it along.
#pragma once

class CFrameWnd;
class CView;

void AfxNoteLiveFrame(CFrameWnd* pFrame, bool alive);
bool AfxIsLiveFrame(CFrameWnd* pFrame);
void AfxNoteLiveView(CView* pView, bool alive);
bool AfxIsLiveView(CView* pView);
