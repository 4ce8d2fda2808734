// CDelvaneApp: the gopher program's application. It registers the document templates,
// creates the main frame and the history and bookmark documents, opens the home server,
// and owns what outlives a window: the home item, the bookmark and history lists, the
// two display fonts and the host cache. OpenItem is where every prepared request goes:
// telnet items start their program, everything else opens the window that fetches it.
// The application is also the gopher core's services.
#pragma once
#include "GopherHostCache.h"
#include "GopherItem.h"
#include "GopherServices.h"
#include "suite/framework/win32/NetApp.h"

class CDvBookmarkDoc;
class CDvHistoryDoc;

class CDelvaneApp : public CNetApp, public GopherServices {
    DECLARE_DYNAMIC(CDelvaneApp)
public:
    CDelvaneApp();
    ~CDelvaneApp() override;

    BOOL InitInstance() override;
    // SaveSettings, the home item dropped, then the framework's exit.
    int ExitInstance() override;

    // Takes the item: it goes to a connection or is deleted.
    void OpenItem(CGopherItem* item) override;
    // One algorithm for the four kinds of window; each takes the item (a failure deletes
    // it, or the window it went to). TRUE when the connection attempt started.
    virtual BOOL OpenMenuDocument(CGopherItem* item, CDocTemplate* pTemplate);
    virtual BOOL OpenCSODocument(CGopherItem* item, CDocTemplate* pTemplate);
    virtual BOOL OpenTextDocument(CGopherItem* item, CDocTemplate* pTemplate);
    virtual BOOL OpenDownloadDocument(CGopherItem* item, CDocTemplate* pTemplate);
    // The template whose document name (the second field of its string) is that, or null.
    CDocTemplate* FindTemplate(const char* docName) const;
    // WinExec with the normal show state; its result.
    virtual UINT RunProgram(const CString& commandLine);
    BOOL IsBusy() const { return m_busy; }

    // The rest of the core's services.
    void AddToHistory(const CGopherItem& item) override;
    void AddBookmark(const CGopherItem& item) override;
    BOOL IsDownloadFileInUse(const CString& path) override;
    BOOL GetViewerRecord(char type, GopherViewerRecord& record) override;
    BOOL DirectoryExists(const CString& path) override;
    BOOL FileExists(const CString& path) override;
    BOOL CanOpenExclusive(const CString& path) override;
    BOOL ChooseFile(const CString& title, const CString& startDir, const CString& proposedName,
                    const CString& filter, CString& path, CString& fileTitle) override;
    BOOL PromptCsoQuery(GopherCsoFields& fields) override;
    BOOL PromptSearchWords(CString& words) override;
    int MessageBox(const CString& text, const CString& caption, unsigned type) override;

    // Home server, history and bookmarks.
    BOOL LoadHomeItem();   // the Activate value; made once from [Home Gopher Server]
    CString GetDefaultHost();
    CGopherItem* GetHomeItem() const { return m_pHomeItem; }
    CGopherItem* CopyHomeItem() const;   // a new copy, or null
    void DropHomeItem();
    // FALSE without a home item; it keeps type 1.
    BOOL SetHomeItem(char type, const CString& display, const CString& selector, const CString& host,
                     unsigned short port, WORD activate);
    void DeleteBookmark(CGopherItem* item);
    CObList& GetHistoryList() { return m_historyList; }
    CObList& GetBookmarkList() { return m_bookmarkList; }
    CDvHistoryDoc* GetHistoryDoc() const { return m_pHistoryDoc; }
    CDvBookmarkDoc* GetBookmarkDoc() const { return m_pBookmarkDoc; }
    // The documents tell the application when they go.
    void ForgetDocument(CDocument* doc);
    // Writes the home server, the bookmarks (emptying the list) and the fonts (releasing
    // them).
    void SaveSettings();

    // Fonts.
    void CreateFonts();
    LOGFONT* ReadFontSetting(const char* name);   // new; the caller owns it
    void WriteFontSetting(const char* name, const LOGFONT& font);
    CFont& GetDirectoryFont() { return m_directoryFont; }
    CFont& GetTextFont() { return m_textFont; }
    const LOGFONT* GetDirectoryFontDescription() const { return m_pDirectoryLogFont; }
    const LOGFONT* GetTextFontDescription() const { return m_pTextLogFont; }

    // Commands.
    void OnNewItem();
    void OnMenuFonts();
    void OnTextFonts();
    void OnHelpContents();
    void OnHelpGettingStarted();
    void OnHelpTopicSearch();
    // F1: the topic of the dialog that is up, else the library's context help.
    void OnHelpF1();
    void OnAppAbout();
    void OnPresetServer1() { OnPresetServer(0); }
    void OnPresetServer2() { OnPresetServer(1); }
    void OnPresetServer3() { OnPresetServer(2); }
    void OnPresetServer(int index);
    void OnSetHome();
    void OnGoHome();
    void OnUpdateGoHome(CCmdUI* pCmdUI);
    void OnBookmarkWindow();
    void OnHistoryWindow();
    void OnViewers();

    CString m_lastSearchWords;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CGopherItem* m_pHomeItem;
    CDvBookmarkDoc* m_pBookmarkDoc;
    CDocTemplate* m_pBookmarkTemplate;
    CDvHistoryDoc* m_pHistoryDoc;
    CDocTemplate* m_pHistoryTemplate;
    LOGFONT* m_pDirectoryLogFont;
    LOGFONT* m_pTextLogFont;
    WORD m_fontDialogKind;   // 0 menu fonts, 1 text fonts: the help topic of F1
    BOOL m_busy;
    CFont m_textFont;
    CFont m_directoryFont;
    CGopherHostCache m_hostCache;
    CObList m_bookmarkList;
    CObList m_historyList;

    void Dispatch(CGopherItem* item);
    void StartTelnet(const CGopherItem& item);
    BOOL OpenDocument(CGopherItem* item, CDocTemplate* pTemplate);
    BOOL OpenListDocuments();
    void OpenStartBookmarks();
    // Its own window for a list document: the frame it has brought to the front, else a new one.
    void ShowListDocument(CDocument* doc, CDocTemplate* pTemplate);
    // The MDI child to the front; a minimised one maximised when the active child is, else restored.
    void BringChildToFront(CFrameWnd* child);
    BOOL RunFontDialog(LOGFONT*& description, CFont& font, WORD kind, const char* const* docNames);
    void MakeFont(CFont& font, const LOGFONT* description);
    int LogPixelsY();
};

// The application when it is a CDelvaneApp, else null.
CDelvaneApp* GetDelvaneApp();

// The three well-known servers of the File menu.
struct PresetServer {
    UINT command;
    const char* menuText;
    const char* display;
    const char* host;
};
extern const PresetServer kPresetServers[3];
