// Name matching for directory listings: shell-style wildcards and regular expressions,
// compiled into a small byte program that a backtracking matcher runs.
#ifndef PF_MATCH_H
#define PF_MATCH_H

// 1 match (or no pattern), 0 no match or a bad pattern, -1 an inconsistent program.
int pf_match_name(const char* name, const char* pattern);
// Null when compiled, else the message; a null or empty pattern reuses the last program.
const char* pf_regex_compile(const char* pattern);
int pf_regex_exec(const char* text);

#endif
