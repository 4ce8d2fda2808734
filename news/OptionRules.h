// Rules of the option dialogs: removing a multi-selection, the deferred posts' rows, the
// download list's merge with the local groups, the signature file and the name typed
// into Subscribe by Name.
#pragma once
#include <functional>
#include <string>
#include <vector>

// The rows of a selection (in any order, repeats and rows past the end ignored), last
// first: removing them so from a list and its array keeps row i standing for entry i.
std::vector<int> RemovalOrder(const std::vector<int>& selection, int count);

// A deferred post's file as its status and headers give it; exists false when its
// status cannot be read.
struct DeferredPostFile {
    bool exists;
    int month, day, year;   // its local modification date
    std::string subject;
};
// "[MM/DD/YYYY] subject".
std::string DeferredPostRow(int month, int day, int year, const std::string& subject);
// The rows for the entries whose files exist; the others leave entries.
std::vector<std::string> DeferredPostRows(std::vector<std::string>& entries,
                                          const std::function<DeferredPostFile(const std::string&)>& look);

// The download list the dialog gave against the local groups shown: which local groups
// go, which names become local groups, and the names refused (they cannot be stored).
struct DownloadMerge {
    std::vector<std::string> removed, added, refused;
};
DownloadMerge MergeDownloadList(const std::vector<std::string>& local, const std::vector<std::string>& chosen,
                                const std::function<bool(const std::string&)>& storable);

// What the signature edit holds at most.
constexpr size_t kSignatureEditLimit = 32765;
// The signature file read in blocks of 1024 bytes while a block comes back full and the
// text is shorter than 32767 bytes (read gives the bytes of the next block).
struct SignatureText {
    std::string shown;   // the text the edit shows: at most 32766 characters, up to a NUL
    bool writable;       // the edit holds the file whole, so OK may write it back
};
SignatureText ReadSignature(const std::function<size_t(char* block, size_t size)>& read);

// The name typed into Subscribe by Name, blanks at both ends stripped; false when it is
// empty or holds blanks, tabs or control bytes.
bool TakeSubscribeName(const std::string& typed, std::string& name);
