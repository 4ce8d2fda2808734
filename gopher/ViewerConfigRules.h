// What the viewer dialog decides without windows: the extension check at Save, which
// controls show and are enabled for a type, and the directories its two Browse buttons
// start in and bring back.
#pragma once
#include "platform/classlib/core/ClassCore.h"

// 0 when the extension passes; else its message: empty 87, longer than three 88, a dot
// 89, a character outside the file-name alphabet 90, tested in that order.
int CheckViewerExtension(const CString& ext);

// The dialog's fields of one type.
struct ViewerFields {
    CString dir, ext, prog, par;
    WORD prompt = 0, runViewer = 0, useViewer = 0;
};
// What "Defaults" puts into the fields: the built-in texts, Prompt 0, RunViewer 1,
// UseViewer 1 for "Text Document" else 0.
ViewerFields DefaultViewerFields(const char* typeName);

struct ViewerLayout {
    bool textGroupShown;    // the "Text Document" group and "Use built-in viewer"
    bool receiveShown;      // the receive-to-file controls
    bool controlsEnabled;   // the receive and run controls
    const char* runGroupText;
};

// useViewer counts for "Text Document" only, the one type that has the flag.
ViewerLayout LayoutForViewer(const char* typeName, bool useViewer);

// The program's directory for the program Browse: the text up to its last "\", which a
// root ("C:\") keeps; empty without one.
CString ProgramStartDirectory(const CString& program);
// The directory chooser's answer without its file part and final "\" (a root keeps it);
// empty without a "\".
CString ChosenDirectory(const CString& path);
