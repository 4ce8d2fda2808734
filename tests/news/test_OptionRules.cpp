// The option dialogs' rules: multi-selection removal, deferred-post rows, the download
// list's merge, the signature file's read and Subscribe by Name's check.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "news/OptionRules.h"

namespace {

// Tests rules that work on plain strings, vectors and callbacks, so no dialog or disk is needed.
// Lambdas stand in for the file lookup, the name check and the block reader, and each table row
// compares everything the rule hands back. Several rules also change what they are given or fill
// an output argument, so the tests check those results beside the return value.
typedef std::vector<std::string> Names;

// Removes the selection from a list of rows and its array together, as the dialogs do.
Names Remove(int count, const std::vector<int>& selection)
{
    Names rows, entries;
    for (int i = 0; i < count; i++) {
        rows.push_back("row " + std::to_string(i));
        entries.push_back("entry " + std::to_string(i));
    }
    // The order must run from the highest row down. For {2, 0}, erasing row 0 first would move
    // entry 2 to row 1, and the next erase would take entry 3 instead. Repeats and rows outside
    // the list must be gone too: {3, 3, 7, -1} may erase row 3 once, since erasing at 7 in a list
    // of five is undefined.
    for (int row : RemovalOrder(selection, count)) {
        rows.erase(rows.begin() + row);
        entries.erase(entries.begin() + row);
    }
    // The text after "row " and after "entry " is the original number, so equal tails mean both
    // lists lost the same places.
    for (size_t i = 0; i < rows.size(); i++)
        EXPECT_EQ(rows[i].substr(4), entries[i].substr(6)) << "row " << i << " no longer stands for its entry";
    return entries;
}

TEST(OptionRules, RemovingASelectionKeepsRowsWithTheirEntries)
{
    struct Case {
        int count;
        std::vector<int> selection;
        Names left;
    } cases[] = {
        {1, {0}, {}},
        {1, {}, {"entry 0"}},
        {5, {0}, {"entry 1", "entry 2", "entry 3", "entry 4"}},
        {5, {2, 0}, {"entry 1", "entry 3", "entry 4"}},
        {5, {1, 3, 2}, {"entry 0", "entry 4"}},
        {5, {4, 0, 3, 1, 2}, {}},
        {5, {}, {"entry 0", "entry 1", "entry 2", "entry 3", "entry 4"}},
        {5, {3, 3, 7, -1}, {"entry 0", "entry 1", "entry 2", "entry 4"}},   // repeats and strays
    };
    for (const Case& c : cases)
        EXPECT_EQ(Remove(c.count, c.selection), c.left) << c.count << " rows, " << c.selection.size() << " selected";
}

TEST(OptionRules, DeferredPostRowsDropMissingFiles)
{
    std::map<std::string, DeferredPostFile> files = {
        {"a", {true, 3, 7, 1995, "subject"}},
        {"b", {true, 12, 31, 2026, ""}},
        {"c", {true, 1, 2, 2003, "Re: third"}},
    };
    // A name not in the map yields a record whose first field is false, which is how a missing
    // file is told to the rule.
    auto look = [&](const std::string& name) {
        auto it = files.find(name);
        return it == files.end() ? DeferredPostFile{false, 0, 0, 0, ""} : it->second;
    };
    struct Case {
        Names entries, left, rows;
    } cases[] = {
        {{"a", "b", "c"}, {"a", "b", "c"}, {"[03/07/1995] subject", "[12/31/2026] ", "[01/02/2003] Re: third"}},
        {{"gone", "a", "c"}, {"a", "c"}, {"[03/07/1995] subject", "[01/02/2003] Re: third"}},
        {{"a", "gone", "gone2", "c"}, {"a", "c"}, {"[03/07/1995] subject", "[01/02/2003] Re: third"}},
        {{"gone", "gone2"}, {}, {}},
    };
    for (Case& c : cases) {
        // The rule erases missing names from the vector passed to it, so it gets a copy and that
        // copy is compared with left. Two missing names in a row catch a loop that skips the entry
        // after an erased one.
        Names entries = c.entries;
        EXPECT_EQ(DeferredPostRows(entries, look), c.rows);
        EXPECT_EQ(entries, c.left);
    }
}

TEST(OptionRules, DownloadListMergesWithTheLocalGroups)
{
    // A name containing "]" counts as one that cannot be stored.
    auto storable = [](const std::string& name) { return name.find(']') == std::string::npos; };
    struct Case {
        Names local, chosen, removed, added, refused;
    } cases[] = {
        {{"a.b", "c.d"}, {"a.b", "c.d"}, {}, {}, {}},
        {{"a.b", "c.d"}, {"c.d"}, {"a.b"}, {}, {}},
        {{"a.b"}, {"a.b", "e.f"}, {}, {"e.f"}, {}},
        {{"a.b", "c.d"}, {"c.d", "e.f"}, {"a.b"}, {"e.f"}, {}},
        {{}, {"x]y", "e.f"}, {}, {"e.f"}, {"x]y"}},
    };
    for (const Case& c : cases) {
        // Local names that were not chosen are removed, chosen names that are not local are added,
        // and names in both stay untouched. From {a.b, c.d} to {c.d, e.f}, a.b goes and e.f comes.
        // A new name that fails storable lands in refused instead of added.
        DownloadMerge merge = MergeDownloadList(c.local, c.chosen, storable);
        EXPECT_EQ(merge.removed, c.removed);
        EXPECT_EQ(merge.added, c.added);
        EXPECT_EQ(merge.refused, c.refused);
    }
}

TEST(OptionRules, SignatureShownAndWritableBySize)
{
    // At most 32766 bytes are shown, and a file of exactly that size is already not writable,
    // while 32765 still is. A NUL ends the shown text: "ab", NUL, "cd" shows 2 bytes though 5 were
    // read, and is not writable.
    struct Case {
        std::string file;
        size_t shown;
        bool writable;
        size_t bytesRead;   // the read stops after the block that passes 32767 bytes
    } cases[] = {
        {"", 0, true, 0},
        {std::string(1024, 's'), 1024, true, 1024},
        {std::string(32765, 's'), 32765, true, 32765},
        {std::string(32766, 's'), 32766, false, 32766},
        {std::string(40000, 's'), 32766, false, 32768},
        {std::string("ab\0cd", 5), 2, false, 5},
    };
    for (const Case& c : cases) {
        size_t at = 0;
        // The callback returns how many bytes it copied, and 0 once the file is used up. Because
        // at moves with it, it ends up as the total read; for the 40000-byte file that is 32768,
        // not the whole file.
        SignatureText text = ReadSignature([&](char* block, size_t size) {
            size_t n = std::min(size, c.file.size() - at);
            c.file.copy(block, n, at);
            at += n;
            return n;
        });
        EXPECT_EQ(text.shown, c.file.substr(0, c.shown)) << c.file.size() << " bytes";
        EXPECT_EQ(text.writable, c.writable) << c.file.size() << " bytes";
        EXPECT_EQ(at, c.bytesRead) << c.file.size() << " bytes";
    }
}

TEST(OptionRules, SubscribeByNameStripsAndRefuses)
{
    // Blanks at both ends are stripped before the check, and the stripped name is handed back even
    // when it is refused. A blank, tab or control character left inside the name refuses it.
    struct Case {
        std::string typed, name;
        bool taken;
    } cases[] = {
        {"a.b", "a.b", true},
        {" a.b ", "a.b", true},
        {"", "", false},
        {"   ", "", false},
        {"a b", "a b", false},
        {"a\tb", "a\tb", false},
        {"a\x01", "a\x01", false},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(TakeSubscribeName(c.typed, name), c.taken) << '"' << c.typed << '"';
        EXPECT_EQ(name, c.name) << '"' << c.typed << '"';
    }
}

}  // namespace
