// The texts of the suite about box: its title, the name and version line, the WinSock
// version line and the notice line.
#pragma once
#include <cstdint>

#include "platform/classlib/core/CString.h"

// The notice line under the rule.
extern const char* const kAboutNotice;

// The version text a program gives, or " Version 3.0" when it gives none.
CString AboutVersionText(const char* given);
// "About " + name.
CString AboutTitle(const CString& name);
// "ORV <name> for Windows  - <version>".
CString AboutNameLine(const CString& name, const CString& version);
// "WinSock DLL Version <major>.<minor>" of a WSADATA version word (major in the low byte).
CString AboutWinSockLine(uint16_t version);
