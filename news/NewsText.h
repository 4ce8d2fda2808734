// Text helpers the news reader shares: paths, ROT13, subject comparison and the header
// lines that fill an article record.
#pragma once
#include <cstddef>

#include "Newsgroup.h"
#include "platform/classlib/core/CString.h"

// ETC with a backslash appended when missing; empty when ETC is not set.
CString GetEtcPath();
// directory, a backslash unless it is empty or ends in one, then name.
CString MakePath(const char* directory, const char* name = nullptr);
void Rot13(CString& text);
void Rot13(char* text, size_t length);
// As lstrcmp, after one leading word "re:" (any case) is dropped from each side.
int CompareSubjects(const char* a, const char* b);
// The subject without one leading word "re:", trailing blanks removed.
CString StripReply(const char* subject);
// A line count as the reader keeps it: the leading number (0 when there is none), held
// within 16 bits.
long ParseLineCount(const char* text);
// One header line into the record: Subject, From, Message-ID, References, Date (the text
// from the second word on) and Lines; FALSE for any other line.
BOOL ApplyHeaderLine(const char* line, CArticleInfo& article);
