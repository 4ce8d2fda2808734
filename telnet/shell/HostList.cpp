// The host history and its block of plain lines in netrig.ini.
#include "HostList.h"

#include <string.h>

namespace {
HostListNode pool[HOST_LIST_NODES];
int used = 0;
HostListNode* head = nullptr;
HostListNode* tail = nullptr;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNoCase(const char* a, const char* b) {
    for (; *a != '\0' && Lower(*a) == Lower(*b); ++a, ++b) {
    }
    return Lower(*a) == Lower(*b);
}

// What a line of the block gives back: a name is never empty, ";" or a header.
bool ReadsBack(const char* name) {
    if (name[0] == '\0' || strcmp(name, ";") == 0 || strpbrk(name, "\r\n") != nullptr)
        return false;
    return name[strspn(name, " \t")] != '[';
}

enum LineKind { OTHER_LINE, BLOCK_START, BLOCK_LINE };

struct FileLine {
    std::string raw;    // with its line end
    std::string text;   // without CR and LF
    LineKind kind;
    int block;          // the block it starts or lies in, counted from 1
};

// Any line whose first non-blank character is "[" starts a section for the profile
// functions, so it ends a host block too.
bool IsHeader(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    return first != std::string::npos && text[first] == '[';
}

// Walks the file's lines (each ends at LF, or at the end of the file), telling the lines
// of the host blocks from the others.
template <typename Visit>
void ForEachLine(const std::string& file, Visit visit) {
    int blocks = 0;
    bool inBlock = false;
    for (size_t at = 0; at < file.size();) {
        size_t lf = file.find('\n', at);
        size_t next = lf == std::string::npos ? file.size() : lf + 1;
        FileLine line{file.substr(at, next - at), "", OTHER_LINE, 0};
        size_t last = line.raw.find_last_not_of("\r\n");
        if (last != std::string::npos)
            line.text = line.raw.substr(0, last + 1);
        if (line.text.compare(0, 10, "[HOSTLIST]") == 0) {
            line.kind = BLOCK_START;
            inBlock = true;
            ++blocks;
        } else if (IsHeader(line.text)) {
            inBlock = false;
        } else if (inBlock) {
            line.kind = BLOCK_LINE;
        }
        line.block = blocks;
        visit(line);
        at = next;
    }
}

void EndLastLine(std::string* out) {
    if (!out->empty() && out->back() != '\n')
        *out += "\r\n";
}
}  // namespace

void HostListReset() {
    memset(pool, 0, sizeof pool);
    used = 0;
    head = tail = nullptr;
}

HostListNode* HostListNewNode() { return used < HOST_LIST_NODES ? &pool[used++] : nullptr; }

void HostListAdd(const char* name) {
    if (name == nullptr)
        return;
    char cut[HOST_NAME_SIZE] = "";
    strncat(cut, name, sizeof cut - 1);
    if (!ReadsBack(cut))
        return;
    HostListNode* node = HostListNewNode();
    if (node == nullptr) {
        node = head;
        head = node->Next;
        if (head == nullptr)
            tail = nullptr;
    }
    memset(node, 0, sizeof *node);
    memcpy(node->Name, cut, sizeof cut);
    if (tail != nullptr)
        tail->Next = node;
    else
        head = node;
    tail = node;
}

int HostListContains(const char* name) {
    if (name == nullptr || *name == '\0')
        return 0;
    for (const HostListNode* n = head; n != nullptr; n = n->Next)
        if (SameNoCase(n->Name, name))
            return 1;
    return 0;
}

std::vector<std::string> HostListNames() {
    std::vector<std::string> names;
    for (const HostListNode* n = head; n != nullptr; n = n->Next)
        names.push_back(n->Name);
    return names;
}

void WriteHostListLines(std::string* out, const std::vector<std::string>& names) {
    if (names.empty())
        return;
    for (const std::string& name : names)
        *out += name + "\r\n";
    *out += "\r\n";
}

std::vector<std::string> ParseHostList(const std::string& file) {
    std::vector<std::string> names;
    ForEachLine(file, [&](const FileLine& line) {
        if (line.kind == BLOCK_LINE && !line.text.empty() && line.text != ";")
            names.push_back(line.text);
    });
    return names;
}

std::string RewriteHostListText(const std::string& file, const std::vector<std::string>& names) {
    std::string out;
    out.reserve(file.size() + 2 * HOST_NAME_SIZE * names.size() + 16);
    bool seen = false, pending = false;   // a block seen; its names still to write
    ForEachLine(file, [&](const FileLine& line) {
        if (pending && line.kind != BLOCK_LINE) {
            WriteHostListLines(&out, names);
            pending = false;
        }
        if (line.kind == BLOCK_START && !seen) {
            out += line.raw;
            EndLastLine(&out);
            seen = pending = true;
        } else if (line.kind == OTHER_LINE) {
            out += line.raw;
        }
    });
    if (!seen) {
        EndLastLine(&out);
        out += "\r\n[HOSTLIST]\r\n";
        pending = true;
    }
    if (pending)
        WriteHostListLines(&out, names);
    return out;
}
