// The temporary-directory field of the Temporary Files dialog: what its OK stores and
// where its Browse starts, over a seam that says whether a directory exists.
#ifndef TEMPDIRSETTING_H
#define TEMPDIRSETTING_H

#include <stddef.h>

typedef int (*DirectoryExistsFn)(const char* path);

enum { TEMPDIR_FIELD = 260 };

typedef enum TempDirVerdict {
    TEMPDIR_SYSTEM = 0,    // the text shown at start: the setting empties
    TEMPDIR_CHANGED = 1,   // a new existing directory: it is the setting
    TEMPDIR_INVALID = 2    // no such directory: the message, the setting stays
} TempDirVerdict;

// shown: the text the field showed at start; typed: its text at OK (cut to 259
// characters, a backslash added). setting receives the new setting for the first two.
TempDirVerdict TempDir_Check(const char* shown, const char* typed, DirectoryExistsFn exists, char* setting,
                             size_t size);
// Where Browse starts: the field's text, or the text shown at start when the field's
// does not name a directory.
const char* TempDir_BrowseStart(const char* shown, const char* typed, DirectoryExistsFn exists);

#endif
