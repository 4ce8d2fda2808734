// The text and CSO windows keep what arrives up to 32766 bytes; the edit control that
// shows it wants CR LF line ends.
#pragma once
#include "platform/classlib/core/ClassCore.h"

const int kGopherTextLimit = 32766;

// Appends the chunk as far as the limit allows. FALSE when the text was full before, or
// when the chunk would reach 32768 bytes (it is cut to fill the text): read no more.
BOOL AppendWithinLimit(CString& text, const CString& chunk);

// The text for the edit control: each LF without a CR before it becomes CR LF.
CString EditControlText(const CString& text);
