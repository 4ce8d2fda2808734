// A window that holds NNTP sessions as members (the main frame and the panes), so that
// the document can reach them without knowing the window's class.
#pragma once
#include "platform/classlib/core/CList.h"

class CSessionOwner {
public:
    // Appends every session member (CNntpSession*), started or not.
    virtual void GetSessions(CObList& sessions) const = 0;
    virtual ~CSessionOwner() = default;
};
