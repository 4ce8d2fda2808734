// What the browser does not show itself goes to a file: the FileWriter stream, the two
// converters that make one (saving where the user says, and writing a viewer's file
// and starting the viewer), the proposed name and prompt, and the viewer files that
// are deleted at exit.
#ifndef HTFWRITER_H
#define HTFWRITER_H

#include <stddef.h>
#include <stdio.h>

#include "HTAtom.h"
#include "HTFormat.h"
#include "HTLoad.h"
#include "HTStream.h"

enum { FWRITER_NAME_SIZE = 261 };   // the save-as dialog's name buffer

HTDataStream* SaveLocally(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                          HTDataStream* sink);
HTDataStream* SaveAndExecute(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                             HTDataStream* sink);

// The Save-As prompt for the type and gContentLength, cut to the buffer.
void HTFWriter_promptText(char* out, size_t size, HTAtom type);
// An 8.3 name for the document at the address: only letters, digits, "_" and "-",
// since the name goes into a viewer's command line.
void HTFWriter_localName(char* out, size_t size, const char* address, HTAtom type);

// Asks where to save: the shell's DlgSaveAs_Run. The chosen filter (1-based), or -1 on
// Cancel; name (FWRITER_NAME_SIZE) in and out; directory none for the remembered one.
typedef int (*HTSaveAsAsker)(void* owner, const char* directory, char* name, int filterSet, const char* title);
// Installs an asker and returns the one before; none (the start) answers Cancel.
HTSaveAsAsker HTFWriter_setSaveAsAsker(HTSaveAsAsker asker);

// The one write of the file writer: fwrite until tests put a failing one in.
typedef size_t (*HTFileWrite)(const void* bytes, size_t count, FILE* file);
HTFileWrite HTFWriter_setFileWrite(HTFileWrite write);

// The converters under their names "SaveLocally" and "SaveAndExecute".
void HTFWriter_install(void);
// The counter of made-up names back to 0.
void HTFWriter_resetNames(void);

void TempFiles_Init(void);
void TempFiles_Add(const char* name);
// With Delete_Temp_Files_On_Exit on, deletes every remembered file; forgets them all.
void TempFiles_DeleteAll(void);

#endif
