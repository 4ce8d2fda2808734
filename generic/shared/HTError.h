// The error service of the web library: numbered user messages in warning boxes,
// error boxes for internal failures, and the yes/no and name-and-password prompts.
// Every text is cut to its box and shown as it is: texts are never formats.
#ifndef HTERROR_H
#define HTERROR_H

#include "HTErrorTexts.h"
#include "HTOutOfMemory.h"

// Titles the warning and question boxes.
extern const char gProductName[];   // "Roamwell Tolmar"

enum {
    ERR_BOX_TEXT = 1024,         // a warning box's text, with its NUL
    ERR_ERROR_TEXT = 128,        // an error box's text after its prefix line, with its NUL
    ERR_FORMAT_IN_ARGUMENT = 65535,
    ERR_FORMAT_IN_ARGUMENT_2 = 65534
};

// Shows message `number` now, its %s filled with the texts (none counts as empty).
// A number outside the table shows message 40 with the texts.
void ERR_Report(int number, const char* text1, const char* text2);
void ERR_Show(int number, const char* text1, const char* text2);

// Fills the template's %s with the two texts, cuts the result to ERR_BOX_TEXT and
// shows it in a warning box; the tool bar's busy animation is off during the box.
void ERR_MessageBox(const char* format, const char* text1, const char* text2);

// An error box "Error!" with "ERROR. (0x%08lx - 0x%04x)\n", then the text of string
// `id` formatted with the further arguments (for ids 65535 and 65534 the first
// further argument is the format). The formatted text is cut to ERR_ERROR_TEXT;
// %s, %c, %d, %i, %u, %x and %X (with flags - and 0, a width, a precision and the
// l or h size) take arguments, a none for %s counts as empty, anything else is shown
// as it is. Answers the box's result.
int MSG_ErrorBox(long code, unsigned id, ...);

// Yes/No box titled with the product name; 1 for Yes.
int Alert_YesNo(const char* question);

// The name-and-password prompt with empty fields: *user and *password are set to
// none first; on OK they are new texts (free them with HT_Free).
void Alert_UserPassword(const char* prompt, char** user, char** password);

#endif
