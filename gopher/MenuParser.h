// The gopher menu parser: received chunks in, one item per complete menu line out. The
// unfinished last line of a chunk waits in the carry-over for the next one.
#pragma once
#include "platform/classlib/core/ClassCore.h"

struct GopherMenuSink {
    virtual void AddMenuItem(char type, const CString& display, const CString& selector, const CString& host,
                             unsigned short port) = 0;
    virtual ~GopherMenuSink() = default;
};

class GopherMenuParser {
public:
    // Longest line kept, as the framework's append allows; longer lines are dropped whole.
    static const int kMaxLine = 32766;

    // A new transfer.
    void Reset();
    // One received chunk; nothing once the end line was seen.
    void Feed(const char* data, int length, GopherMenuSink& sink);
    void Feed(const CString& chunk, GopherMenuSink& sink) { Feed(chunk, chunk.GetLength(), sink); }
    // The end of the data: a last line without its LF is never listed.
    void Finish();
    // The "." line came: the rest of the transfer is not a menu.
    bool Ended() const { return m_ended; }
    const CString& CarryOver() const { return m_carry; }

    // The port field read as a decimal number: leading blanks, a sign, digits up to the
    // first other byte; 0 without digits or outside 0..65535.
    static unsigned short ParsePort(const char* text, int length);

private:
    CString m_carry;
    bool m_ended = false;
    bool m_dropping = false;   // inside a line that outgrew kMaxLine: skip to its LF

    void ParseLine(const char* line, int length, GopherMenuSink& sink);
};
