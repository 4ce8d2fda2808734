// The Prospero client library's objects: counted strings, links, filters, attributes and
// token lists on free lists, the error state with its text tables, and the internal-error hook.
#ifndef PFS_H
#define PFS_H

#include <cstddef>
#include <cstdint>

// ---- Counted strings: text preceded by its capacity (NUL included). ----
char* stcopy_alloc(size_t n);          // capacity n; null for n < 1
void stcopy_free(char* s);             // null allowed
size_t stsize(const char* s);          // capacity; 0 for null
char* stcopy(const char* source, char* target);  // store the result back into target

// ---- Records. Lists are doubly linked: head->previous is the tail, tail->next is null. ----
struct pf_link;
struct pf_filter;

struct pf_token {
    char* text;
    pf_token* next;
    pf_token* previous;
};

enum { ATR_PREC_OBJECT = 'O', ATR_PREC_LINK = 'L', ATR_PREC_CACHED = 'C',
       ATR_PREC_REPLACEMENT = 'R', ATR_PREC_ADDITIONAL = 'A' };
enum { ATR_NATURE_FIELD = 'F', ATR_NATURE_APPLICATION = 'A', ATR_NATURE_INTRINSIC = 'I' };
enum { ATR_UNKNOWN = 0, ATR_FILTER = 1, ATR_LINK = 2, ATR_SEQUENCE = 3 };

struct pf_attribute {
    char precedence;
    char nature;
    int16_t avtype;
    char* name;
    union {
        pf_filter* filter;
        pf_link* link;
        pf_token* sequence;
        void* ptr;
    } value;
    pf_attribute* previous;
    pf_attribute* next;
};

enum { FIL_DIRECTORY = 1, FIL_HIERARCHY = 2, FIL_OBJECT = 3, FIL_UPDATE = 4 };
enum { FIL_SERVER = 1, FIL_CLIENT = 2 };
enum { FIL_PRE = 1, FIL_POST = 2 };

struct pf_filter {
    char* name;
    pf_link* link;
    int16_t type;
    int16_t execution_location;
    int16_t pre_or_post;
    pf_token* args;
    pf_filter* next;
    pf_filter* previous;
};

struct pf_link {
    int16_t no_free;
    char* name;
    char linktype;
    int16_t expanded;
    char* target;
    pf_filter* filters;
    pf_link* replicas;
    char* hosttype;
    char* host;
    char* hsonametype;
    char* hsoname;
    int32_t version;
    int32_t magic;
    pf_attribute* id_attributes;
    void* access_list;
    int32_t dest_exp;
    pf_attribute* attributes;
    void* file_info;
    pf_link* previous;
    pf_link* next;
};

// The identity an AUTHENTICATE line names.
struct pf_principal {
    int16_t kind;
    char* name;       // counted string
    pf_token* names;  // further names
    pf_principal* previous;
    pf_principal* next;  // the free list's link
};

// Appends to a list in the head->previous = tail convention.
template <class T>
void pf_list_append(T*& head, T* item) {
    item->next = nullptr;
    if (!head) {
        head = item;
        item->previous = item;
        return;
    }
    T* tail = head->previous;
    item->previous = tail;
    tail->next = item;
    head->previous = item;
}

// Takes an element out of its list; its own links are cleared.
template <class T>
void pf_list_remove(T*& head, T* item) {
    if (item == head) {
        head = item->next;
        if (head) head->previous = item->previous;
    } else {
        item->previous->next = item->next;
        if (item->next)
            item->next->previous = item->previous;
        else
            head->previous = item->previous;
    }
    item->next = nullptr;
    item->previous = nullptr;
}

// Records in use and records ever taken from the heap, per record type.
struct pf_alloc_stats {
    long in_use;
    long allocated;
};

pf_link* pf_link_alloc();
void pf_link_free(pf_link* link);
void pf_link_list_free(pf_link* list);
pf_filter* pf_filter_alloc();
void pf_filter_free(pf_filter* filter);
void pf_filter_list_free(pf_filter* list);
pf_attribute* pf_attribute_alloc();
void pf_attribute_free(pf_attribute* at);
void pf_attribute_list_free(pf_attribute* list);
pf_principal* pf_principal_alloc();
void pf_principal_free(pf_principal* principal);  // frees the name and names, kind back to 0
pf_token* tkalloc(const char* text);
void pf_token_free(pf_token* token);
void pf_token_list_free(pf_token* list);

pf_alloc_stats pf_link_stats();
pf_alloc_stats pf_filter_stats();
pf_alloc_stats pf_attribute_stats();
pf_alloc_stats pf_token_stats();
pf_alloc_stats pf_principal_stats();

// ---- Name tables. ----
int pf_attribute_value_type(const char* name);   // attribute name -> ATR_*, 0 when unknown
int pf_value_type_code(const char* name);        // "FILTER", "LINK", "SEQUENCE", "ASCII" -> code
const char* pf_value_type_name(int code);
char pf_precedence_code(const char* name);       // 0 when unknown
const char* pf_precedence_name(char code);

// ---- Tokens. ----
const char* pf_token_nth(const pf_token* list, int n);
pf_token* qtokeniz(const char* text);
pf_token* tokeniz_(const char* text);
pf_token* pf_split_components(const char* text);

// ---- Attributes on links, and ASN time. ----
int vl_add_a(pf_attribute* at, pf_link* link);
int vl_add_atrs(pf_attribute* list, pf_link* link);
int32_t pf_asn_to_time(const char* text);
const char* pf_time_to_asn(int32_t t);

// ---- Error state. ----
enum { PF_DETAIL_SIZE = 300 };
extern int16_t pf_errno;
extern char pf_error_detail[PF_DETAIL_SIZE];
extern int16_t pf_warning;
extern char pf_warning_detail[PF_DETAIL_SIZE];
extern char* pf_motd;  // counted string

typedef void (*pf_internal_error_fn)(const char* file, int line, const char* text);
extern pf_internal_error_fn pf_internal_error_hook;

// Programming errors and exhausted memory: the hook, else the program ends. Returns 255.
int pf_internal_error(const char* file, int line, const char* text);
// Assertion-style reports: the hook when one is set; the caller goes on either way.
void pf_assert_report(const char* file, int line, const char* text);

const char* pf_error_text(int code);
const char* pf_warning_text(int code);
void pf_clear_error();  // pf_errno 0, pf_error_detail empty
int scan_reply_error(const char* line);

#endif
