// The native build's stand-ins for the Windows edges of the error service and the
// busy pump: boxes are lines on stderr, questions answer No and prompts Cancel,
// strings come from the built-in table, and there is no message queue to pump.
#include <stdio.h>
#include <string.h>

#include "HTAlert.h"
#include "HTErrorTexts.h"
#include "HTProgress.h"

namespace {

void print_box(const char* text) {
    fprintf(stderr, "%s\n", text ? text : "");
    fflush(stderr);
}

void warning_line(const char* text, const char*) { print_box(text); }

int error_line(const char* text, const char*) {
    print_box(text);
    return 1;   // IDOK
}

int answer_no(const char* question, const char*) {
    print_box(question);
    return 0;
}

void answer_cancel(const char*, char**, char**) {}

// No speaker natively.
void no_beep(unsigned int) {}

}  // namespace

AlertPresenter Alert_SystemPresenter(void) {
    AlertPresenter presenter = {warning_line, error_line, answer_no, answer_cancel, no_beep};
    return presenter;
}

int ERR_LoadString(unsigned id, char* out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    const char* text = ERR_StringText(id);
    if (!text) return 0;
    size_t n = strlen(text);
    if (n > size - 1) n = size - 1;
    memcpy(out, text, n);
    out[n] = '\0';
    return (int)n;
}

void Busy_PumpMessages(void) {}

void Busy_PostClose(void*) {}
