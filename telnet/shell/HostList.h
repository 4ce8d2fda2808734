// The host history: the last 40 host names, oldest first, and the [HOSTLIST] block of
// netrig.ini that keeps them as plain lines (no keys).
#pragma once
#include <string>
#include <vector>

enum { HOST_LIST_NODES = 40, HOST_NAME_SIZE = 80 };

struct HostListNode {
    char Name[HOST_NAME_SIZE];
    HostListNode* Next;
};

// Empties the list; every node of the pool is unused again.
void HostListReset();
// The next unused node of the pool (they are handed out in order); null when all are in use.
HostListNode* HostListNewNode();
// Appends the name, cut to 79 characters, at the tail; when the pool is used up the oldest
// node is reused. A name the block could not give back is not added: empty, exactly ";",
// with "[" as its first non-blank character, or holding a line end.
void HostListAdd(const char* name);
// 1 when a name equal to this one regardless of case is in the list; 0 for null or empty.
int HostListContains(const char* name);
// The names from head (oldest) to tail.
std::vector<std::string> HostListNames();

// Appends the names as block lines: each with CR LF, then an empty line; nothing for none.
void WriteHostListLines(std::string* out, const std::vector<std::string>& names);

// The names in the [HOSTLIST] blocks of the file's bytes, in order. A block starts at a
// line beginning with "[HOSTLIST]" and ends at the next line whose first non-blank
// character is "["; empty lines and ";" lines in it are not names.
std::vector<std::string> ParseHostList(const std::string& file);
// The whole new file: the first block gets these names in place of its lines, later
// blocks are dropped, and a block is appended when there is none. Every other line stays
// byte for byte.
std::string RewriteHostListText(const std::string& file, const std::vector<std::string>& names);
