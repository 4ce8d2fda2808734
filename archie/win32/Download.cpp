// The download's steps around the transfer library.
#include "Download.h"

#include "archie/FetchRules.h"
#include "FtpDialogs.h"
#include "platform/tallowin/Tallowin.h"
#include "platform/win32/Presenter.h"
#include "ProgressDialogs.h"

const char kAnonymousPassword[] = "seekmer@localhost";

namespace {

// The name to save under: the server's, or the one typed into Rename File. False when
// the download is not to go on.
bool ChooseLocalName(CString& name, const DownloadSettings& settings, CWnd* mainWindow)
{
    if (IsValidDosFileName(name, FALSE) && !settings.promptToRename)
        return true;
    CRenameDlg rename(name, mainWindow);
    if (rename.DoModal() == IDOK) {
        name = rename.m_newName;
        return true;
    }
    // Cancel keeps the server's name, unless it would leave the directory or open a device.
    return RenameCancelKeepsName(name) != 0;
}

}  // namespace

int FetchFile(const CResultNode& node, const DownloadSettings& settings, CWnd* mainWindow, SeekmerBusy& busy)
{
    if (!node.m_isFile || !node.m_link)
        return 0;
    CString name = node.m_name;
    CString remotePath = node.GetRemotePath();
    CString host = node.GetRemoteHost();
    if (!ChooseLocalName(name, settings, mainWindow))
        return 0;
    CString localPath = JoinLocalPath(settings.directory, name);

    ApplyBusyEvent(busy, BusyEvent::OperationBegin);
    short result = -1, code = 0;
    int cancelled = 0;
    {
        CTransferProgressDlg progress(mainWindow, TallowinAbortTransfer);
        TallowinBeginTransfer();
        result = TallowinGetFile(host, "anonymous", kAnonymousPassword, nullptr, localPath, remotePath, "w",
                                 static_cast<short>(settings.transferType));
        code = TallowinLastError();
        TallowinEndTransfer();
        TallowinReleaseTransfer();
        cancelled = progress.m_cancelled;
        progress.DestroyWindow();
    }
    ApplyBusyEvent(busy, BusyEvent::OperationEnd);

    if (result != -1)
        return 1;
    if (busy.closing || !mainWindow || !::IsWindow(mainWindow->m_hWnd))
        return 0;
    if (!cancelled) {
        AfxMessageBeep(MB_ICONEXCLAMATION);
        Present_MessageBox(mainWindow->m_hWnd, DownloadErrorText(code), "Seekmer Download Error",
                           MB_OK | MB_ICONEXCLAMATION);
    }
    return 0;
}
