// What a viewer record asks of the system for its download directory: environment
// variables, the Windows directory and whether a directory exists. The Windows side
// asks Win32; natively a stand-in over POSIX; tests install their own.
#pragma once
#include "platform/classlib/core/ClassCore.h"

class ViewerEnvironment {
public:
    virtual ~ViewerEnvironment() = default;
    // The variable's value; empty when it is not set.
    virtual CString Variable(const char* name) = 0;
    virtual CString WindowsDirectory() = 0;
    // TRUE only for a directory; "X:\" for a drive that exists; a final "\" other than a
    // root's is ignored; "" is FALSE.
    virtual BOOL DirectoryExists(const char* path) = 0;
};

// The system's.
ViewerEnvironment& SystemViewerEnvironment();
// The one in use (the system's unless set); returns the one it replaces (null: the system's).
ViewerEnvironment& CurrentViewerEnvironment();
ViewerEnvironment* SetViewerEnvironment(ViewerEnvironment* environment);
