// File helpers of the news reader: copy and append, the headers of a stored article,
// work-file names from the tick count, and the file-error box.
#pragma once
#include <functional>

#include "Newsgroup.h"
#include "platform/classlib/core/CFileException.h"
#include "platform/classlib/core/CStdioFile.h"
#include "platform/classlib/core/CString.h"

// FALSE when the source is missing or, without overwrite, the destination exists, and on
// any read or write error (the partial copy is removed).
BOOL FileCopy(const char* source, const char* destination, BOOL overwrite);
// FALSE when the source is missing or on an error (the destination is cut back).
BOOL FileAppend(const char* source, const char* destination);
// Creates (or truncates) path through file, opened for writing with the type flag, and
// lets write fill it; FALSE when it cannot be made or a write throws.
BOOL WriteStdioFile(CStdioFile& file, const char* path, UINT type, const std::function<void()>& write);
// The same into a new file beside path, which takes the old one's place only when it was
// written whole; else the old file stays as it was.
BOOL ReplaceStdioFile(CStdioFile& file, const char* path, UINT type, const std::function<void()>& write);
// Header lines up to the first empty line; FALSE when the file cannot be opened.
BOOL ReadArticleHeaders(const char* path, CArticleInfo& article);
// directory + the first 8 digits of the tick count + "." + the first 3 letters of kind,
// tried again with a new tick while that file exists.
CString MakeTickFileName(const char* directory, const char* kind);
// The text for the cause, empty for none and end of file.
CString FileErrorText(int cause, const char* path);
// The box "File Error" (warning, OK and Cancel) with that text, unless the text is empty.
void ShowFileError(const CFileException& e, const char* path, void* owner);
