// Header lines, follow-up rules, quoting and the editor command line.
#include "PostingFile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "NewsFiles.h"
#include "platform/clock/TickSource.h"
#include "suite/framework/WordString.h"

// Builds the text a new article or follow-up starts from: the header block, the subject and
// references taken from the article answered, its quoted body, and the command that opens the
// result in an editor. WritePostingHeaders writes what FormatPostingHeaders builds, and that in
// turn takes the message id from MakeMessageId. Values go through CleanHeaderValue before they
// enter a header line, because a CR or LF inside one would begin a header line of its own.
CString CleanHeaderValue(const CString& value)
{
    std::string kept;
    const char* text = value;
    for (int i = 0; i < value.GetLength(); i++)
        if (text[i] != '\r' && text[i] != '\n' && text[i] != '\0')
            kept += text[i];
    return CString(kept.data(), static_cast<int>(kept.size()));
}

CString MakeMessageId(const NewsLocalTime& t, unsigned long tick, const char* host)
{
    // 5 March 1999, 14:07:09 with tick 81234 gives "<1999Mar05.140709.81234@". The host is joined
    // outside this buffer, so a long one is not cut by its size.
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "<%04d%s%02d.%02d%02d%02d.%lu@", t.year, EnglishMonth(t.month), t.day, t.hour,
                  t.minute, t.second, tick);
    return CString(stamp) + CleanHeaderValue(host ? host : "") + ">";
}

CString FormatPostingHeaders(const PostingFields& fields, const PostingIdentity& identity)
{
    const CString user = CleanHeaderValue(identity.user), host = CleanHeaderValue(identity.host);
    CString text;
    text += "Path: " + host + "!" + user + "\n";
    text += "Newsgroups: " + CleanHeaderValue(fields.newsgroups) + "\n";
    text += "From: " + user + "@" + host + "\n";
    text += "Date: " + CleanHeaderValue(FormatRfcDate()) + "\n";
    text += "Message-ID: " + MakeMessageId(NewsClock_Now(), Tick_Count(), host) + "\n";
    text += "Subject: " + CleanHeaderValue(fields.subject) + "\n";
    const CString newsreader = CleanHeaderValue(identity.newsreader);
    if (!newsreader.IsEmpty())
        text += "X-Newsreader: " + newsreader + "\n";
    // The rows refer to the caller's fields without copying them, and their order is the order of
    // the lines in the posting.
    const struct {
        const char* name;
        const CString& value;
    } optional[] = {
        {"Keywords: ", fields.keywords},   {"Distribution: ", fields.distribution},
        {"Followup-To: ", fields.followupTo}, {"Reply-To: ", fields.replyTo},
        {"Summary: ", fields.summary},     {"Organization: ", fields.organization},
        {"References: ", fields.references},
    };
    for (const auto& header : optional) {
        CString value = CleanHeaderValue(header.value);
        // Tested after cleaning, so a value made of nothing but line ends gives no header line
        // either.
        if (!value.IsEmpty())
            text += header.name + value + "\n";
    }
    text += "\n";
    return text;
}

BOOL WritePostingHeaders(const char* path, const PostingFields& fields, const PostingIdentity& identity)
{
    CStdioFile file;
    return WriteStdioFile(file, path, CFile::typeText,
                          [&] { file.WriteString(FormatPostingHeaders(fields, identity)); });
}

CString FollowUpSubject(const char* subject)
{
    const char* s = subject ? subject : "";
    // The length test comes first, so the three characters read here exist. "RE: cats" comes back
    // unchanged, while "Regards" becomes "Re: Regards".
    if (std::strlen(s) >= 3 && std::tolower(static_cast<unsigned char>(s[0])) == 'r' &&
        std::tolower(static_cast<unsigned char>(s[1])) == 'e' && s[2] == ':')
        return s;
    return CString("Re: ") + s;
}

CString FollowUpReferences(const char* references, const char* messageId)
{
    CString joined = CString(references ? references : "") + " " + (messageId ? messageId : "");
    // Without earlier references the joined text begins with the blank, and without a message id
    // it ends with one; stripping both ends covers both cases.
    return CWordString(joined).Strip('B', " \t");
}

BOOL QuoteArticle(CStdioFile& out, const char* attribution, const char* articlePath)
{
    out.WriteString(attribution ? attribution : "");
    out.WriteString("\n");
    CStdioFile article;
    // The attribution line is already in out when this returns FALSE.
    if (!articlePath || !*articlePath || !article.Open(articlePath, CFile::modeRead | CFile::typeText))
        return FALSE;
    BOOL ok = TRUE;
    TRY {
        // Pieces of a long line follow their first without another ">".
        char piece[1024];
        bool atLineStart = true;
        while (article.ReadString(piece, sizeof piece)) {
            // Only the first piece of a line gets the mark: a 3000-byte line arrives in several
            // pieces but is quoted once.
            if (atLineStart)
                out.WriteString(">");
            out.WriteString(piece);
            size_t n = std::strlen(piece);
            atLineStart = n > 0 && piece[n - 1] == '\n';
        }
        if (!atLineStart)
            out.WriteString("\n");
    }
    // Writes to out inside the loop are covered too, so FALSE can also mean that quoting stopped
    // halfway. Failures of the two writes before the loop go to the caller.
    CATCH(CFileException, e) {
        (void)e;
        ok = FALSE;
    }
    END_CATCH
    article.Abort();
    return ok;
}

CString EditorCommandLine(const char* editor, const char* path)
{
    CString file = path ? path : "";
    if (std::strpbrk(file, " \t"))
        file = "\"" + file + "\"";
    return CString(editor ? editor : "") + " " + file;
}
