// Local names for downloads: the 8.3 name made from an item's selector, and the file-name
// alphabet that every generated name is held to.
#pragma once
#include "platform/classlib/core/ClassCore.h"

// Replaces, in place, every byte outside the file-name alphabet by 'x'.
void MakeValidFileName(CString& name);

// The name for a selector on the given retry ('0' for the first try): its last path
// part's first token cut to 8 characters, the retry character over its last one from
// the second try on, then "." and the extension; "GO<retry>.<ext>" when there is no token
// or the token names a device.
CString DownloadFileName(const CString& selector, char retry, const CString& extension);

// The retry character after this one: '0'-'9', then 'A'-'Z'; 0 after 'Z'.
char NextRetryCharacter(char retry);
