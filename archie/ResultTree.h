// The result tree: every search of this run under an invisible root, a header per search,
// under it the hosts, their directories and the matching files and directories, and the
// entries of directories listed later. The results list shows its lines through the
// ResultLines seam, so opening, closing and clearing work the same over a list box and
// over a plain list.
#pragma once
#include <cstdint>

#include "ArchieQuery.h"
#include "archie/lib/pfs/pfs.h"
#include "platform/classlib/core/ClassCore.h"

// Rows of the bitmap strip.
enum { ICON_HEADER = 0, ICON_HOST = 1, ICON_DIRECTORY = 2, ICON_FILE = 3, ICON_BY_KIND = -1 };

class CResultNode : public CObject {
    DECLARE_DYNAMIC(CResultNode)
public:
    CResultNode();   // the invisible root: level -1
    CResultNode(const char* name, int level, int icon, CResultNode* parent);
    explicit CResultNode(pf_link* link);
    ~CResultNode() override;   // its children and its listing go with it
    CResultNode(const CResultNode&) = delete;
    CResultNode& operator=(const CResultNode&) = delete;

    // Name, kind and the columns from the link's attributes LAST-MODIFIED, SIZE and
    // UNIX-MODES; the link stays its owner's.
    void FromLink(pf_link* link);
    void SetColumns(const char* date, const char* time, const char* size, const char* modes);
    // The first child of that name (compared exactly), or null.
    CResultNode* FindChild(const char* name) const;
    // A new child of that name one level deeper, attached.
    CResultNode* AddChildNamed(const char* name, int icon);
    // Appends the node (this becomes its parent, its level one deeper); ICON_BY_KIND
    // becomes the file or directory row, or the level for a node of neither kind.
    void AttachChild(CResultNode* node, int icon);
    // Takes the child out of the children, not deleting it.
    void RemoveChild(CResultNode* child);
    // Marks it and every descendant closed.
    void CollapseSubtree();
    // Last among its parent's children (the root counts as last).
    BOOL IsLastChild() const;
    // The tree-line bits of the columns left of the icon (stored in m_lineMask): bit k
    // for column k belongs to the ancestor k + 1 levels down from the top; clear when
    // that ancestor and its parent are both last children. Columns from 32 on have none.
    uint32_t ComputeTreeLines();
    int GetChildCount() const { return m_children.GetCount(); }
    CResultNode* GetChild(POSITION& pos) const { return static_cast<CResultNode*>(m_children.GetNext(pos)); }
    POSITION GetFirstChildPosition() const { return m_children.GetHeadPosition(); }
    // Host and path of the node's link, as the request layer reads them.
    CString GetRemoteHost() const;
    CString GetRemotePath() const;
    // The directory a result named name sits in: the path cut before "/" + name, "/" for
    // a name right under the top; a path that does not end so is cut at its last "/".
    static CString GetDirectoryPart(const CString& path, const CString& name);
    // Takes over a directory's listing and attaches a node for each of its links; the
    // number attached.
    int AttachListing(pf_link* listing);

    CResultNode* m_parent;
    CString m_name;
    int m_level;
    int m_icon;
    uint32_t m_lineMask;
    int m_expanded;
    int m_hasChildren;
    CString m_date, m_time, m_size, m_modes;
    pf_link* m_link;
    pf_link* m_listing;
    int m_isFile;
    int m_isDirectory;

private:
    CObList m_children;
};

// "Query:  <string>   Server: <server>   Matches: <count>".
CString SearchHeaderText(const CArchieQuery& query);
// A header under the root and the query's results under it by host and directory; the
// header.
CResultNode* AddSearchResults(CResultNode& root, const CArchieQuery& query);
// Lists the directory of a node made from a directory link with a request of its own
// (its progress dialog from the host) and attaches what came back; the number attached.
// A listing that fails or is stopped attaches nothing.
int ListDirectory(CResultNode& node, QueryRunHost& host);

// The lines of the results list as the tree sees them: one node a line.
class ResultLines {
public:
    virtual int GetLineCount() const = 0;
    virtual CResultNode* GetLineNode(int index) const = 0;   // null outside the list
    virtual void InsertLine(int index, CResultNode* node) = 0;   // -1: at the end
    virtual void DeleteLine(int index) = 0;
    // Off while lines go in; on again repaints the whole list.
    virtual void SetLinesRedraw(bool on) = 0;
    // Keeps the n lines just opened below the selection in view.
    virtual void EnsureVisible(int n) = 0;
    virtual ~ResultLines() = default;
};

// Opens a closed line (its children below it, in order) or closes an open one (the lines
// below it down to the next line no deeper). 1 for a line without children: nothing
// changes.
int ToggleLine(ResultLines& lines, int index);
// Every line closed and deleted, its subtree taken out of the root and deleted.
void ClearLines(ResultLines& lines, CResultNode& root);
// The top index that keeps n lines opened below the selected one in view, with top the
// top index and rows the rows the list shows; -1 when nothing needs to move.
int EnsureVisibleTop(int n, int top, int rows, int selected);
