// Stand-in for the form builder and form submission.
#include "browser/document/include/Form.h"
#include "StubLog.h"

// Building, showing, submitting and resetting forms is only logged, with calls in the order they
// arrive, so a test can follow how a parsed page opened a form, added its fields and closed it. No
// form state is kept between calls, so an input outside a form or a missing end is logged like any
// other call.
void Form_Begin(const char* action, const char* method) { StubCall("Form_Begin").arg(action).arg(method); }

void Form_AddInput(int checked, int disabled, const char* max, const char* min, const char* name, const char* size,
                   const char* type, const char* value, const char* maxlength, const char* align, const char* src) {
    // The attributes are logged in parameter order, as the raw strings handed over; sizes and
    // limits are not turned into numbers here.
    StubCall("Form_AddInput").arg(checked).arg(disabled).arg(max).arg(min).arg(name).arg(size).arg(type).arg(value)
        .arg(maxlength).arg(align).arg(src);
}

void Form_BeginSelect(const char* name, int multiple, const char* size) {
    StubCall("Form_BeginSelect").arg(name).arg(multiple).arg(size);
}

void Form_AddOption(int selected, const char* value) { StubCall("Form_AddOption").arg(selected).arg(value); }

void Form_EndSelect(void) { StubCall("Form_EndSelect"); }

void Form_BeginTextArea(const char* cols, const char* name, const char* rows) {
    StubCall("Form_BeginTextArea").arg(cols).arg(name).arg(rows);
}

void Form_EndTextArea(void) { StubCall("Form_EndTextArea"); }

void Form_End(void) { StubCall("Form_End"); }

void Form_IsIndex(const char* action) { StubCall("Form_IsIndex").arg(action); }

void Form_ShowControls(Document* document, int show) { StubCall("Form_ShowControls").arg(document).arg(show); }

void Form_Submit(BrowserWindow* window, int32_t element, const POINT* point) {
    // Nothing is sent and no page is loaded; the log entry is the whole effect.
    StubCall("Form_Submit").arg(window).arg(element).arg(point);
}

void Form_SubmitIsIndex(BrowserWindow* window, int32_t element) {
    StubCall("Form_SubmitIsIndex").arg(window).arg(element);
}

void Form_Reset(BrowserWindow* window, int32_t element) { StubCall("Form_Reset").arg(window).arg(element); }
