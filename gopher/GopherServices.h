// What the gopher core asks of the application: one services object, set by the program
// at start (tests set a fake). Everything that shows a window, touches a file or keeps
// an item beyond a call goes through it.
#pragma once
#include "platform/classlib/core/ClassCore.h"

class CGopherItem;

// Message box types, as the system numbers them.
enum : unsigned {
    kGopherBoxOk = 0x0000,
    kGopherBoxOkCancel = 0x0001,
    kGopherBoxIconStop = 0x0010,
    kGopherBoxTaskModal = 0x2000,
};

// The part of a viewer record that request preparation needs.
struct GopherViewerRecord {
    CString dir;
    CString ext;
    BOOL prompt = FALSE;
    BOOL useViewer = FALSE;   // type 0: the built-in text window instead of a download
};

// The fields of the CSO query dialog.
struct GopherCsoFields {
    CString name;
    CString email;
    CString address;
    CString phone;
};

class GopherServices {
public:
    virtual ~GopherServices() = default;

    // Takes the item and opens the window that fetches it.
    virtual void OpenItem(CGopherItem* item) = 0;
    // Both keep copies of their own.
    virtual void AddToHistory(const CGopherItem& item) = 0;
    virtual void AddBookmark(const CGopherItem& item) = 0;
    // An open download window writes to this path (compared without regard to case).
    virtual BOOL IsDownloadFileInUse(const CString& path) = 0;
    // FALSE when no record can be made for the type.
    virtual BOOL GetViewerRecord(char type, GopherViewerRecord& record) = 0;
    virtual BOOL DirectoryExists(const CString& path) = 0;
    virtual BOOL FileExists(const CString& path) = 0;
    // The file can be opened for exclusive use, without creating or truncating it.
    virtual BOOL CanOpenExclusive(const CString& path) = 0;
    // The open-file dialog (hide read-only, overwrite prompt) with the filter as given
    // (bars for separators); TRUE for OK, with the full path and the file title.
    virtual BOOL ChooseFile(const CString& title, const CString& startDir, const CString& proposedName,
                            const CString& filter, CString& path, CString& fileTitle) = 0;
    virtual BOOL PromptCsoQuery(GopherCsoFields& fields) = 0;
    // The "Gopher Search" dialog; words preset by the application.
    virtual BOOL PromptSearchWords(CString& words) = 0;
    // A box owned by the main window; returns the button pressed.
    virtual int MessageBox(const CString& text, const CString& caption, unsigned type) = 0;
};

GopherServices* GetGopherServices();
// Returns the services it replaces; null leaves none.
GopherServices* SetGopherServices(GopherServices* services);
