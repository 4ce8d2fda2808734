// Prospero protocol readers and writers: reply packets into lines, LINK, ID, ATTRIBUTE and
// filter lines into records, and records back into request text.
#ifndef PF_IO_H
#define PF_IO_H

#include "pf_qs.h"
#include "pfs.h"

// Readers return 0 or an error code (101 with the message in pf_error_detail).
int in_line(pf_input* in, const char** line, const char** rest);
int in_link(pf_input* in, const char* line, const char* text, int nesting, pf_link** link, pf_token** args);
int read_id_line(pf_input* in, int32_t* magic);
int in_atrs(pf_input* in, int nesting, pf_attribute** list);
int in_filte(pf_input* in, const char* line, const char* text, int nesting, pf_filter** filter);
int in_sequence(const char* text, pf_token** list);
int pf_token_count(const pf_token* list);

// Every writer prints through cl_qopri; the request writer's p__add_req stands behind the default.
typedef int (*pf_qopri_fn)(pf_output* out, const char* fmt, ...);
extern pf_qopri_fn cl_qopri;
// Where the default cl_qopri appends formatted text once it has checked the output.
extern int (*pf_output_append)(ardp_request* request, const char* text);

void out_link(pf_output* out, const pf_link* link, int nesting, const pf_token* args);
void out_filt(pf_output* out, const pf_filter* filter, int nesting);
void out_atr(pf_output* out, const pf_attribute* at, int nesting);
void out_tokens(pf_output* out, const pf_token* list);

#endif
