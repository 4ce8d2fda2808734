// Helpers that treat a CString as a byte buffer, as the connection classes use it; the
// target is always the last argument.
#pragma once
#include "platform/classlib/core/CString.h"

// The most an appending helper lets a buffer hold; the excess is dropped.
const int kStrAppendLimit = 32766;

void StrAssign(const CString& source, CString& target);
// Exactly length bytes (zero bytes included); length 0 empties, negative leaves it as it is.
void StrSetBuffer(const char* bytes, int length, CString& target);
// n zero bytes; 0 empties, negative leaves it as it is.
void StrSetZeroed(int n, CString& target);
void StrAssignSz(const char* text, CString& target);
void StrDropLeft(int n, CString& target);
void StrAppendSz(const char* text, CString& target);
// length bytes (nothing for 0 or less), never beyond kStrAppendLimit characters in all.
void StrAppendBuffer(const char* bytes, int length, CString& target);
void StrAppend(const CString& source, CString& target);
