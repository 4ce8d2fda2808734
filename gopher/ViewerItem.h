// CGopherViewerItem: how one kind of item is received and handed on: the directory and
// extension of its file, whether to ask for the name, and the program started afterwards
// (for telnet items, the telnet program). Kept in the section [Viewer] of the program's
// INI file, each key the type name followed by the key word ("GIF fileExt"), with
// built-in defaults for what is missing.
#pragma once
#include "platform/classlib/core/ClassCore.h"

class CGopherViewerItem : public CObject {
    DECLARE_DYNAMIC(CGopherViewerItem)
public:
    // The record of the type (its name from TypeToName) or of the type name, read.
    explicit CGopherViewerItem(char type);
    explicit CGopherViewerItem(const char* typeName);

    // A missing, empty or over-long text takes the built-in default; a missing flag its default.
    void ReadProfile();
    // Every key; flags as "%d"; UseViewer only for "Text Document".
    void WriteProfile() const;

    const CString& GetDir() const { return m_dir; }
    void SetDir(const CString& dir) { m_dir = dir; }
    const CString& GetExt() const { return m_ext; }
    void SetExt(const CString& ext) { m_ext = ext; }
    const CString& GetProg() const { return m_prog; }
    void SetProg(const CString& prog) { m_prog = prog; }
    const CString& GetPar() const { return m_par; }
    void SetPar(const CString& par) { m_par = par; }
    const CString& GetTypeName() const { return m_typeName; }
    WORD GetPrompt() const { return m_prompt; }
    void SetPrompt(WORD prompt) { m_prompt = prompt; }
    WORD GetRunViewer() const { return m_runViewer; }
    void SetRunViewer(WORD run) { m_runViewer = run; }
    WORD GetUseViewer() const { return m_useViewer; }
    void SetUseViewer(WORD use) { m_useViewer = use; }

    // The core's type tables.
    static const char* TypeToName(char type);
    static char NameToType(const char* name);
    static BOOL IsValidType(char type);
    // Through the viewer environment in use.
    static BOOL DirectoryExists(const char* path);
    // The built-in text of "Dir", "Ext" or "Prog"; empty for any other key.
    static CString SetDefaults(const char* typeName, const char* key);
    // Prompt 0, RunViewer 1, UseViewer 1 for "Text Document" (else 0).
    static WORD GetFlagDefault(const char* typeName, const char* key);

    // The longest text each key may hold (the viewer dialog's limits).
    enum { kDirMax = 240, kExtMax = 3, kProgMax = 250, kParMax = 200 };

private:
    CString m_dir;
    CString m_ext;
    CString m_prog;
    CString m_par;
    CString m_typeName;
    WORD m_prompt;
    WORD m_runViewer;
    WORD m_useViewer;
};

// The INI file the records live in: the program's own, set at start.
void SetViewerProfileFile(const char* path);
const char* ViewerProfileFile();

// [Viewer] DefaultItemType: the type the viewer dialog shows first.
const char kDefaultItemType[] = "Binary file";
CString ReadDefaultItemType();   // kDefaultItemType when missing or empty
void WriteDefaultItemType(const char* typeName);
