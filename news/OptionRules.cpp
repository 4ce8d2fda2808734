// Rules of the option dialogs.
#include "OptionRules.h"

#include <algorithm>
#include <cstdio>

// Holds the decisions behind the option dialogs apart from any window: the functions take plain
// strings, numbers and vectors and return what the dialog should show or change. File access and
// the storability check come in as callbacks. The functions share no state and can be called in
// any order.
std::vector<int> RemovalOrder(const std::vector<int>& selection, int count)
{
    std::vector<int> rows;
    for (int row : selection)
        if (row >= 0 && row < count)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end(), [](int a, int b) { return a > b; });
    // unique removes only neighbouring repeats, so it needs the sort first. With count 5, the
    // selection {2, 5, 2, 0} gives {2, 0}.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::string DeferredPostRow(int month, int day, int year, const std::string& subject)
{
    char date[48];
    // The precision pads to two digits but does not cut, so a year such as 2024 keeps all four.
    std::snprintf(date, sizeof date, "[%2.2d/%2.2d/%2.2d] ", month, day, year);
    return date + subject;
}

std::vector<std::string> DeferredPostRows(std::vector<std::string>& entries,
                                          const std::function<DeferredPostFile(const std::string&)>& look)
{
    std::vector<std::string> rows;
    for (size_t i = 0; i < entries.size();) {
        DeferredPostFile file = look(entries[i]);
        if (!file.exists) {
            // i stays put because the next entry has moved into this place. In the end rows[i]
            // describes entries[i].
            entries.erase(entries.begin() + static_cast<long>(i));
            continue;
        }
        rows.push_back(DeferredPostRow(file.month, file.day, file.year, file.subject));
        i++;
    }
    return rows;
}

DownloadMerge MergeDownloadList(const std::vector<std::string>& local, const std::vector<std::string>& chosen,
                                const std::function<bool(const std::string&)>& storable)
{
    DownloadMerge merge;
    for (const std::string& name : local)
        if (std::find(chosen.begin(), chosen.end(), name) == chosen.end())
            merge.removed.push_back(name);
    for (const std::string& name : chosen) {
        // A name on both lists needs no change and is not put to storable.
        if (std::find(local.begin(), local.end(), name) != local.end())
            continue;
        (storable(name) ? merge.added : merge.refused).push_back(name);
    }
    return merge;
}

SignatureText ReadSignature(const std::function<size_t(char* block, size_t size)>& read)
{
    const size_t kBlock = 1024;
    std::string text;
    char block[kBlock];
    bool whole = false;
    for (;;) {
        size_t got = read(block, kBlock);
        text.append(block, got);
        // A short block, even one of 0 bytes, is taken as the end of the file.
        if (got < kBlock) {
            whole = true;
            break;
        }
        // 31 full blocks make 31744 bytes, so reading goes on; a full 32nd makes 32768 and stops
        // it with whole still false.
        if (text.size() >= 32767)
            break;
    }
    SignatureText result;
    // The edit's text ends at a NUL.
    result.shown = text.substr(0, std::min(text.find('\0'), static_cast<size_t>(32766)));
    // A text of 32766 bytes is shown in full but is over the limit, so it is not writable.
    result.writable = whole && text.size() <= kSignatureEditLimit && text.find('\0') == std::string::npos;
    return result;
}

bool TakeSubscribeName(const std::string& typed, std::string& name)
{
    size_t first = typed.find_first_not_of(' '), last = typed.find_last_not_of(' ');
    name = first == std::string::npos ? std::string() : typed.substr(first, last - first + 1);
    if (name.empty())
        return false;
    // The unsigned type lets bytes from 0x80 up pass; as signed chars they would be negative and
    // count as control bytes.
    for (unsigned char c : name)
        if (c <= ' ' || c == 0x7F)
            return false;
    return true;
}
