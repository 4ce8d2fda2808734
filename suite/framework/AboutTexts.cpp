// The about box's texts.
#include "AboutTexts.h"

// Holds or builds the about box's lines from fixed words and the caller's values alone.
const char* const kAboutNotice = "Tarnwell: Internet programs for Windows and DOS";

CString AboutVersionText(const char* given) { return given && *given ? CString(given) : CString(" Version 3.0"); }

CString AboutTitle(const CString& name) { return "About " + name; }

CString AboutNameLine(const CString& name, const CString& version)
{
    return CString("ORV") + " " + name + " for " + "Windows" + "  - " + version;
}

CString AboutWinSockLine(uint16_t version)
{
    CString text;
    // The word 0x0102 has 2 in its low byte and 1 in its high byte, so it reads "2.1".
    text.Format("WinSock DLL Version %d.%d", version & 0xFF, version >> 8);
    return text;
}
