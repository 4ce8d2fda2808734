// The news reader's own INI file and its lists: a list is a section whose keys are the
// entries. Plain functions over the private-profile seam.
#pragma once
#include "platform/classlib/core/CList.h"
#include "platform/classlib/core/CString.h"

// The program's INI file (the application sets it at start; tests set their own).
void SetNewsIniFile(const char* path);
const CString& GetNewsIniFile();

// Every key name of the section, appended; the buffer grows until the whole list fits.
BOOL ReadSectionKeys(const char* section, CStringList& keys, const char* file = nullptr);
// Deletes the section, then writes every entry as a key with an empty value.
void WriteSectionKeys(const char* section, const CStringList& keys, const char* file = nullptr);
void WriteProfileLong(const char* section, const char* key, long value, const char* file = nullptr);
long GetProfileLong(const char* section, const char* key, long fallback);
// A name that can be a section or a key of an INI file without changing its structure.
BOOL IsStorableGroupName(const CString& name);
