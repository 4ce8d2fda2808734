// What a gopher connection asks of the document that owns it. The menu document is one
// class of this module; the text, download and CSO documents implement these later.
#pragma once
#include "platform/classlib/core/ClassCore.h"

class GopherOwner {
public:
    virtual ~GopherOwner() = default;
    virtual void ShowStatus(const CString& text) = 0;   // every window of the document
    virtual void CloseViews() = 0;                      // posts WM_CLOSE to each frame
    virtual void UpdateViews(long hint) = 0;            // UpdateAllViews
    // The transfer broke (a read error, or the file could not be written: error 0); the
    // connection has stopped.
    virtual void OnErrorEnd(int error) = 0;
};

class GopherTextOwner : public GopherOwner {
public:
    // FALSE when the text is full: nothing more is read.
    virtual BOOL AppendText(const CString& chunk) = 0;
};

class GopherDownloadOwner : public GopherOwner {
public:
    // Writes the chunk and counts it; FALSE when the write failed.
    virtual BOOL WriteChunk(const CString& chunk) = 0;
    // All data arrived and the connection stopped: close the file, report, start the viewer.
    virtual void OnDownloadEnd() = 0;
};

class GopherCSOOwner : public GopherOwner {
public:
    virtual BOOL AppendText(const CString& chunk) = 0;   // FALSE when the reply is full
    virtual void FormatReply() = 0;
};
