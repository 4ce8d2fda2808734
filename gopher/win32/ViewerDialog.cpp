// The viewer dialog and its directory chooser.
#include "ViewerDialog.h"

#include "GopherStrings.h"
#include "ItemDialogIds.h"
#include "ItemDialogs.h"

namespace {

// The controls of receiving to a file, and of running a program.
const int kReceiveControls[] = {IDC_VIEWER_PROMPT,          IDC_VIEWER_EXT,        IDC_VIEWER_DIR,
                                IDC_VIEWER_RECEIVE_GROUP,   IDC_VIEWER_DIR_LABEL,  IDC_VIEWER_EXT_LABEL,
                                IDC_VIEWER_BROWSE_DIR};
// LayOut only enables or greys these; unlike the receive controls, they stay visible for every
// type.
const int kRunControls[] = {IDC_VIEWER_RUN,        IDC_VIEWER_PROG,       IDC_VIEWER_PAR,      IDC_VIEWER_BROWSE_PROG,
                            IDC_VIEWER_RUN_GROUP,  IDC_VIEWER_PROG_LABEL, IDC_VIEWER_PAR_LABEL};

// Both dialogs use this. It works on raw window handles, and an id the dialog does not have is
// skipped.
void Show(CWnd* dlg, int id, bool shown)
{
    if (HWND control = ::GetDlgItem(dlg->m_hWnd, id))
        ::ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd* dlg, int id, bool enabled)
{
    if (HWND control = ::GetDlgItem(dlg->m_hWnd, id))
        ::EnableWindow(control, enabled);
}

}  // namespace

BEGIN_MESSAGE_MAP(CViewerConfigDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_VIEWER_TYPE, OnTypeChange)
    ON_BN_CLICKED(IDC_VIEWER_USE_BUILTIN, OnUseViewer)
    ON_BN_CLICKED(IDC_VIEWER_UNDO, OnUndo)
    ON_BN_CLICKED(IDC_VIEWER_DEFAULTS, OnDefaults)
    ON_BN_CLICKED(IDC_VIEWER_BROWSE_PROG, OnBrowseProgram)
    ON_BN_CLICKED(IDC_VIEWER_BROWSE_DIR, OnBrowseDirectory)
END_MESSAGE_MAP()

CViewerConfigDlg::CViewerConfigDlg(CWnd* pParent)
    : CDialog(IDD_VIEWER_CONFIG, pParent), m_typeName(kDefaultItemType), m_prompt(0), m_runViewer(0), m_useViewer(0)
{
    m_nIDHelp = HID_VIEWER_CONFIG;
}

// Runs in both directions: UpdateData(TRUE) copies controls to members, UpdateData(FALSE) members
// to controls. Each DDV check must directly follow the DDX call of its own control, because a
// failed check puts the focus back on the control exchanged last. A failure makes UpdateData
// return FALSE, which the handlers take as the signal to stop.
void CViewerConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_VIEWER_DIR, m_dir);
    DDV_MaxChars(pDX, m_dir, CGopherViewerItem::kDirMax);
    // No length check here; OnOK judges the extension through CheckViewerExtension.
    DDX_Text(pDX, IDC_VIEWER_EXT, m_ext);
    DDX_Text(pDX, IDC_VIEWER_PROG, m_prog);
    DDV_MaxChars(pDX, m_prog, CGopherViewerItem::kProgMax);
    DDX_Text(pDX, IDC_VIEWER_PAR, m_par);
    DDV_MaxChars(pDX, m_par, CGopherViewerItem::kParMax);
    DDX_CBString(pDX, IDC_VIEWER_TYPE, m_typeName);
    DDV_MaxChars(pDX, m_typeName, kTypeNameMax);
    DDX_Check(pDX, IDC_VIEWER_PROMPT, m_prompt);
    DDX_Check(pDX, IDC_VIEWER_RUN, m_runViewer);
    DDX_Check(pDX, IDC_VIEWER_USE_BUILTIN, m_useViewer);
}

// The order matters: the combo gets its strings and the members their values before
// CDialog::OnInitDialog, whose UpdateData(FALSE) writes the members to the controls and selects
// m_typeName in the list.
BOOL CViewerConfigDlg::OnInitDialog()
{
    CenterWindow();
    m_records.LoadAll();
    // Without records there is nothing to edit, and the lookups below need one, so the dialog ends
    // as cancelled.
    if (m_records.GetSize() == 0) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    HWND combo = ::GetDlgItem(m_hWnd, IDC_VIEWER_TYPE);
    for (const char* name : CGopherViewerArray::kTypeNames)
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    const CGopherViewerItem* record = m_records.FindByName(ReadDefaultItemType());
    m_typeName = record->GetTypeName();
    FillFrom(*record);
    CDialog::OnInitDialog();
    LayOut();
    GotoDlgCtrl(GetDlgItem(IDC_VIEWER_TYPE));
    // FALSE because the focus was set by hand; TRUE would let Windows move it to the first
    // control.
    return FALSE;
}

// Sets m_shownType along with the fields, so the two always name the same record. The combo's
// m_typeName is left to the caller, as is UpdateData(FALSE).
void CViewerConfigDlg::FillFrom(const CGopherViewerItem& record)
{
    m_shownType = record.GetTypeName();
    m_dir = record.GetDir();
    m_ext = record.GetExt();
    m_prog = record.GetProg();
    m_par = record.GetPar();
    m_prompt = record.GetPrompt();
    m_runViewer = record.GetRunViewer();
    m_useViewer = record.GetUseViewer();
}

void CViewerConfigDlg::StoreInto(CGopherViewerItem& record) const
{
    record.SetDir(m_dir);
    record.SetExt(m_ext);
    record.SetProg(m_prog);
    record.SetPar(m_par);
    // The flags are stored as exactly 0 or 1, whatever nonzero value the member holds.
    record.SetPrompt(static_cast<WORD>(m_prompt ? 1 : 0));
    record.SetRunViewer(static_cast<WORD>(m_runViewer ? 1 : 0));
    record.SetUseViewer(static_cast<WORD>(m_useViewer ? 1 : 0));
}

// Unlike FillFrom, leaves m_shownType alone: the values change, the type being edited does not.
void CViewerConfigDlg::SetFields(const ViewerFields& fields)
{
    m_dir = fields.dir;
    m_ext = fields.ext;
    m_prog = fields.prog;
    m_par = fields.par;
    m_prompt = fields.prompt;
    m_runViewer = fields.runViewer;
    m_useViewer = fields.useViewer;
}

// Works from m_shownType and m_useViewer, not from the controls, so callers bring the members up
// to date first.
void CViewerConfigDlg::LayOut()
{
    ViewerLayout layout = LayoutForViewer(m_shownType, m_useViewer != 0);
    Show(this, IDC_VIEWER_TEXT_GROUP, layout.textGroupShown);
    Show(this, IDC_VIEWER_USE_BUILTIN, layout.textGroupShown);
    for (int id : kReceiveControls) {
        Show(this, id, layout.receiveShown);
        Enable(this, id, layout.controlsEnabled);
    }
    for (int id : kRunControls)
        Enable(this, id, layout.controlsEnabled);
    SetDlgItemText(IDC_VIEWER_RUN_GROUP, layout.runGroupText);
}

void CViewerConfigDlg::OnTypeChange()
{
    // The fields still belong to the type shown before; the combo has the new one.
    HWND combo = ::GetDlgItem(m_hWnd, IDC_VIEWER_TYPE);
    // CB_GETCURSEL gives -1 when nothing is selected.
    int index = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
    if (index < 0)
        return;
    // The length excludes the closing NUL: a name of 63 characters just fits the 64 bytes, one of
    // 64 is not fetched.
    char name[64] = "";
    if (::SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) < static_cast<LRESULT>(sizeof name))
        ::SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(name));
    CString chosen = name;
    if (!UpdateData(TRUE))
        return;
    // Moving from type A to type B, the edits go into A's record in memory, found by m_shownType;
    // nothing is written to disk until OnOK.
    if (CGopherViewerItem* before = m_records.FindByName(m_shownType))
        StoreInto(*before);
    // Set again because UpdateData(TRUE) has just overwritten m_typeName with the combo's text.
    m_typeName = chosen;
    FillFrom(*m_records.FindByName(chosen));
    UpdateData(FALSE);
    LayOut();
}

void CViewerConfigDlg::OnUseViewer()
{
    if (UpdateData(TRUE))
        LayOut();
}

// No UpdateData(TRUE) here, so what the controls hold is dropped. The record still has the values
// from when this type was last brought up, including edits stored by an earlier type change, not
// necessarily those on disk.
void CViewerConfigDlg::OnUndo()
{
    FillFrom(*m_records.FindByName(m_shownType));
    m_typeName = m_shownType;
    UpdateData(FALSE);
    LayOut();
}

void CViewerConfigDlg::OnDefaults()
{
    if (!UpdateData(TRUE))
        return;
    // Changes only the fields; the record keeps its old values until a type change or OnOK, so
    // Undo can still bring them back.
    SetFields(DefaultViewerFields(m_shownType));
    UpdateData(FALSE);
    LayOut();
}

BOOL CViewerConfigDlg::Refuse(int stringId, int controlId)
{
    AfxMessageBox(GopherString(stringId), MB_OK | MB_ICONSTOP);
    GotoDlgCtrl(GetDlgItem(controlId));
    return FALSE;
}

void CViewerConfigDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // A session type keeps no file: its hidden fields are not asked about.
    if (LayoutForViewer(m_shownType, m_useViewer != 0).receiveShown) {
        if (!CGopherViewerItem::DirectoryExists(m_dir)) {
            Refuse(IDS_GOPHER_BAD_VIEWER_DIR, IDC_VIEWER_DIR);
            return;
        }
        // Zero means the extension is accepted; anything else is the id of the message to show.
        if (int message = CheckViewerExtension(m_ext)) {
            Refuse(message, IDC_VIEWER_EXT);
            return;
        }
    }
    StoreInto(*m_records.FindByName(m_shownType));
    EndDialog(IDOK);
    // The type on show at Save is the one OnInitDialog opens with next time.
    WriteDefaultItemType(m_shownType);
    m_records.SaveAll();
}

void CViewerConfigDlg::OnBrowseProgram()
{
    // Takes in what was typed first; otherwise the UpdateData(FALSE) below would overwrite it with
    // old values.
    if (!UpdateData(TRUE))
        return;
    CString title = "Configure " + m_shownType + " Viewer Program";
    CString start = ProgramStartDirectory(m_prog);
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Programs |*.exe;*.pif;*.com;*.bat | All Files (*.*) |*.* ||", this);
    // Only the pointer is kept, so title must outlive DoModal.
    dlg.m_ofn.lpstrTitle = title;
    if (!start.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = start;
    if (dlg.DoModal() != IDOK || dlg.GetPathName().IsEmpty())
        return;
    m_prog = dlg.GetPathName();
    UpdateData(FALSE);
    LayOut();
}

void CViewerConfigDlg::OnBrowseDirectory()
{
    if (!UpdateData(TRUE))
        return;
    CDirectoryDialog dlg("Configure " + m_shownType + " Download Directory", m_dir, this);
    if (dlg.DoModal() != IDOK)
        return;
    CString dir = ChosenDirectory(dlg.GetPathName());
    if (dir.IsEmpty())
        return;
    m_dir = dir;
    UpdateData(FALSE);
    LayOut();
}

// The directory chooser.

BEGIN_MESSAGE_MAP(CDirectoryDialog, CFileDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDirectoryDialog::CDirectoryDialog(const CString& title, const CString& startDir, CWnd* pParent)
    : CFileDialog(TRUE, nullptr, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLETEMPLATE,
                  nullptr, pParent),
      m_title(title), m_startDir(startDir), m_painted(FALSE)
{
    m_ofn.Flags &= ~OFN_EXPLORER;   // the old-style dialog takes the template as its own
    m_ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_CHOOSE_DIRECTORY);
    // Points at the member copy: the caller's title is a temporary that is gone before DoModal
    // runs.
    m_ofn.lpstrTitle = m_title;
    if (!m_startDir.IsEmpty())
        m_ofn.lpstrInitialDir = m_startDir;
    m_nIDHelp = HID_CHOOSE_DIRECTORY;
}

BOOL CDirectoryDialog::OnInitDialog()
{
    CenterWindow();
    // Hidden rather than left out of the template, since the system's dialog code still works with
    // these controls.
    for (int id : {IDC_OLD_TYPE_LABEL, IDC_OLD_TYPES, IDC_OLD_FILE_LABEL, IDC_OLD_FILE_NAME, IDC_OLD_FILES})
        Show(this, id, false);
    // The old-style dialog does not close on OK with an empty file name, and the user cannot see
    // this field, so a placeholder fills it.
    SetDlgItemText(IDC_OLD_FILE_NAME, "Junk");
    GotoDlgCtrl(GetDlgItem(IDC_OLD_DIRECTORIES));
    return FALSE;
}

void CDirectoryDialog::OnPaint()
{
    // Selects the first directory once; without the flag each repaint would throw the user's
    // selection back to row 0.
    if (!m_painted) {
        m_painted = TRUE;
        ::SendDlgItemMessageA(m_hWnd, IDC_OLD_DIRECTORIES, LB_SETCURSEL, 0, 0);
    }
    // Passes WM_PAINT on to the dialog's own handling, which validates the window; otherwise
    // Windows would keep sending the message.
    Default();
}
