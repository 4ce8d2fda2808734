// The viewer dialog's rules.
#include "ViewerConfigRules.h"

#include <cstring>

#include "GopherStrings.h"
#include "ViewerItem.h"

namespace {

// The file-name alphabet of download names without the dot.
const char kExtensionAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMONPQRSTUVWXYZ0123456789_^$~!#%&-{}()@`'";

// Makes the viewer dialog's decisions without windows or state: each function takes the dialog's
// values and returns a message number, field values, a layout or a directory. The defaults come
// from CGopherViewerItem, so the dialog's "Defaults" and a record with missing keys agree. Both
// Browse helpers share UpToLastBackslash.
bool IsSession(const char* typeName)
{
    return std::strcmp(typeName, "Telnet session") == 0 || std::strcmp(typeName, "TN3270 session") == 0;
}

// Up to the last "\"; a root ("C:\") keeps its "\".
CString UpToLastBackslash(const CString& path)
{
    int slash = path.ReverseFind('\\');
    if (slash < 0)
        return CString();
    // "C:\x.exe" has its last "\" at 2 and gives "C:\", because "C:" alone means the drive's
    // current directory; "C:\T\x.exe" gives "C:\T".
    if (slash == 2 && path[1] == ':')
        return path.Left(3);
    return path.Left(slash);
}

}  // namespace

int CheckViewerExtension(const CString& ext)
{
    if (ext.IsEmpty())
        return IDS_GOPHER_NO_EXT;
    if (ext.GetLength() > 3)
        return IDS_GOPHER_LONG_EXT;
    if (ext.Find('.') >= 0)
        return IDS_GOPHER_DOT_EXT;
    // strchr also finds the alphabet's terminating zero, so a zero byte inside the text needs its
    // own test.
    for (int i = 0; i < ext.GetLength(); i++)
        if (ext[i] == '\0' || !std::strchr(kExtensionAlphabet, ext[i]))
            return IDS_GOPHER_BAD_EXT;
    return 0;
}

ViewerFields DefaultViewerFields(const char* typeName)
{
    // par stays empty, as no type has built-in parameters.
    ViewerFields f;
    f.dir = CGopherViewerItem::SetDefaults(typeName, "Dir");
    f.ext = CGopherViewerItem::SetDefaults(typeName, "Ext");
    f.prog = CGopherViewerItem::SetDefaults(typeName, "Prog");
    f.prompt = CGopherViewerItem::GetFlagDefault(typeName, "Prompt");
    f.runViewer = CGopherViewerItem::GetFlagDefault(typeName, "RunViewer");
    f.useViewer = CGopherViewerItem::GetFlagDefault(typeName, "UseViewer");
    return f;
}

ViewerLayout LayoutForViewer(const char* typeName, bool useViewer)
{
    const char* name = typeName ? typeName : "";
    bool text = std::strcmp(name, "Text Document") == 0;
    // For other types the flag has no effect: a "Telnet session" with it set still gets enabled
    // controls and the text "Telnet".
    bool builtIn = text && useViewer;
    const char* run = "Run after receiving";
    if (!builtIn && std::strcmp(name, "Telnet session") == 0)
        run = "Telnet";
    else if (!builtIn && std::strcmp(name, "TN3270 session") == 0)
        run = "TN3270";
    return {text, !IsSession(name), !builtIn, run};
}

CString ProgramStartDirectory(const CString& program) { return UpToLastBackslash(program); }

CString ChosenDirectory(const CString& path) { return UpToLastBackslash(path); }
