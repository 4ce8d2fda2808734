// Matching subjects and authors against the block lists.
#include "Blocking.h"

#include "NewsText.h"
#include "suite/framework/WordString.h"

// Tests an article's subject or author by a linear scan of the list, preparing the article's text
// once before the loop.
BOOL IsBlockedSubject(const char* subject, const CStringArray& blocked)
{
    CString mine = StripReply(subject);
    for (int i = 0; i < blocked.GetSize(); i++)
        if (StripReply(blocked[i]) == mine)
            return TRUE;
    return FALSE;
}

BOOL IsBlockedAuthor(const char* from, const CStringArray& blocked)
{
    // Only the article's side is trimmed, so a list entry must already be stored without blanks at
    // its ends to match.
    CString mine = CWordString(from ? from : "").Strip('B', " \t\r\n");
    for (int i = 0; i < blocked.GetSize(); i++)
        if (blocked[i] == mine)
            return TRUE;
    return FALSE;
}
