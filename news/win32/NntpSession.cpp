// The NNTP session base: connect and greeting, one command at a time, single-line and
// multi-line replies to their handlers, posting, connection loss and the state swap.
#include "NntpSession.h"

#include <utility>

#include "NewsFiles.h"
#include "NewsText.h"
#include "platform/winsock11/winsock11.h"
#include "suite/framework/win32/HostEntry.h"
#include "suite/framework/win32/NetApp.h"

// Drives one NNTP connection as a chain of callbacks. SendCommand stores the command, Open
// connects if needed, and OnOpen sends it once the greeting is in; OnLineSent then chooses line or
// data reading for the reply. Single lines arrive in OnLine, multi-line replies in OnDataLine and
// OnDataEnd, and both end in Deliver, which calls the handler for the command's kind. Handlers may
// give the next command at once, so state is cleared or copied before they are called.
IMPLEMENT_DYNAMIC(CNntpSession, CWinClient)

const char kNntpUnresolved[] = "Unable to resolve host name %s";
const char kNntpConnectFailed[] = "Connection attempt to news server failed.";
const char kNntpConnectionLost[] = "Remote host closed the connection";
const char kNntpUnsafeCommand[] = "Command not sent: invalid characters";
const char kNntpLineTooLong[] = "Reply line too long";
const char kNntpPostUnreadable[] = "The posting file could not be read.";

namespace {
// Not owned. Open looks at it after the host lookup to notice a close requested meanwhile.
CClosePending* g_closePending = nullptr;
}

void NntpSession_SetClosePending(CClosePending* flag) { g_closePending = flag; }

CNntpSession::CNntpSession()
    : m_bBusy(FALSE), m_bGreeted(FALSE), m_nServerAddress(0), m_bStatusSeen(FALSE), m_pPostingSource(nullptr),
      m_pArticleFile(nullptr), m_nArticleOpenCause(CFileException::none), m_bArticleWriteFailed(FALSE),
      m_bAwaitingReply(FALSE), m_bCommandSent(FALSE), m_bDraining(FALSE)
{
    AttachDataLines();
}

CNntpSession::~CNntpSession() { Disconnect(); }

void CNntpSession::AttachDataLines()
{
    // Bound to this object; SwapState leaves them where they are.
    m_dataLines.onLine = [this](CString& line) { OnDataLine(line); };
    m_dataLines.onEnd = [this] { OnDataEnd(); };
    m_dataLines.onTooLong = [this] {
        // Read before Disconnect, which empties the command the kind belongs to.
        int kind = PendingKind();
        Disconnect();
        Deliver(kind, 400, kNntpLineTooLong);
    };
}

// TRUE means the command is under way or waiting, not that it was answered. FALSE has two
// meanings: an invalid command or an unresolved name has already been delivered to the handler as
// 400, while an empty server name has not been reported at all. Callers tell these apart by
// whether their own state has changed.
BOOL CNntpSession::SendCommand(const CString& line)
{
    if (m_bDraining) {
        // One command at a time: this one goes once the refused reply is over.
        m_strWaiting = line;
        return TRUE;
    }
    m_strCommand = line;
    m_strRefusal.Empty();
    m_bAwaitingReply = TRUE;
    m_bCommandSent = FALSE;
    if (!NntpIsSafeCommand(line)) {
        // Server and user text (names, message-ids) must not add a command of its own.
        int kind = PendingKind();
        m_strCommand.Empty();
        Deliver(kind, 400, kNntpUnsafeCommand);
        return FALSE;
    }
    return Open();
}

BOOL CNntpSession::Open()
{
    // A connection already in use is kept, and OnOpen sends the command on it directly.
    if (m_bGreeted) {
        OnOpen(TRUE);
        return TRUE;
    }
    if (m_strServer.IsEmpty())
        return FALSE;
    // A dotted numeric address is used as it stands; text that inet_addr rejects goes through the
    // host lookup.
    u_long address = ::inet_addr(m_strServer);
    if (address == INADDR_NONE) {
        CHostEntry entry;
        BOOL found = entry.GetHostByName(m_strServer);
        // Tested before the lookup's result. The pending close is cleared and posted again, and
        // the command is given up without a report.
        if (g_closePending && g_closePending->IsClosePending()) {
            g_closePending->ClearClosePending();
            g_closePending->PostClose();
            return FALSE;
        }
        if (!found || entry.GetAddressCount() == 0) {
            CString text;
            text.Format(kNntpUnresolved, static_cast<const char*>(m_strServer));
            ReportError(PendingKind(), 400, text);
            return FALSE;
        }
        address = entry.GetAddress();
    }
    m_nServerAddress = address;
    u_short port = static_cast<u_short>(ws11::ServicePort("nntp", "tcp", 119));
    return Start(port, address, TRUE);
}

// Runs more than once per connection. The first call, when the socket opens, only starts reading
// lines and raises m_bGreeted; the greeting then calls it again through OnLine, and that call
// sends the command. Later commands come straight from Open. m_bCommandSent keeps the same command
// from going out twice.
void CNntpSession::OnOpen(BOOL ok)
{
    if (!ok) {
        LoseConnection(kNntpConnectFailed);
        return;
    }
    if (!m_bGreeted) {
        ReceiveLines();
        m_bGreeted = TRUE;
        return;
    }
    if (m_bAwaitingReply && !m_bCommandSent && NntpIsSent(PendingKind()))
        SendPending();
}

void CNntpSession::SendPending()
{
    m_bCommandSent = TRUE;
    SendLine(m_strCommand);
}

void CNntpSession::OnLine(CString& line)
{
    int code = NntpStatusCode(line);
    // Greetings are filtered out before the reply test, since a command is already awaiting its
    // reply while the connection opens and would otherwise take the greeting as its answer.
    if (NntpIsGreeting(code)) {
        // A second greeting after the command went out changes nothing.
        if (!m_bCommandSent)
            OnOpen(TRUE);
        return;
    }
    if (!m_bAwaitingReply)
        return;   // nothing was asked
    Deliver(PendingKind(), code, line);
}

// Chooses how the reply is read. Commands with a multi-line reply switch to data mode with an
// empty line splitter and no status seen; the others read a single line. QUIT closes without
// waiting for an answer.
void CNntpSession::OnLineSent()
{
    switch (PendingKind()) {
    case kNntpHead:
        m_article = CArticleInfo();
        [[fallthrough]];
    case kNntpList:
    case kNntpBody:
    case kNntpArticle:
    case kNntpXhdr:
        m_bStatusSeen = FALSE;
        m_dataLines.Reset();
        ReceiveData();
        break;
    case kNntpQuit:
        Disconnect();
        break;
    default:
        ReceiveLines();
        break;
    }
}

void CNntpSession::OnData(CString& chunk)
{
    // The empty chunk at the end of the data follows Abort, which has reported the loss.
    if (chunk.IsEmpty() || !m_bAwaitingReply)
        return;
    const char* bytes = chunk;
    m_dataLines.Feed(bytes, static_cast<size_t>(chunk.GetLength()));
}

// The first line is the status and the rest is content. For an article, 220 goes to
// OnArticleStatus; if that accepts, m_bStatusSeen goes up and the following lines go to
// OnArticleLine until OnDataEnd. A status that is not accepted leads either to draining or to
// immediate delivery.
void CNntpSession::OnDataLine(CString& line)
{
    int kind = PendingKind();
    if (m_bDraining)
        return;
    if (m_bStatusSeen) {
        switch (kind) {
        case kNntpList: OnListLine(line); break;
        case kNntpBody: OnBodyLine(line); break;
        case kNntpHead: OnHeadLine(line); break;
        case kNntpArticle: OnArticleLine(line); break;
        case kNntpXhdr: OnXhdrLine(line); break;
        default: break;
        }
        return;
    }
    int code = NntpStatusCode(line);
    if (NntpIsGreeting(code))
        return;
    BOOL accepted = FALSE;
    switch (kind) {
    case kNntpList: accepted = OnListStatus(code, line); break;
    case kNntpBody: accepted = OnBodyStatus(code, line); break;
    case kNntpHead: accepted = OnHeadStatus(code, line); break;
    case kNntpArticle: accepted = OnArticleStatus(code, line); break;
    case kNntpXhdr: accepted = OnXhdrStatus(code, line); break;
    default: break;
    }
    if (accepted) {
        m_bStatusSeen = TRUE;
        return;
    }
    // This happens when the server accepts but the handler does not, as with a 220 whose file
    // cannot be opened. The lines are swallowed, and OnDataEnd then delivers 400 with the
    // handler's own text if it left one.
    if (NntpIsMultiLineStatus(code)) {
        // The server sends the reply's lines all the same; they must not become the reply
        // of the next command.
        m_bDraining = TRUE;
        m_strDrainText = m_strRefusal.IsEmpty() ? line : m_strRefusal;
        return;
    }
    // A plain refusal such as 430 has no further lines. Line reading is restored before Deliver,
    // because the handler may send its next command from there.
    m_dataLines.Reset();   // the rest of the chunk is not this reply's
    ReceiveLines();
    Deliver(kind, code, line);
}

void CNntpSession::OnDataEnd()
{
    if (!m_bDraining) {
        // Code 0 is not a server code; it tells the end handlers that the multi-line reply came
        // whole.
        Deliver(PendingKind(), 0, CString());
        return;
    }
    // Lowered before Deliver, so that a command given by the handler is sent instead of being held
    // back. The texts are copied for the same reason: that command may change the members.
    m_bDraining = FALSE;
    CString waiting = m_strWaiting, text = m_strDrainText;
    m_strWaiting.Empty();
    Deliver(PendingKind(), 400, text);
    SendWaiting(waiting);
}

void CNntpSession::SendWaiting(const CString& waiting)
{
    // The handler may have given a command of its own; that one goes first.
    if (!waiting.IsEmpty() && !m_bAwaitingReply)
        SendCommand(waiting);
}

// The end of a command, whatever its outcome. The code is 0 for a complete multi-line reply, the
// server's own for a single line or refusal, and 400 with a local text for failures found on this
// side.
void CNntpSession::Deliver(int kind, int code, const CString& line)
{
    // Cleared first: the handler may give the next command.
    m_bAwaitingReply = FALSE;
    m_bCommandSent = FALSE;
    switch (kind) {
    case kNntpGroup: OnGroupReply(code, line); break;
    case kNntpList: OnListEnd(code, line); break;
    case kNntpNext: OnNextReply(code, line); break;
    case kNntpBody: OnBodyEnd(code, line); break;
    case kNntpHead: OnHeadEnd(code, line); break;
    case kNntpArticle: OnArticleEnd(code, line); break;
    case kNntpPost: OnPostReply(code, line); break;
    case kNntpXhdr: OnXhdrEnd(code, line); break;
    default: break;
    }
}

void CNntpSession::ReportError(int kind, int code, const CString& text) { Deliver(kind, code, text); }

// Takes the connection down first and reports afterwards, so a handler that gives its next command
// from the report opens a new connection. Kind, awaiting flag and waiting command are saved
// beforehand because Reset clears them. A command still waiting is then sent on a new connection,
// unless the handler gave one.
void CNntpSession::LoseConnection(const char* text)
{
    int kind = PendingKind();
    BOOL awaiting = m_bAwaitingReply;
    CString waiting = m_strWaiting;
    if (m_bStarted)
        Stop();
    Reset();
    m_bGreeted = FALSE;
    // A command whose reply came already has nothing left to fail.
    if (awaiting)
        Deliver(kind, 400, text);
    SendWaiting(waiting);
}

BOOL CNntpSession::Abort()
{
    LoseConnection(kNntpConnectionLost);
    return TRUE;
}

// Drives the posting. While the source has more, each completed send reads and sends the next
// piece, at most m_nMaxOutput long. Once it is used up, line reading resumes for the server's
// final reply.
void CNntpSession::OnDataSent(CString& output)
{
    (void)output;
    if (m_pPostingSource && m_pPostingSource->m_bMoreData) {
        CString piece = m_pPostingSource->ReadChunk(m_nMaxOutput);
        if (m_pPostingSource->m_bFailed) {
            // Without its end line the article is dropped by the server.
            LoseConnection(kNntpPostUnreadable);
            return;
        }
        SendData(piece);
        return;
    }
    if (PendingKind() == kNntpPost)
        ReceiveLines();
    else
        Reset();
}

// Takes ownership of the source and drops the one before it.
void CNntpSession::PostSource(CPostingSource* source)
{
    delete m_pPostingSource;
    // Deliver lowered both flags when the 340 came, yet the same POST still has a reply to come.
    // Without the first, OnLine would ignore the final reply; the second keeps OnOpen from sending
    // the command again.
    m_pPostingSource = source;
    // The server answers once the article is through.
    m_bAwaitingReply = TRUE;
    m_bCommandSent = TRUE;
    // The empty send carries no text; its completion brings OnDataSent, which reads the first
    // piece.
    SendData(CString());
}

void CNntpSession::PostFile(const char* fileName)
{
    delete m_pPostingSource;
    m_pPostingSource = nullptr;
    CPostingFileSource* source = new CPostingFileSource;
    source->Open(fileName);   // one that fails says so at its first piece
    PostSource(source);
}

// The result points to m_group, which the next group reply or list line overwrites, so callers
// must use or copy it before then.
NntpGroupReply* CNntpSession::OnGroupReply(int code, const CString& line)
{
    if (code != 211)
        return nullptr;
    NntpParseGroupReply(line, m_group);
    return &m_group;
}

long CNntpSession::OnNextReply(int code, const CString& line)
{
    if (code != 223)
        return -1;
    // Words count from 1: in "223 3000 <id>" the second is the article number, 3000.
    return std::strtol(NntpWord(line, 2), nullptr, 10);
}

BOOL CNntpSession::OnHeadStatus(int code, const CString& line)
{
    if (code != 221)
        return FALSE;
    m_article = CArticleInfo(std::strtol(NntpWord(line, 2), nullptr, 10));
    return TRUE;
}

void CNntpSession::ApplyHeadLine(const CString& line)
{
    ApplyHeaderLine(line, m_article);
}

BOOL CNntpSession::OnArticleStatus(int code, const CString& line)
{
    (void)line;
    m_nArticleOpenCause = CFileException::none;
    BOOL made = FALSE;
    if (m_strArticleFile.IsEmpty()) {
        char dir[MAX_PATH], name[MAX_PATH];
        // The 0 makes GetTempFileNameA create an empty file to reserve the name. That is why a
        // refusal deletes it below, while a name that was set beforehand is left alone.
        if (GetTempPathA(sizeof dir, dir) && GetTempFileNameA(dir, "art", 0, name)) {
            m_strArticleFile = name;
            made = TRUE;
        }
    }
    if (code != 220) {
        // The name's empty file goes again: a refused article leaves nothing behind.
        if (made) {
            ::DeleteFileA(m_strArticleFile);
            m_strArticleFile.Empty();
        }
        return FALSE;
    }
    CloseArticleFile();
    m_bArticleWriteFailed = FALSE;
    CFile* file = new CFile;
    CFileException error;
    if (!file->Open(m_strArticleFile, CFile::modeCreate | CFile::modeWrite, &error)) {
        delete file;
        // A failed open must not leave the cause at none, or it would look like a success, so
        // generic stands in when no cause was given.
        m_nArticleOpenCause = error.m_cause != CFileException::none ? error.m_cause : CFileException::generic;
        // OnDataEnd later delivers this text in place of the server's accepting line.
        m_strRefusal = FileErrorText(m_nArticleOpenCause, m_strArticleFile);
        return FALSE;
    }
    m_pArticleFile = file;
    return TRUE;
}

void CNntpSession::OnArticleLine(const CString& line)
{
    if (!m_pArticleFile)
        return;
    TRY {
        m_pArticleFile->Write(static_cast<const char*>(line), static_cast<UINT>(line.GetLength()));
        m_pArticleFile->Write("\r\n", 2);
    }
    CATCH(CFileException, e) {
        // One box; the rest of the reply is dropped with the file.
        CFileException copy(e->m_cause, e->m_lOsError, m_strArticleFile);
        // Abort closes the file without throwing. With the pointer null the remaining lines are
        // skipped, and m_bArticleWriteFailed makes OnArticleEnd return null even though the reply
        // came whole.
        m_pArticleFile->Abort();
        delete m_pArticleFile;
        m_pArticleFile = nullptr;
        m_bArticleWriteFailed = TRUE;
        ShowFileError(copy, m_strArticleFile, nullptr);
    }
    END_CATCH
}

NntpGroupReply* CNntpSession::OnListLine(const CString& line)
{
    NntpParseListLine(line, m_group);
    return &m_group;
}

long CNntpSession::OnXhdrLine(const CString& line) { return std::strtol(NntpWord(line, 1), nullptr, 10); }

int CNntpSession::OnPostReply(int code, const CString& line)
{
    (void)line;
    // 1 asks for the article, 2 means posted and 3 is any other outcome, so 441 gives 3.
    return code == 240 ? 2 : code == 340 ? 1 : 3;
}

// The file is closed before its name is handed out. The pointer refers to the member, so it
// follows later changes of the name; null covers both a refusal and a failed write.
const CString* CNntpSession::OnArticleEnd(int code, const CString& line)
{
    (void)line;
    CloseArticleFile();
    // A file whose writing failed holds only part of the article.
    return code == 0 && !m_bArticleWriteFailed ? &m_strArticleFile : nullptr;
}

void CNntpSession::CloseArticleFile()
{
    if (!m_pArticleFile)
        return;
    // Close can still fail, for instance on a full disk; Abort then releases the handle, and the
    // object is deleted either way.
    TRY { m_pArticleFile->Close(); }
    CATCH(CFileException, e) {
        (void)e;
        m_pArticleFile->Abort();
    }
    END_CATCH
    delete m_pArticleFile;
    m_pArticleFile = nullptr;
}

// Null counts as an empty name, with which Open cannot connect, and longer names are cut to 1023
// characters. A connection already open stays with its old server.
void CNntpSession::SetServer(const char* name)
{
    CString text = name ? name : "";
    m_strServer = text.Left(1023);
}

// Forgets the command and everything attached to it without calling a handler. The socket,
// m_bGreeted, the server and the article file's name are left alone.
void CNntpSession::Reset()
{
    m_bBusy = FALSE;
    m_bStatusSeen = FALSE;
    m_strCommand.Empty();
    m_bAwaitingReply = FALSE;
    m_bCommandSent = FALSE;
    m_bDraining = FALSE;
    m_strDrainText.Empty();
    m_strWaiting.Empty();
    delete m_pPostingSource;
    m_pPostingSource = nullptr;
    m_dataLines.Reset();
    CloseArticleFile();
}

// Ends the connection silently: unlike LoseConnection, it tells no handler and drops a waiting
// command. m_bGreeted goes down so that the next command connects again.
void CNntpSession::Disconnect()
{
    if (m_bStarted)
        Stop();
    Reset();
    m_bGreeted = FALSE;
}

// Exchanges the connection and the command in progress between two sessions, so that a reply half
// read by one continues in the other. Members of derived classes stay where they are, and a new
// member describing the connection or command must be added here.
void CNntpSession::SwapState(CNntpSession& other)
{
    // Read before the swap, because this state does not travel with the socket. If the other
    // session was half closed, its socket ends up here and the close is queued here.
    const bool halfClosedHere = IsHalfClosed() != FALSE, halfClosedThere = other.IsHalfClosed() != FALSE;
    std::swap(m_hSocket, other.m_hSocket);
    std::swap(m_input, other.m_input);
    std::swap(m_output, other.m_output);
    std::swap(m_pOwned, other.m_pOwned);
    std::swap(m_events, other.m_events);
    std::swap(m_pNotifyWnd, other.m_pNotifyWnd);
    std::swap(m_wEventMask, other.m_wEventMask);
    std::swap(m_nMaxInput, other.m_nMaxInput);
    std::swap(m_nMaxOutput, other.m_nMaxOutput);
    std::swap(m_bStarted, other.m_bStarted);
    std::swap(m_bDataMode, other.m_bDataMode);
    std::swap(m_line, other.m_line);
    std::swap(m_terminator, other.m_terminator);
    std::swap(m_bBusy, other.m_bBusy);
    std::swap(m_bGreeted, other.m_bGreeted);
    std::swap(m_strArticleFile, other.m_strArticleFile);
    std::swap(m_strServer, other.m_strServer);
    std::swap(m_nServerAddress, other.m_nServerAddress);
    std::swap(m_bStatusSeen, other.m_bStatusSeen);
    std::swap(m_group, other.m_group);
    std::swap(m_article, other.m_article);
    // Only the unfinished line is exchanged: the callbacks in m_dataLines capture their own
    // session, and moving them would send lines to the wrong one.
    std::string partial = m_dataLines.Partial();
    m_dataLines.SetPartial(other.m_dataLines.Partial());
    other.m_dataLines.SetPartial(partial);
    std::swap(m_strCommand, other.m_strCommand);
    std::swap(m_pPostingSource, other.m_pPostingSource);
    std::swap(m_pArticleFile, other.m_pArticleFile);
    std::swap(m_nArticleOpenCause, other.m_nArticleOpenCause);
    std::swap(m_bArticleWriteFailed, other.m_bArticleWriteFailed);
    std::swap(m_strRefusal, other.m_strRefusal);
    std::swap(m_bAwaitingReply, other.m_bAwaitingReply);
    std::swap(m_bCommandSent, other.m_bCommandSent);
    std::swap(m_bDraining, other.m_bDraining);
    std::swap(m_strDrainText, other.m_strDrainText);
    std::swap(m_strWaiting, other.m_strWaiting);
    // The connection's end state is private to the framework: a live socket starts its
    // new owner afresh, and a half-close seen already is seen again.
    if (IsValid()) {
        BeginConnection();
        if (halfClosedThere)
            QueueEvent(WSAMAKESELECTREPLY(FD_CLOSE, 0));
    }
    if (other.IsValid()) {
        other.BeginConnection();
        if (halfClosedHere)
            other.QueueEvent(WSAMAKESELECTREPLY(FD_CLOSE, 0));
    }
}
