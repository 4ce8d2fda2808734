// Fill-in forms: the form elements of a document with real child windows as their
// controls, the option and text-area capture, and submitting and resetting a form.
#ifndef FORM_H
#define FORM_H

#include <stdint.h>

#include <string>

#include "Document.h"
#include "generic/shared/HashTable.h"
#include "platform/wintypes/PlatformTypes.h"

struct BrowserWindow;

enum { FORM_GET = 1, FORM_POST = 3 };

// One place of a SELECT's list: the option table's item of its value and its own
// SELECTED flag, so that options of the same value each keep theirs.
typedef struct FormOption {
    int32_t item;
    int32_t selected;
} FormOption;

typedef struct FormControl {
    int32_t formStart;              // index of the form's ELE_BEGINFORM, -1 outside any form
    int32_t defaultChecked;
    HashTable* options;             // value (or text) -> 1 when SELECTED, in insertion order
    HWND window;                    // none for hidden fields and image buttons
    int32_t multiLine;
    FormOption* positions;          // by list position; freed with the table
    int32_t positionCount;
    int32_t positionCapacity;
} FormControl;

// What a submission sends: the address to load and, for POST, the body.
typedef struct FormSubmission {
    int method;                     // FORM_GET or FORM_POST
    std::string address;
    std::string body;
} FormSubmission;

void Form_Begin(const char* action, const char* method);
void Form_AddInput(int checked, int disabled, const char* max, const char* min, const char* name,
                   const char* size, const char* type, const char* value, const char* maxlength,
                   const char* align, const char* src);
void Form_BeginSelect(const char* name, int multiple, const char* size);
void Form_AddOption(int selected, const char* value);
void Form_EndSelect(void);
void Form_BeginTextArea(const char* cols, const char* name, const char* rows);
void Form_EndTextArea(void);
void Form_End(void);
void Form_IsIndex(const char* action);
void Form_ShowControls(Document* document, int show);
// The submission of the element's form with the controls as they stand, the element
// pressed (a submit or image button adds its pair) and the click on an image button
// (or none): 0, or -1 when the element belongs to no form.
int Form_BuildSubmission(const Document* document, int32_t element, const POINT* point, FormSubmission* out);
// The address an ISINDEX field's Enter loads: -1 when the element belongs to no form.
int Form_BuildIsIndexQuery(const Document* document, int32_t element, std::string* address);
// Loads the submission in the window, with the page as Referer and, for POST, the
// body in the POST globals during the load.
void Form_Submit(struct BrowserWindow* window, int32_t element, const POINT* point);
void Form_SubmitIsIndex(struct BrowserWindow* window, int32_t element);
void Form_Reset(struct BrowserWindow* window, int32_t element);

#endif
