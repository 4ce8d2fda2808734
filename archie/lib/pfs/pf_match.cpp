// The wildcard translation, the expression compiler and the backtracking matcher.
#include "pf_match.h"

#include <cstring>

namespace {

// Compiles an expression into a byte program of opcodes and operands, then runs it against a text
// by backtracking. pf_match_name turns a wildcard into an expression, or unwraps one given in
// parentheses; pf_regex_compile writes its program, and pf_regex_exec tries start positions with
// pmatch. The program, its compiled flag, the group bounds and the text start are shared by all
// calls. A compile must therefore come before an exec, a later compile replaces the program, and
// two matches must not run at the same time.
enum Op : unsigned char {
    END = 0, CHR = 1, ANY = 2, CCL = 3, NCL = 4, BOT = 5, EOT = 6,
    BOG = 7, EOG = 8, BOW = 9, EOW = 10, REF = 11, CLO = 12,
};

const int kProgramSize = 1040;
const int kPatternSize = 200;
const int kClassBytes = 16;  // characters 0-127

unsigned char g_program[kProgramSize];
bool g_compiled = false;
// Slot 0 takes the bounds of the whole match, slots 1 to 9 those of the \(\) groups. The pointers
// lead into the caller's text and hold only as long as it does.
const char* g_group_start[10];
const char* g_group_end[10];
// BOT, BOW and EOW compare with this, which keeps them from reading lp[-1] in front of the text.
const char* g_text_start;

bool is_word(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Bytes of 128 and above lie outside the class set: never set, never read.
void class_set(unsigned char* bits, unsigned char c) {
    // Byte c >> 3 holds the character and c & 7 picks its bit: 'a' is 97, so byte 12, bit 1.
    if (c < 128) bits[c >> 3] |= static_cast<unsigned char>(1u << (c & 7));
}
bool class_has(const unsigned char* bits, unsigned char c) {
    return c < 128 && (bits[c >> 3] & (1u << (c & 7)));
}

struct Compiler {
    unsigned char* mp = g_program;
    bool overflow = false;

    void store(unsigned char b) {
        // Running out of room only sets the flag. The compiler tests it after each item and after
        // the final END, so single stores need no check of their own.
        if (mp < g_program + kProgramSize)
            *mp++ = b;
        else
            overflow = true;
    }
};

// Leaves an empty program and a cleared flag, so after a failed compile pf_regex_exec returns 0
// instead of running half a program.
const char* fail(const char* message) {
    g_program[0] = END;
    g_compiled = false;
    return message;
}

// Length of the operation at p, operands included.
int op_length(const unsigned char* p) {
    switch (*p) {
    case CHR: case BOG: case EOG: case REF: return 2;
    case CCL: case NCL: return 1 + kClassBytes;
    default: return 1;
    }
}

}  // namespace

const char* pf_regex_compile(const char* pattern) {
    if (!pattern || !*pattern) return g_compiled ? nullptr : "No previous regular expression";
    g_compiled = false;
    Compiler c;
    unsigned char* lp = nullptr;   // start of the last item, for closures
    int group_stack[10];
    int depth = 0;
    int next_group = 1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pattern);
    for (; *p; ++p) {
        // Becomes lp at the end of the pass. A closure points it back at its CLO byte, because it
        // rewrites code that is already stored.
        unsigned char* item = c.mp;
        switch (*p) {
        case '.':
            c.store(ANY);
            break;
        case '^':
            // The anchor is recognized only as the first character; in a^b it matches itself. In
            // the same way $ is an anchor only at the very end.
            if (p == reinterpret_cast<const unsigned char*>(pattern)) {
                c.store(BOT);
            } else {
                c.store(CHR);
                c.store(*p);
            }
            break;
        case '$':
            if (p[1] == '\0') {
                c.store(EOT);
            } else {
                c.store(CHR);
                c.store(*p);
            }
            break;
        case '[': {
            unsigned char bits[kClassBytes] = {};
            unsigned char op = CCL;
            ++p;
            if (*p == '^') {
                op = NCL;
                ++p;
            }
            // A leading - and then a leading ] are taken literally, so []a] holds ] and a. This
            // also ensures that p[-1] below is a class character and not the opening bracket.
            if (*p == '-') class_set(bits, *p++);
            if (*p == ']') class_set(bits, *p++);
            while (*p && *p != ']') {
                if (*p == '-' && p[1] && p[1] != ']') {
                    // The first character is already in the set, so a-d adds b, c and d here. A
                    // reversed range adds nothing. The counter is wider than a byte so that it can
                    // pass a last value of 255 and end the loop.
                    unsigned first = p[-1];
                    unsigned last = p[1];
                    for (unsigned ch = first + 1; ch <= last; ++ch) class_set(bits, static_cast<unsigned char>(ch));
                    p += 2;
                } else {
                    class_set(bits, *p++);
                }
            }
            if (!*p) return fail("Missing ]");
            c.store(op);
            for (unsigned char b : bits) c.store(b);
            break;
        }
        case '*':
        case '+': {
            if (!lp) return fail("Empty closure");
            unsigned char last = *lp;
            // The anchors and group marks take no character and a reference has no fixed length;
            // the closure case of pmatch repeats only ANY, CHR, CCL and NCL.
            if (last == BOT || last == BOG || last == EOG || last == BOW || last == EOW || last == REF)
                return fail("Illegal closure");
            if (last == CLO) {
                item = lp;  // right after another closure the operator has no effect
                break;
            }
            int len = static_cast<int>(c.mp - lp);
            if (*p == '+') {
                // One copy first, so at least one occurrence is needed.
                unsigned char copy[1 + kClassBytes];
                std::memcpy(copy, lp, static_cast<size_t>(len));
                lp = c.mp;
                for (int i = 0; i < len; ++i) c.store(copy[i]);
                // An incomplete copy must not be moved below; the test after the switch turns the
                // flag into the error.
                if (c.overflow) break;
            }
            // Make room for the closure code in front of the item, and an end behind it.
            c.store(END);
            c.store(END);
            if (c.overflow) break;
            // For a*, CHR a becomes CLO CHR a END. For a+, the first copy stays in front: CHR a
            // CLO CHR a END.
            std::memmove(lp + 1, lp, static_cast<size_t>(len));
            *lp = CLO;
            lp[1 + len] = END;
            item = lp;
            break;
        }
        case '\\':
            ++p;
            switch (*p) {
            case '(':
                // This limit also keeps depth at 9 or less, the last index of group_stack, whose
                // slot 0 stays unused.
                if (next_group > 9) return fail("Too many \\(\\) pairs");
                group_stack[++depth] = next_group;
                c.store(BOG);
                c.store(static_cast<unsigned char>(next_group++));
                break;
            case ')':
                if (depth <= 0) return fail("Unmatched \\)");
                // lp still points at this group's BOG and nothing was stored after its two bytes,
                // so the group is empty. An open group implies an earlier item, so lp is not null
                // here.
                if (*lp == BOG && lp[1] == group_stack[depth] && c.mp == lp + 2) return fail("Null pattern inside \\(\\)");
                c.store(EOG);
                c.store(static_cast<unsigned char>(group_stack[depth--]));
                break;
            case '<':
                c.store(BOW);
                break;
            case '>':
                if (lp && *lp == BOW) return fail("Null pattern inside \\<\\>");
                c.store(EOW);
                break;
            case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9': {
                int n = *p - '0';
                // The innermost open group has no end yet and cannot be matched against itself, as
                // in \(a\1\).
                if (depth > 0 && group_stack[depth] == n) return fail("Cyclical reference");
                if (n >= next_group) return fail("Undetermined reference");
                c.store(REF);
                c.store(static_cast<unsigned char>(n));
                break;
            }
            case '\0':
                // Stepping back lets the loop's ++p land on the terminating NUL instead of running
                // past it.
                --p;  // a backslash at the end is a plain backslash
                c.store(CHR);
                c.store('\\');
                break;
            default:
                c.store(CHR);
                c.store(*p);
                break;
            }
            break;
        default:
            c.store(CHR);
            c.store(*p);
            break;
        }
        if (c.overflow) return fail("Pattern too long");
        lp = item;
    }
    if (depth > 0) return fail("Unmatched \\(");
    c.store(END);
    if (c.overflow) return fail("Pattern too long");
    g_compiled = true;
    return nullptr;
}

namespace {

// Matches the program at ap against text at lp; returns the end of the match or null.
// Sets *bad on an inconsistent program.
const char* pmatch(const char* lp, const unsigned char* ap, bool* bad) {
    // Runs straight through the program and calls itself only for what follows a closure, so the
    // recursion is at most as deep as the number of closures.
    for (;;) {
        unsigned char op = *ap++;
        unsigned char c = static_cast<unsigned char>(*lp);
        switch (op) {
        case END:
            return lp;
        case CHR:
            if (c != *ap++ || c == '\0') return nullptr;
            ++lp;
            break;
        case ANY:
            if (c == '\0') return nullptr;
            ++lp;
            break;
        case CCL:
            if (c == '\0' || !class_has(ap, c)) return nullptr;
            ap += kClassBytes;
            ++lp;
            break;
        case NCL:
            // NUL is in no class, so without its own test a negated class would accept it and move
            // past the end of the text.
            if (c == '\0' || class_has(ap, c)) return nullptr;
            ap += kClassBytes;
            ++lp;
            break;
        case BOT:
            if (lp != g_text_start) return nullptr;
            break;
        case EOT:
            if (c != '\0') return nullptr;
            break;
        case BOG:
            g_group_start[*ap++] = lp;
            break;
        case EOG:
            g_group_end[*ap++] = lp;
            break;
        case BOW:
            if ((lp != g_text_start && is_word(static_cast<unsigned char>(lp[-1]))) || !is_word(c)) return nullptr;
            break;
        case EOW:
            if (lp == g_text_start || !is_word(static_cast<unsigned char>(lp[-1])) || is_word(c)) return nullptr;
            break;
        case REF: {
            int n = *ap++;
            const char* bp = g_group_start[n];
            const char* ep = g_group_end[n];
            // A group that has not been closed yet, such as an outer one still open, fails the
            // match. A text that is too short fails in the loop, since its NUL differs from the
            // group's characters.
            if (!bp || !ep || ep < bp) return nullptr;
            for (; bp < ep; ++bp, ++lp)
                if (*bp != *lp) return nullptr;
            break;
        }
        case CLO: {
            // Takes as many characters as possible, then gives them back one at a time until the
            // rest matches. With a*ab on aab it first takes aa, the rest fails at b, and after one
            // step back ab matches. Position are itself is tried last, which allows zero
            // occurrences.
            const char* are = lp;
            unsigned char inner = *ap;
            switch (inner) {
            case ANY:
                while (*lp) ++lp;
                break;
            case CHR:
                while (*lp && static_cast<unsigned char>(*lp) == ap[1]) ++lp;
                break;
            case CCL:
                while (*lp && class_has(ap + 1, static_cast<unsigned char>(*lp))) ++lp;
                break;
            case NCL:
                while (*lp && !class_has(ap + 1, static_cast<unsigned char>(*lp))) ++lp;
                break;
            default:
                *bad = true;
                return nullptr;
            }
            const unsigned char* after = ap + op_length(ap) + 1;  // the item and its end code
            while (lp >= are) {
                const char* e = pmatch(lp, after, bad);
                // An inconsistent program ends the search at once; stepping back would only meet
                // it again.
                if (e || *bad) return e;
                --lp;
            }
            return nullptr;
        }
        default:
            *bad = true;
            return nullptr;
        }
    }
}

}  // namespace

int pf_regex_exec(const char* text) {
    if (!g_compiled || !text) return 0;
    for (int i = 0; i < 10; ++i) g_group_start[i] = g_group_end[i] = nullptr;
    g_text_start = text;
    bool bad = false;
    const unsigned char* ap = g_program;
    const char* lp = text;
    // An anchored program can match only at the start of the text, so one attempt is enough.
    if (*ap == BOT) {
        const char* e = pmatch(lp, ap, &bad);
        if (bad) return -1;
        if (!e) return 0;
        g_group_start[0] = lp;
        g_group_end[0] = e;
        return 1;
    }
    // A match must begin with this character, so the search can skip to its first occurrence. A
    // leading closure starts with CLO and does not come here, as it may match without the
    // character.
    if (*ap == CHR) {
        lp = std::strchr(lp, static_cast<char>(ap[1]));
        if (!lp || ap[1] == '\0') return 0;
    }
    // Start positions are tried from left to right, so the leftmost match wins.
    for (; *lp; ++lp) {
        const char* e = pmatch(lp, ap, &bad);
        if (bad) return -1;
        if (e) {
            g_group_start[0] = lp;
            g_group_end[0] = e;
            return 1;
        }
    }
    return 0;
}

int pf_match_name(const char* name, const char* pattern) {
    if (!pattern) return 1;
    if (!name) name = "";
    char expr[kPatternSize];
    size_t plen = std::strlen(pattern);
    if (plen >= 2 && pattern[0] == '(' && pattern[plen - 1] == ')') {
        // A name that is itself written in parentheses matches its own literal text before it is
        // read as an expression.
        if (std::strcmp(name, pattern) == 0) return 1;
        // An expression that does not fit is refused rather than cut into another one.
        if (plen - 2 > sizeof expr - 1) return 0;
        std::memcpy(expr, pattern + 1, plen - 2);
        expr[plen - 2] = '\0';
    } else {
        size_t n = 0;
        auto put = [&](char ch) {
            // Counts characters that no longer fit as well, so the length test after the loop
            // notices the overflow. The last byte stays free for the NUL.
            if (n < sizeof expr - 1) expr[n] = ch;
            ++n;
        };
        // The anchors make the wildcard cover the whole name: *.c becomes ^.*\.c$, and a?c becomes
        // ^a.c$.
        put('^');
        for (const char* p = pattern; *p; ++p) {
            switch (*p) {
            case '*': put('.'); put('*'); break;
            case '?': put('.'); break;
            case '.': case '[': case '$': case '^': case '\\': put('\\'); put(*p); break;
            default: put(*p); break;
            }
        }
        put('$');
        if (n > sizeof expr - 1) return 0;  // "Pattern too long"
        expr[n] = '\0';
    }
    if (pf_regex_compile(expr)) return 0;
    return pf_regex_exec(name);
}
