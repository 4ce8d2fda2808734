// The item-type names and the type rules: which characters are item types, their names
// both ways, and which kind of window a type opens in.
#pragma once

class CString;

struct GopherItemTypes {
    // Every character not in the table is a "Binary file".
    static const char* TypeToName(char type);
    // Unknown names give '9'.
    static char NameToType(const char* name);
    static bool IsValidType(char type);

    // The document name of the template that shows the type ("Delvd", "Wtextd",
    // "Wdload", "WCSOd"), or null when no window shows it. builtInText: the type 0 viewer
    // record has its built-in-viewer flag set.
    static const char* DocumentName(char type, bool builtInText);
    // The types whose request goes to a local file.
    static bool IsDownloadType(char type);
};
