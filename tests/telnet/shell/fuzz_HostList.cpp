// Fuzz target over the [HOSTLIST] block: the input is file bytes, then after "\xff\xfe"
// host names parted by "\xff". The history read from the file plus those names, written
// back, must read back as that history, and every line outside host blocks must come
// through unchanged and in order.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "telnet/shell/HostList.h"

namespace {
using Lines = std::vector<std::string>;

// The lines outside host blocks, each with its line end, read by the rule afresh: a block
// runs from a "[HOSTLIST]" line to the next line whose first non-blank character is "[".
Lines Outside(const std::string& file, bool* hadBlock) {
    Lines lines;
    bool in = false;
    *hadBlock = false;
    for (size_t at = 0; at < file.size();) {
        size_t lf = file.find('\n', at);
        size_t next = lf == std::string::npos ? file.size() : lf + 1;
        std::string raw = file.substr(at, next - at);
        size_t first = raw.find_first_not_of(" \t");
        if (raw.compare(0, 10, "[HOSTLIST]") == 0)
            in = *hadBlock = true;
        else if (first != std::string::npos && raw[first] == '[')
            in = false;
        if (!in)
            lines.push_back(raw);
        at = next;
    }
    return lines;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "fuzz_HostList: %s\n", what);
        abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find("\xff\xfe");
    const std::string file = input.substr(0, cut);
    HostListReset();
    for (const std::string& name : ParseHostList(file))
        HostListAdd(name.c_str());
    if (cut != std::string::npos) {
        const std::string names = input.substr(cut + 2);
        for (size_t at = 0; at <= names.size();) {
            size_t end = names.find('\xff', at);
            if (end == std::string::npos)
                end = names.size();
            HostListAdd(names.substr(at, end - at).c_str());
            at = end + 1;
        }
    }
    const std::vector<std::string> history = HostListNames();
    const std::string out = RewriteHostListText(file, history);
    Check(ParseHostList(out) == history, "the written block does not read back as the history");

    bool hadBlock = false, outBlock = false;
    Lines want = Outside(file, &hadBlock);
    if (!hadBlock) {
        // A block is appended: the last line gets its line end, then an empty line.
        if (!want.empty() && want.back().back() != '\n')
            want.back() += "\r\n";
        want.push_back("\r\n");
    }
    Check(Outside(out, &outBlock) == want, "a line outside the host blocks changed");
    Check(outBlock, "no block written");
    return 0;
}
