// The progress display a session shows while it works, as the progress dialog does, whose
// Cancel cancels the session. Sessions get it from the news application
// (CNewsApp::CreateProgress) and own it: they close and delete it when they are done.
#pragma once

class CNntpSession;
class CWnd;

class CNewsProgress {
public:
    virtual void SetCaption(const char* text) = 0;   // while the display is up
    virtual void SetText(const char* text) = 0;      // the one line of text, while up
    virtual void Close() = 0;                        // takes the display down; the object stays
    virtual ~CNewsProgress() = default;
};

// Makes the display for a session (its Cancel cancels that session) over parent.
typedef CNewsProgress* (*NewsProgressFactory)(CNntpSession* session, CWnd* parent);

// Closes and deletes a session's display, if it has one.
inline void EndProgress(CNewsProgress*& progress)
{
    if (!progress)
        return;
    progress->Close();
    delete progress;
    progress = nullptr;
}
