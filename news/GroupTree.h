// The tree the subscribe dialog shows over the group list file: one row per hierarchy at
// the top, opened row by row from the file's lines. A row keeps the whole line it stands
// for (line end remains included), that line's offset and its level (0 to 3).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/classlib/core/CStdioFile.h"

struct GroupTreeRow {
    std::string name;   // the whole line as read
    uint32_t offset;    // of that line in the file
    int level;
};

// The lines of a group list file, each with its offset, read again from an offset.
class GroupLineSource {
public:
    // The next whole line as read (its line end included); false at the end.
    virtual bool ReadLine(std::string& line) = 0;
    // The next line read is the one at offset.
    virtual bool Seek(uint32_t offset) = 0;
    virtual ~GroupLineSource() = default;
};

// Lines of a file open in the library's text mode, read whole whatever their length.
class StdioGroupLines : public GroupLineSource {
public:
    explicit StdioGroupLines(CStdioFile& file) : m_file(file) {}
    bool ReadLine(std::string& line) override;   // throws CFileException on a read error
    bool Seek(uint32_t offset) override;

private:
    CStdioFile& m_file;
};

// The top-level scan starts with this name, so a first hierarchy named so shows no row.
extern const char kGroupTreeSentinel[];

// Compared from the start until one ends or n dots have passed: no byte differs and at
// least one dot passed. From the fourth dot on the whole names must be equal.
bool SharesComponents(const std::string& a, const std::string& b, int n);
// Below level 3 with more than level dots: it stands for the names under its components.
bool IsTreeNode(const GroupTreeRow& row);
// A node's first level + 1 components; a leaf's name without blanks, tabs, CR and LF at
// its ends.
std::string TreeRowText(const GroupTreeRow& row);
// The offset of the line after one read as line: its length read + 1.
inline uint32_t NextLineOffset(uint32_t offset, const std::string& line)
{
    return offset + static_cast<uint32_t>(line.size()) + 1;
}

// Level-0 rows from the start of the file.
std::vector<GroupTreeRow> ReadTopLevelRows(GroupLineSource& lines);
// The rows under a node, in file order, each one level deeper (at most 3).
std::vector<GroupTreeRow> ReadChildRows(GroupLineSource& lines, const GroupTreeRow& node);
// How many rows after index lie deeper than it: what collapsing it removes.
int RowsUnder(int index, int count, const std::function<int(int)>& levelAt);
// The new top row once a node's children are shown, so that node and children fit; -1:
// the list stays where it is.
int TopRowForChildren(int top, int visible, int node, int children);

// Typing in the tree: Backspace drops the last character and searches from the top; any
// other character is added and the search starts at the current row. The result is the
// first row from there whose name is not below the typed text (byte order), or -1.
class TreeTypeAhead {
public:
    int Key(char key, int current, int count, const std::function<const std::string&(int)>& nameAt);
    const std::string& Typed() const { return m_typed; }

private:
    std::string m_typed;
};
