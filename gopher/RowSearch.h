// Find in the row views: which row a search for a text reaches from the selection.
#pragma once
#include "RowSource.h"

// The text holds what as a substring; without matchCase ASCII letters are folded (as
// CString::CompareNoCase folds them), other bytes compare as they are. An empty what
// is in no text.
bool RowTextContains(const CString& text, const CString& what, bool matchCase);

// The first row after the selection (down) or before it (up) whose text holds what; -1
// when there is none, or no row to start from: the caller beeps.
int FindRow(const GopherRowSource& rows, int selection, bool down, bool matchCase, const CString& what);
