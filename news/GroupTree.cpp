// The group tree's rows, sharing rule, scroll and type-ahead.
#include "GroupTree.h"

#include <cstring>

#include "platform/classlib/core/CFileException.h"

// Builds a tree of dotted names by reading the list file on demand instead of holding it in
// memory. ReadTopLevelRows scans all lines for the first of each hierarchy, and ReadChildRows
// seeks back to a row's offset and reads until a line leaves its prefix. Both compare a line with
// the last row made, so names with a common prefix must stand together in the file.
const char kGroupTreeSentinel[] = "zzzzzzzzz.zzzzzzzzzzzzzzzz.zzzzzzzzzz";

bool StdioGroupLines::ReadLine(std::string& line)
{
    line.clear();
    char piece[1024];
    while (m_file.ReadString(piece, sizeof piece)) {
        size_t n = std::strlen(piece);
        line.append(piece, n);
        // A NUL ends what the piece gives; the line goes on with the next piece.
        if (n > 0 && piece[n - 1] == '\n')
            return true;
    }
    // A last line without a line end still counts as a line.
    return !line.empty();
}

bool StdioGroupLines::Seek(uint32_t offset)
{
    bool ok = true;
    TRY { m_file.Seek(static_cast<LONG>(offset), CFile::begin); }
    CATCH(CFileException, e) {
        (void)e;
        ok = false;
    }
    END_CATCH
    return ok;
}

bool SharesComponents(const std::string& a, const std::string& b, int n)
{
    int dots = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++) {
        if (a[i] != b[i])
            return false;
        // With n = 1, comp.lang.c and comp.os share, as the first dot passes without a difference;
        // with n = 2 they part at 'l' against 'o'.
        if (a[i] == '.' && ++dots == n) {
            if (dots >= 4)
                return a == b;
            return true;
        }
    }
    // Names without a dot do not share even with an equal name, so each such line gets its own
    // top-level row.
    return dots > 0;
}

namespace {

int Dots(const std::string& name)
{
    int n = 0;
    for (char c : name)
        n += c == '.';
    return n;
}

}  // namespace

// comp.lang.c has two dots, so it is a node at levels 0 and 1 and a leaf at level 2.
bool IsTreeNode(const GroupTreeRow& row) { return row.level < 3 && Dots(row.name) > row.level; }

std::string TreeRowText(const GroupTreeRow& row)
{
    if (IsTreeNode(row)) {
        int dots = 0;
        for (size_t i = 0; i < row.name.size(); i++)
            if (row.name[i] == '.' && ++dots == row.level + 1)
                return row.name.substr(0, i);
        return row.name;
    }
    static const char kBlanks[] = " \t\r\n";
    size_t first = row.name.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return std::string();
    return row.name.substr(first, row.name.find_last_not_of(kBlanks) - first + 1);
}

std::vector<GroupTreeRow> ReadTopLevelRows(GroupLineSource& lines)
{
    std::vector<GroupTreeRow> rows;
    std::string previous = kGroupTreeSentinel, line;
    uint32_t offset = 0;
    if (!lines.Seek(0))
        return rows;
    while (lines.ReadLine(line)) {
        if (!SharesComponents(line, previous, 1)) {
            rows.push_back({line, offset, 0});
            previous = line;
        }
        // Skipped lines must advance the offset too. The extra 1 covers the CR that text mode
        // drops: comp.x stored with CR CR LF takes 9 bytes but reads as 8.
        offset = NextLineOffset(offset, line);
    }
    return rows;
}

std::vector<GroupTreeRow> ReadChildRows(GroupLineSource& lines, const GroupTreeRow& node)
{
    std::vector<GroupTreeRow> rows;
    if (!lines.Seek(node.offset))
        return rows;
    const int level = node.level + 1 < 3 ? node.level + 1 : 3;
    std::string previous = kGroupTreeSentinel, line;
    uint32_t offset = node.offset;
    // The first line read is the node's own, which also becomes its first child row, one level
    // deeper.
    while (lines.ReadLine(line) && SharesComponents(line, node.name, node.level + 1)) {
        // Under a level 2 node this asks for four dots, where only equal names share, so a.b.c.d.e
        // and a.b.c.d.f get separate rows.
        if (!SharesComponents(line, previous, node.level + 2)) {
            rows.push_back({line, offset, level});
            previous = line;
        }
        offset = NextLineOffset(offset, line);
    }
    return rows;
}

int RowsUnder(int index, int count, const std::function<int(int)>& levelAt)
{
    const int level = levelAt(index);
    int n = 0;
    while (index + 1 + n < count && levelAt(index + 1 + n) > level)
        n++;
    return n;
}

int TopRowForChildren(int top, int visible, int node, int children)
{
    // With 10 rows visible, top 0 and node 5, four children end at row 9 and nothing moves. Eight
    // need top row 4; twenty cannot fit, so the node itself becomes the top row.
    if (children < visible + top - node)
        return -1;
    int fit = node + children - visible + 1;
    return node < fit ? node : fit;
}

int TreeTypeAhead::Key(char key, int current, int count, const std::function<const std::string&(int)>& nameAt)
{
    int start;
    if (key == '\b') {
        if (!m_typed.empty())
            m_typed.pop_back();
        // A shorter text may match a row above the current one, so the search cannot start there.
        start = 0;
    } else {
        m_typed += key;
        start = current < 0 ? 0 : current;
    }
    for (int i = start; i < count; i++)
        if (std::strcmp(nameAt(i).c_str(), m_typed.c_str()) >= 0)
            return i;
    return -1;
}
