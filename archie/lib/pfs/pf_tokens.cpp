// Splitting text into token lists: blank-separated quoted words, or the components of a path.
#include <string>

#include "pf_qs.h"
#include "pfs.h"

namespace {
const int kWordSize = 1185;  // 1184 characters and the NUL

// A word that does not fit is reported and the tokens read so far are the result.
pf_token* split(const char* text, const char* format, const char* file) {
    pf_token* list = nullptr;
    std::string word(kWordSize, '\0');
    const char* p = text;
    while (p && *p) {
        const char* rest = nullptr;
        int n = qsscanf(p, format, &word[0], kWordSize, &rest);
        if (n == -2) {
            pf_assert_report(file, __LINE__, "Buffer overflow!");
            break;
        }
        if (n < 1) break;
        pf_token* t = tkalloc(word.c_str());
        if (!t || !t->text) {
            pf_token_free(t);
            pf_internal_error(file, __LINE__, "tkalloc() out of memory!");
            break;
        }
        pf_list_append(list, t);
        if (n < 2) break;
        p = rest;
    }
    return list;
}
}  // namespace

pf_token* qtokeniz(const char* text) {
    return split(text, "%'!!s %r", "lib\\pfs\\qtokeniz");
}

pf_token* tokeniz_(const char* text) {
    return split(text, "%!!'[^/ \t]/%r", "lib\\pfs\\tokeniz_");
}

pf_token* pf_split_components(const char* text) {
    pf_token* words = qtokeniz(text);
    if (words && !words->next) {
        pf_token_list_free(words);
        return tokeniz_(text);
    }
    return words;
}
