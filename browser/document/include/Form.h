// Fill-in forms: the form elements of a document with real child windows as their
// controls, the option and text-area capture, and submitting and resetting a form.
#ifndef FORM_H
#define FORM_H

#include <stdint.h>

#include "Document.h"
#include "generic/shared/HashTable.h"
#include "platform/wintypes/PlatformTypes.h"

struct BrowserWindow;

enum { FORM_GET = 1, FORM_POST = 3 };

typedef struct FormControl {
    int32_t formStart;              // index of the form's ELE_BEGINFORM
    int32_t defaultChecked;
    HashTable* options;             // value (or text) -> 1 when SELECTED, in insertion order
    HWND window;                    // none for hidden fields and image buttons
    int32_t multiLine;
} FormControl;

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
// point: the click on an image button, or none.
void Form_Submit(struct BrowserWindow* window, int32_t element, const POINT* point);
void Form_SubmitIsIndex(struct BrowserWindow* window, int32_t element);
void Form_Reset(struct BrowserWindow* window, int32_t element);

#endif
