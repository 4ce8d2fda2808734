// Counted strings: the text is preceded by its capacity, so a string can be refilled in
// place when the new text fits.
#include "pfs.h"

#include <cstdlib>
#include <cstring>

namespace {
// The capacity is a size_t: reply lines can be longer than a 16-bit count holds.
const size_t kHeader = sizeof(size_t) > alignof(std::max_align_t) ? sizeof(size_t) : alignof(std::max_align_t);

size_t& capacity_of(char* s) { return *reinterpret_cast<size_t*>(s - kHeader); }
}  // namespace

char* stcopy_alloc(size_t n) {
    if (n < 1) return nullptr;
    char* block = static_cast<char*>(std::malloc(kHeader + n));
    if (!block) return nullptr;
    char* s = block + kHeader;
    capacity_of(s) = n;
    s[0] = '\0';
    return s;
}

void stcopy_free(char* s) {
    if (s) std::free(s - kHeader);
}

size_t stsize(const char* s) {
    return s ? capacity_of(const_cast<char*>(s)) : 0;
}

char* stcopy(const char* source, char* target) {
    if (!source) {
        stcopy_free(target);
        return nullptr;
    }
    size_t n = std::strlen(source) + 1;
    if (!target || stsize(target) < n) {
        stcopy_free(target);
        target = stcopy_alloc(n);
        if (!target) {
            pf_assert_report("lib\\pfs\\stcopy", __LINE__, "assertion violated: r");
            return nullptr;
        }
    }
    std::memmove(target, source, n);
    return target;
}
