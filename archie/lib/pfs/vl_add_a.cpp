// Attaching attributes to a link: LINK FIELD attributes set the link's own fields, the rest
// are kept in the link's attribute lists.
#include <cstdlib>
#include <cstring>

#include "pf_qs.h"
#include "pfs.h"

namespace {
const char kFile[] = "lib\\pfs\\vl_add_a";

int illegal_value(pf_attribute* at) {
    qsprintf(pf_error_detail, PF_DETAIL_SIZE, "Illegal value for %s attribute", at->name);
    return 255;
}

// The one token of a SEQUENCE value, or null when the value has another shape.
const char* single_token(const pf_attribute* at) {
    if (at->avtype != ATR_SEQUENCE || !at->value.sequence || at->value.sequence->next) return nullptr;
    return at->value.sequence->text ? at->value.sequence->text : "";
}

struct FieldName {
    const char* name;
    char* pf_link::*field;
};

const FieldName kTextFields[] = {
    {"NAME-COMPONENT", &pf_link::name}, {"TARGET", &pf_link::target},
    {"HOST-TYPE", &pf_link::hosttype},  {"HOST", &pf_link::host},
    {"HSONAME-TYPE", &pf_link::hsonametype}, {"HSONAME", &pf_link::hsoname},
};
}  // namespace

int vl_add_a(pf_attribute* at, pf_link* link) {
    if (!std::strchr("ACLOR", at->precedence) || at->precedence == '\0')
        // Network text picks the precedence: tell the hook, keep the attribute.
        pf_assert_report(kFile, __LINE__, "Unknown value for at->precedence");

    if (at->nature != ATR_NATURE_FIELD || at->precedence != ATR_PREC_LINK || !at->name) {
        pf_list_append(link->attributes, at);
        return 0;
    }
    const char* name = at->name;
    for (const FieldName& f : kTextFields) {
        if (std::strcmp(name, f.name) != 0) continue;
        const char* v = single_token(at);
        if (!v) return illegal_value(at);
        link->*f.field = stcopy(v, link->*f.field);
        pf_attribute_free(at);
        return 0;
    }
    if (std::strcmp(name, "LINK-TYPE") == 0) {
        const char* v = single_token(at);
        if (!v || std::strlen(v) != 1 || !std::strchr("LUIN", v[0])) return illegal_value(at);
        link->linktype = v[0];
        pf_attribute_free(at);
        return 0;
    }
    if (std::strcmp(name, "VERSION") == 0) {
        const char* v = single_token(at);
        if (!v) return illegal_value(at);
        link->version = static_cast<int32_t>(std::strtol(v, nullptr, 10));
        pf_attribute_free(at);
        return 0;
    }
    if (std::strcmp(name, "DEST-EXP") == 0) {
        const char* v = single_token(at);
        if (!v) return illegal_value(at);
        link->dest_exp = pf_asn_to_time(v);
        pf_attribute_free(at);
        return 0;
    }
    if (std::strcmp(name, "FILTER") == 0) {
        if (at->avtype != ATR_FILTER || !at->value.filter) return illegal_value(at);
        pf_list_append(link->filters, at->value.filter);
        at->value.filter = nullptr;
        at->avtype = ATR_UNKNOWN;
        pf_attribute_free(at);
        return 0;
    }
    if (std::strcmp(name, "ID") == 0) {
        const pf_token* first = at->avtype == ATR_SEQUENCE ? at->value.sequence : nullptr;
        if (first && first->text && std::strcmp(first->text, "REMOTE") == 0 && first->next && !first->next->next) {
            link->magic = static_cast<int32_t>(std::strtol(first->next->text ? first->next->text : "0", nullptr, 10));
            pf_list_append(link->id_attributes, at);
            return 0;
        }
        if (first && first->text)
            qsprintf(pf_error_detail, PF_DETAIL_SIZE, "Unknown ID type: %'s", first->text);
        else
            qsprintf(pf_error_detail, PF_DETAIL_SIZE, "zero-length ID types are not supported");
        pf_errno = 101;
        return 101;
    }
    pf_list_append(link->attributes, at);
    return 0;
}

int vl_add_atrs(pf_attribute* list, pf_link* link) {
    while (list) {
        pf_attribute* at = list;
        list = list->next;
        if (list) list->previous = at->previous;
        at->next = at->previous = nullptr;
        int r = vl_add_a(at, link);
        if (r) {
            pf_attribute_free(at);
            pf_attribute_list_free(list);
            return r;
        }
    }
    return 0;
}
