// The posting file: the header lines of a new article or a follow-up, the subject and
// references of a follow-up, the quoted article, and the editor's command line.
#pragma once
#include "platform/classlib/core/CStdioFile.h"
#include "platform/classlib/core/CString.h"
#include "RfcDate.h"

// What the compose dialogs collect; empty optional fields give no header line.
struct PostingFields {
    CString newsgroups, subject, references, keywords, distribution, organization, followupTo, summary, replyTo;
};

// Who posts: the From name and host, and the program's title ("ORV Scrivane 3.0"; empty:
// no X-Newsreader line).
struct PostingIdentity {
    CString user, host, newsreader;
};

// The value without CR, LF and NUL: text from server articles and settings can end a
// header line no other way.
CString CleanHeaderValue(const CString& value);
// "<" + the time as %Y%b%d.%H%M%S. (English month) + tick + "@" + host + ">".
CString MakeMessageId(const NewsLocalTime& t, unsigned long tick, const char* host);
// The header lines and the empty line after them, each ended by "\n", with the Date from
// FormatRfcDate and the Message-ID from the news clock and the tick count.
CString FormatPostingHeaders(const PostingFields& fields, const PostingIdentity& identity);
// Creates (or truncates) path in text mode and writes the header lines; FALSE on failure.
BOOL WritePostingHeaders(const char* path, const PostingFields& fields, const PostingIdentity& identity);

// "Re: " + subject, unless it begins with "re:" in any case.
CString FollowUpSubject(const char* subject);
// The article's references and its message-id, one blank between, none at the ends.
CString FollowUpReferences(const char* references, const char* messageId);
// attribution, then every line of the article file (headers too) with ">" before it,
// each line ended by "\n" through the stream; FALSE when the article cannot be read.
BOOL QuoteArticle(CStdioFile& out, const char* attribution, const char* articlePath);

// editor + " " + the file, quoted when it holds a blank or a tab.
CString EditorCommandLine(const char* editor, const char* path);
