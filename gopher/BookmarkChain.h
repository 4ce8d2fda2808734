// The bookmark list and the home server in the program's INI file. The bookmarks are a
// chain of sections, [Bookmark] first, each naming the next in its Nextentry; the home
// server is [Home Gopher Server]. Every value written is cut at its first CR or LF, so
// that no text can break the file.
#pragma once
#include "GopherItem.h"
#include "platform/classlib/core/ClassCore.h"

// Reads the chain from [Bookmark] whenever that section exists: each section becomes a
// new item at the end of bookmarks, and a copy of each with Activate 1 goes to the end of
// startList. The walk ends at an empty Nextentry, at a section it has read already (names
// compared without case), and before the program's own sections.
void ReadBookmarkChain(const char* file, CObList& bookmarks, CObList& startList);
// Deletes every section of the chain as the file holds it.
void DeleteBookmarkChain(const char* file);
// Writes the list as [Bookmark], [Bookmark1], ... with an empty Nextentry last; each item
// is taken off the list and deleted. An empty list writes nothing.
void WriteBookmarkChain(const char* file, CObList& bookmarks);
// Description, Host (deleted instead when it equals defaultHost), Port and Activate.
void WriteHomeServer(const char* file, const CGopherItem& home, const CString& defaultHost);
// The text up to its first CR or LF.
CString CutAtLineEnd(const CString& value);
