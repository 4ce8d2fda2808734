// Local files and the suffix rules: a file address to a DOS path, the guess of type,
// encoding and language from a name's suffixes (for files, FTP, gopher, HTTP/0.9 and the
// file writer), and the load function of scheme "file".
#ifndef HTFILE_H
#define HTFILE_H

#include "HTAtom.h"
#include "HTList.h"
#include "HTLoad.h"

typedef struct HTSuffix {
    char* suffix;        // with its delimiter (".gif"), owned
    HTAtom type;
    HTAtom encoding;     // interned lowered
    HTAtom language;
    float quality;
} HTSuffix;

typedef struct HTFileDescription {
    HTAtom type;
    HTAtom language;
    HTAtom encoding;
    float quality;       // the product of the matched rules' qualities
} HTFileDescription;

enum {
    SUFFIX_PARTS_MAX = 15,      // a longer name keeps its base name and last 14 parts
    SUFFIX_PARTS_ARRAY = 16
};

// The rules, newest first; made on first use by HTSuffixes_setup.
extern HTList* gSuffixes;

// "*" (no suffix) and "*.*" (an unknown suffix) are the two fixed rules; any other suffix
// updates its rule (exact case) or adds one in front. Absent texts leave their field; the
// quality is always set.
HTSuffix* HTSetSuffix(const char* suffix, const char* type, const char* encoding, const char* language,
                      float quality);
HTSuffix* HTSetSuffixType(const char* suffix, const char* type, const char* encoding, float quality);
// The built-in rules, then the suffixes of the configured viewers.
void HTSuffixes_setup(void);
// The base name, then each delimiter (".", "," or "_") with the text up to the next: new
// texts in parts (free them with HTFile_freeParts). Returns the count.
int HTFile_splitSuffixes(const char* name, char* parts[SUFFIX_PARTS_ARRAY]);
void HTFile_freeParts(char* parts[SUFFIX_PARTS_ARRAY], int count);
// A new description (HT_Free), or none when the name has no suffix or its last matches nothing.
HTFileDescription* HTContentDescription(char** parts, int count);
// The type of a file name; its encoding ("binary" when the rules give none) and language
// go to the out arguments when they are given.
HTAtom HTFileFormat(const char* name, HTAtom* encoding, HTAtom* language);
HTAtom HTFile_encodingForType(HTAtom type);
// A suffix to give a file of that type, or none.
const char* HTFile_suffixForType(HTAtom type);
// The DOS path of a file address as a new text, or none when it names another host.
char* HTFile_localPath(const char* address);
void HTFile_freeSuffixes(void);

int HTLoadFile(HTLoadRequest* request);

#endif
