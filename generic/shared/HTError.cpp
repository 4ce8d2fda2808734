// Error reports and alerts: texts filled in bounded buffers, shown through the presenter.
#include "HTError.h"

#include <stdarg.h>
#include <stdint.h>
#include <string.h>

#include "HTAlert.h"
#include "HTAlloc.h"
#include "HTProgress.h"

// Composes message texts in fixed stack buffers and shows them through the current alert
// presenter. Numbered messages run from ERR_Report through ERR_Show to ERR_MessageBox, whose
// templates know only "%s" and "%%", while MSG_ErrorBox formats a string-table text or a caller's
// format with a larger printf subset. Both paths write through Bounded, which drops whatever does
// not fit. The warning, question and password boxes hold an AnimationPaused while they are open.
const char gProductName[] = "Roamwell Tolmar";

namespace {

const char kErrorCaption[] = "Error!";
const char kNoText[] = "--No Error Message Text Available--";

// Appends to a NUL-terminated buffer, cutting at its end.
class Bounded {
public:
    Bounded(char* out, size_t size) : out_(out), size_(size) {
        // Terminated from the start, so the buffer is a valid string even when nothing is put.
        if (size_) out_[0] = '\0';
    }
    void put(char c) {
        // One byte stays reserved for the NUL: a buffer of 4 takes 3 characters and ignores the
        // rest.
        if (used_ + 1 < size_) {
            out_[used_++] = c;
            out_[used_] = '\0';
        }
    }
    void put(const char* text, size_t n) {
        for (size_t i = 0; i < n; i++) put(text[i]);
    }
    void put(const char* text) {
        if (text) put(text, strlen(text));
    }

private:
    char* out_;
    size_t size_;
    size_t used_ = 0;
};

// A template's %s take the two texts in turn; "%%" is one percent sign; every
// other character, any other conversion included, stands as it is.
void fill_template(Bounded& out, const char* format, const char* text1, const char* text2) {
    const char* texts[2] = {text1, text2};
    int next = 0;
    for (const char* p = format ? format : ""; *p; p++) {
        if (p[0] == '%' && p[1] == 's') {
            // A third or later "%s" is removed and adds nothing. The texts are copied unscanned,
            // so a percent sign in an address survives.
            out.put(next < 2 ? texts[next] : nullptr);
            next++;
            p++;
        } else if (p[0] == '%' && p[1] == '%') {
            out.put('%');
            p++;
        } else {
            out.put(*p);
        }
    }
}

void put_number(Bounded& out, uint64_t magnitude, bool negative, unsigned base, bool upper,
                bool left, bool zero, int width) {
    // Enough for any 64-bit magnitude, which has at most 20 digits in base 10 and 16 in base 16.
    // They are collected last digit first and put out in reverse.
    char digits[24];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Runs at least once, so zero gives "0" and not an empty text.
    do {
        digits[n++] = set[magnitude % base];
        magnitude /= base;
    } while (magnitude);
    int length = n + (negative ? 1 : 0);
    // Blanks go before the sign and zeros after it, and left alignment overrides zero filling: -42
    // in width 6 is "   -42", "-00042" or "-42   ".
    if (!left && !zero)
        for (int i = length; i < width; i++) out.put(' ');
    if (negative) out.put('-');
    if (!left && zero)
        for (int i = length; i < width; i++) out.put('0');
    while (n) out.put(digits[--n]);
    if (left)
        for (int i = length; i < width; i++) out.put(' ');
}

// The printf subset that the string-table texts and the shell's own formats use.
void format_bounded(Bounded& out, const char* format, va_list args) {
    for (const char* p = format ? format : ""; *p; p++) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        const char* start = p++;
        bool left = false, zero = false;
        for (; *p == '-' || *p == '0'; p++) (*p == '-' ? left : zero) = true;
        int width = 0;
        // Stops growing once it reaches 1000, so a long run of digits cannot overflow; the largest
        // width is 9999.
        for (; *p >= '0' && *p <= '9'; p++) width = width < 1000 ? width * 10 + (*p - '0') : width;
        int precision = -1;
        if (*p == '.') {
            precision = 0;
            for (p++; *p >= '0' && *p <= '9'; p++)
                precision = precision < 100000 ? precision * 10 + (*p - '0') : precision;
        }
        char size = 0;
        // Only one size letter is taken, so "%lld" meets a second "l", fits no case and is shown
        // as written without using an argument.
        if (*p == 'l' || *p == 'h') size = *p++;
        switch (*p) {
        case '%':
            out.put('%');
            break;
        case 'c': {
            char c = (char)va_arg(args, int);
            if (!left)
                for (int i = 1; i < width; i++) out.put(' ');
            out.put(c);
            if (left)
                for (int i = 1; i < width; i++) out.put(' ');
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            if (!text) text = "";
            // The length is measured before the precision is applied, so the text must be
            // NUL-terminated even when a precision is given.
            size_t n = strlen(text);
            if (precision >= 0 && (size_t)precision < n) n = (size_t)precision;
            if (!left)
                for (int i = (int)(n < 1000 ? n : 1000); i < width; i++) out.put(' ');
            out.put(text, n);
            if (left)
                for (int i = (int)(n < 1000 ? n : 1000); i < width; i++) out.put(' ');
            break;
        }
        case 'd':
        case 'i': {
            long value = size == 'l' ? va_arg(args, long) : (long)va_arg(args, int);
            if (size == 'h') value = (short)value;
            // Negated as an unsigned number, because the most negative long has no positive
            // counterpart and negating it directly would overflow.
            uint64_t magnitude = value < 0 ? (uint64_t)0 - (uint64_t)value : (uint64_t)value;
            put_number(out, magnitude, value < 0, 10, false, left, zero, width);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long value =
                size == 'l' ? va_arg(args, unsigned long) : (unsigned long)va_arg(args, unsigned);
            if (size == 'h') value = (unsigned short)value;
            put_number(out, value, false, *p == 'u' ? 10 : 16, *p == 'X', left, zero, width);
            break;
        }
        default:
            // Not a conversion this service makes: shown as written, no argument taken.
            if (!*p) p--;
            // Puts everything from the percent sign to the current character. When the format ends
            // inside a conversion, as in "%5", p has been moved back one, so that the loop's own
            // step lands on the NUL and not past it.
            out.put(start, (size_t)(p - start + 1));
            break;
        }
    }
}

void format_args(Bounded& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    format_bounded(out, format, args);
    va_end(args);
}

int show_error(const char* text) {
    return Alert_CurrentPresenter().error(text, kErrorCaption);
}

// The busy animation is stopped while a box waits for the user.
class AnimationPaused {
public:
    // The answer of setBusy is kept and handed back by the destructor, so the animation is not
    // simply switched on after the box.
    AnimationPaused() : was_(Busy_CurrentDisplay().setBusy(0)) {}
    ~AnimationPaused() { Busy_CurrentDisplay().setBusy(was_); }

private:
    int was_;
};

}  // namespace

void ERR_Report(int number, const char* text1, const char* text2) { ERR_Show(number, text1, text2); }

void ERR_Show(int number, const char* text1, const char* text2) {
    // Keeps the index inside ERR_Messages for any number passed in.
    if (number < 0 || number >= ERR_MESSAGE_COUNT) number = 40;
    ERR_MessageBox(ERR_Messages[number], text1, text2);
}

void ERR_MessageBox(const char* format, const char* text1, const char* text2) {
    char text[ERR_BOX_TEXT];
    Bounded out(text, sizeof text);
    fill_template(out, format, text1, text2);
    AnimationPaused paused;
    Alert_CurrentPresenter().warning(text, gProductName);
}

int MSG_ErrorBox(long code, unsigned id, ...) {
    char loaded[ERR_ERROR_TEXT];
    char formatted[ERR_ERROR_TEXT];
    Bounded body(formatted, sizeof formatted);
    va_list args;
    va_start(args, id);
    // Only the low 16 bits count, so an id of -1 also selects the format-in-argument case.
    unsigned short id16 = (unsigned short)id;
    if (id16 == ERR_FORMAT_IN_ARGUMENT || id16 == ERR_FORMAT_IN_ARGUMENT_2) {
        const char* format = va_arg(args, const char*);
        // The arguments are read as the format names them, so their number and types must match
        // it; the same holds for a loaded string below.
        format_bounded(body, format, args);
    } else if (ERR_LoadString(id16, loaded, sizeof loaded) > 0) {
        format_bounded(body, loaded, args);
    } else {
        body.put(kNoText);
    }
    va_end(args);

    // The prefix line is 29 characters long, so 64 extra bytes hold it and the formatted text is
    // not cut a second time.
    char text[64 + ERR_ERROR_TEXT];
    Bounded out(text, sizeof text);
    // Going through uint32_t keeps the code at eight digits where long has 64 bits: -1 shows as
    // 0xffffffff.
    format_args(out, "ERROR. (0x%08lx - 0x%04x)\n", (unsigned long)(uint32_t)code, (unsigned)id16);
    // Put as plain text, since a percent sign that came from an argument must not be read as a
    // conversion.
    out.put(formatted);
    return show_error(text);
}

int Alert_YesNo(const char* question) {
    AnimationPaused paused;
    return Alert_CurrentPresenter().yesNo(question ? question : "", gProductName) ? 1 : 0;
}

void Alert_UserPassword(const char* prompt, char** user, char** password) {
    char* ignored_user = nullptr;
    char* ignored_password = nullptr;
    // A caller may pass null for a text it does not want; a local takes its place so that the
    // presenter always gets two valid pointers.
    if (!user) user = &ignored_user;
    if (!password) password = &ignored_password;
    *user = nullptr;
    *password = nullptr;
    {
        AnimationPaused paused;
        Alert_CurrentPresenter().userPassword(prompt ? prompt : "", user, password);
    }
    // The caller has no pointer to a text it did not ask for, so that one is freed here.
    if (user == &ignored_user) HT_Free(ignored_user);
    if (password == &ignored_password) HT_Free(ignored_password);
}
