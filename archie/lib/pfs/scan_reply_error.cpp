// Reading a reply's status lines: success, warnings, parameters, errors and failures.
#include <cstring>

#include "pf_qs.h"
#include "pfs.h"

namespace {
bool begins(const char* line, const char* word) { return std::strncmp(line, word, std::strlen(word)) == 0; }

struct Failure {
    const char* keyword;
    int code;
};

const Failure kFailures[] = {
    {"NOT-FOUND", 244},     {"NOT-AUTHORIZED", 243}, {"ALREADY-EXISTS", 247}, {"NAME-CONFLICT", 248},
    {"TOO-MANY", 249},      {"SERVER-FAILED", 254},  {"UNIMPLEMENTED", 251},  {"NOT-A-DIRECTORY", 246},
};

int failed(int code) {
    pf_errno = static_cast<int16_t>(code);
    return code;
}
}  // namespace

int scan_reply_error(const char* line) {
    pf_error_detail[0] = '\0';
    if (std::strcmp(line, "SUCCESS") == 0) return 0;
    if (begins(line, "VERSION-NOT-SUPPORTED")) {
        qsscanf(line, "%'$$[^\n]", pf_error_detail, PF_DETAIL_SIZE);
        return failed(245);
    }
    if (begins(line, "WARNING ")) {
        const char* rest = line + 8;
        pf_warning_detail[0] = '\0';
        qsscanf(rest, "%~%*[^\n \t\r]%~%$$[^\n\r]", pf_warning_detail, PF_DETAIL_SIZE);
        while (*rest == ' ' || *rest == '\t') ++rest;
        if (begins(rest, "OUT-OF-DATE")) {
            pf_warning = 1;
        } else if (begins(rest, "MESSAGE")) {
            pf_warning = 2;
        } else {
            pf_warning = 255;
            pf_warning_detail[0] = '\0';
            qsscanf(line + 8, "%'$$[^\n]", pf_warning_detail, PF_DETAIL_SIZE);
        }
        return 0;
    }
    if (begins(line, "ERROR")) {
        if (line[5] != '\0' && line[6] != '\0') qsscanf(line + 6, "%'$$[^\n\r]", pf_error_detail, PF_DETAIL_SIZE);
        return failed(253);
    }
    if (begins(line, "PARAMETER")) {
        qsscanf(line, "PARAMETER%~VALUE%*( \t)MOTD%*( \t)%'&s", &pf_motd);
        return 0;
    }
    if (!begins(line, "FAILURE")) {
        if (!pf_warning) {
            pf_warning = 3;
            qsprintf(pf_warning_detail, PF_DETAIL_SIZE, "%s", line);
        }
        return 0;
    }
    if (!begins(line, "FAILURE ")) {
        qsprintf(pf_error_detail, PF_DETAIL_SIZE, "Bad format message: %s", line);
        return failed(252);
    }
    const char* keyword = line + 8;
    qsscanf(keyword, "%*[^\n \t\r]%*[ \t]%$$'[^\n\r]", pf_error_detail, PF_DETAIL_SIZE);
    for (const Failure& f : kFailures)
        if (begins(keyword, f.keyword)) return failed(f.code);
    return failed(255);
}
