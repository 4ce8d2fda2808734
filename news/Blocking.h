// The reader's block lists: articles whose subject or author the user no longer wants.
#pragma once
#include "platform/classlib/core/CArray.h"
#include "platform/classlib/core/CString.h"

// Both sides without a leading word "re:" (any case), then byte for byte.
BOOL IsBlockedSubject(const char* subject, const CStringArray& blocked);
// The From text without blanks, tabs, CR and LF at its ends, byte for byte.
BOOL IsBlockedAuthor(const char* from, const CStringArray& blocked);
