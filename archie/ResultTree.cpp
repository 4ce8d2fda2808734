// The result tree's nodes and the operations on the lines that show them.
#include "ResultTree.h"

#include <cstdio>
#include <cstring>

// Builds a tree of nodes from the links of searches and directory listings, and keeps a flat list
// of lines in step with it. AddSearchResults sorts a query's links under header, host and
// directory nodes; ListDirectory adds the entries of one directory below its node. Nodes own their
// children but borrow their links: those of a search belong to the query's request, which must
// outlive them, and those of a listing to the node listed. ToggleLine and ClearLines change the
// lines and the nodes' open state together.
IMPLEMENT_DYNAMIC(CResultNode, CObject)

namespace {

const size_t kHostBuffer = 1024;

// A sequence attribute's tokens joined by single blanks; empty for other kinds.
CString SequenceText(const pf_attribute* at)
{
    CString text;
    if (at->avtype != ATR_SEQUENCE)
        return text;
    for (const pf_token* t = at->value.sequence; t; t = t->next) {
        if (!text.IsEmpty())
            text += ' ';
        text += t->text ? t->text : "";
    }
    return text;
}

}  // namespace

// Level -1 puts the headers, its children, at level 0.
CResultNode::CResultNode() : CResultNode("", -1, 0, nullptr) {}

CResultNode::CResultNode(const char* name, int level, int icon, CResultNode* parent)
    : m_parent(parent), m_name(name), m_level(level), m_icon(icon), m_lineMask(0), m_expanded(0), m_hasChildren(0),
      m_link(nullptr), m_listing(nullptr), m_isFile(0), m_isDirectory(0)
{
}

CResultNode::CResultNode(pf_link* link) : CResultNode("", 0, 0, nullptr) { FromLink(link); }

CResultNode::~CResultNode()
{
    // Children go before the listing, because those made by AttachListing point into its links.
    while (!m_children.IsEmpty())
        delete static_cast<CResultNode*>(m_children.RemoveHead());
    pf_link_list_free(m_listing);
}

void CResultNode::FromLink(pf_link* link)
{
    m_link = link;
    if (!link)
        return;
    m_name = link->name ? link->name : "";
    // The word may stand anywhere in the target. A link without a target counts as a file.
    m_isDirectory = link->target && std::strstr(link->target, "DIRECTORY") ? 1 : 0;
    m_isFile = !m_isDirectory;
    for (const pf_attribute* at = link->attributes; at; at = at->next) {
        if (!at->name)
            continue;
        if (std::strcmp(at->name, "LAST-MODIFIED") == 0) {
            int year, month, day, hour, minute;
            CString value = SequenceText(at);
            // Fewer than five numbers leave date and time empty.
            if (std::sscanf(value, "%4d%2d%2d%2d%2d", &year, &month, &day, &hour, &minute) == 5) {
                // "19930412101530" is read by widths 4, 2, 2, 2 and 2 into 04/12/1993 and 10:15;
                // the digits after the minutes are ignored.
                m_date.Format("%02d/%02d/%04d", month, day, year);
                m_time.Format("%02d:%02d", hour, minute);
            }
        } else if (std::strcmp(at->name, "SIZE") == 0) {
            m_size = SequenceText(at);
        } else if (std::strcmp(at->name, "UNIX-MODES") == 0) {
            m_modes = SequenceText(at);
        }
    }
}

void CResultNode::SetColumns(const char* date, const char* time, const char* size, const char* modes)
{
    m_date = date;
    m_time = time;
    m_size = size;
    m_modes = modes;
}

CResultNode* CResultNode::FindChild(const char* name) const
{
    for (POSITION pos = m_children.GetHeadPosition(); pos;) {
        CResultNode* child = GetChild(pos);
        if (child->m_name == name)
            return child;
    }
    return nullptr;
}

CResultNode* CResultNode::AddChildNamed(const char* name, int icon)
{
    CResultNode* child = new CResultNode(name, m_level + 1, icon, this);
    AttachChild(child, icon);
    return child;
}

void CResultNode::AttachChild(CResultNode* node, int icon)
{
    m_hasChildren = 1;
    m_children.AddTail(node);
    // Only this node's level is set, not those of nodes already below it, so a node should be
    // attached before it gets children.
    node->m_level = m_level + 1;
    node->m_parent = this;
    if (icon == ICON_BY_KIND)
        node->m_icon = node->m_isFile ? ICON_FILE : node->m_isDirectory ? ICON_DIRECTORY : node->m_level;
    else
        node->m_icon = icon;
}

void CResultNode::RemoveChild(CResultNode* child)
{
    // The child keeps its m_parent and level, and from here on the caller must delete it or attach
    // it again.
    if (POSITION pos = m_children.Find(child))
        m_children.RemoveAt(pos);
}

void CResultNode::CollapseSubtree()
{
    m_expanded = 0;
    for (POSITION pos = m_children.GetHeadPosition(); pos;)
        GetChild(pos)->CollapseSubtree();
}

BOOL CResultNode::IsLastChild() const
{
    return !m_parent || m_parent->m_children.IsEmpty() || m_parent->m_children.GetTail() == this;
}

uint32_t CResultNode::ComputeTreeLines()
{
    m_lineMask = 0;
    const CResultNode* p = this;
    // Bit k is decided by the node at level k + 1. For a file at level 3, k = 2 looks at the file
    // itself, k = 1 at its directory and k = 0 at its host. The test against 32 avoids a shift
    // wider than the mask, which C++ leaves undefined.
    for (int k = m_level - 1; k >= 0 && p; k--, p = p->m_parent) {
        bool clear = p->IsLastChild() && (!p->m_parent || p->m_parent->IsLastChild());
        if (!clear && k < 32)
            m_lineMask |= 1u << k;
    }
    return m_lineMask;
}

CString CResultNode::GetRemoteHost() const
{
    char host[kHostBuffer] = "";
    if (m_link)
        archreq_link_host(m_link, host, sizeof host);
    return host;
}

CString CResultNode::GetRemotePath() const { return m_link ? archreq_link_path(m_link) : ""; }

CString CResultNode::GetDirectoryPart(const CString& path, const CString& name)
{
    // "/pub/gnu/emacs" with the name "emacs" gives d = 14 - 5 = 9; the character at 8 is "/", so
    // the first 8 characters, "/pub/gnu", are the directory. For "/emacs" d is 1 and the result is
    // "/".
    int d = path.GetLength() - name.GetLength();
    if (d >= 1 && path[d - 1] == '/' && path.Mid(d) == name)
        return d == 1 ? CString("/") : path.Left(d - 1);
    int slash = path.ReverseFind('/');
    // Covers both no slash at all (-1) and a slash at the very start (0).
    return slash <= 0 ? CString("/") : path.Left(slash);
}

int CResultNode::AttachListing(pf_link* listing)
{
    if (!listing)
        return 0;
    // An earlier listing is freed only when there are no children, since nodes made from it still
    // point into its links.
    if (m_listing && m_children.IsEmpty())
        pf_link_list_free(m_listing);
    m_listing = listing;
    int n = 0;
    for (pf_link* l = listing; l; l = l->next, n++)
        AttachChild(new CResultNode(l), ICON_BY_KIND);
    return n;
}

CString SearchHeaderText(const CArchieQuery& query)
{
    CString count;
    count.Format("%d", query.GetMatchCount());
    return "Query:  " + query.m_searchString + "   Server: " + query.m_server + "   Matches: " + count;
}

CResultNode* AddSearchResults(CResultNode& root, const CArchieQuery& query)
{
    CResultNode* header = root.AddChildNamed(SearchHeaderText(query), ICON_HEADER);
    ARCHREQ* request = query.GetRequest();
    // Without a request or its data the loop does not run, and the header stays alone with a count
    // of 0.
    for (pf_link* l = request && request->data ? request->data->results : nullptr; l; l = l->next) {
        CResultNode* result = new CResultNode(l);
        CString hostName = result->GetRemoteHost();
        // Hosts and directories appear in the order their first result came. Names are compared
        // exactly, so host names that differ in case get separate nodes.
        CResultNode* host = header->FindChild(hostName);
        if (!host)
            host = header->AddChildNamed(hostName, ICON_HOST);
        CString dirName = CResultNode::GetDirectoryPart(result->GetRemotePath(), result->m_name);
        CResultNode* dir = host->FindChild(dirName);
        if (!dir)
            dir = host->AddChildNamed(dirName, ICON_DIRECTORY);
        dir->AttachChild(result, ICON_BY_KIND);
    }
    return header;
}

int ListDirectory(CResultNode& node, QueryRunHost& host)
{
    // The directory nodes AddSearchResults creates by name have no link, so they cannot be listed;
    // a result whose link is a directory can.
    if (!node.m_isDirectory || !node.m_link)
        return 0;
    ARCHREQ* request = archreq_alloc();
    if (!request)
        return 0;
    // The query frees the request: once, when it goes.
    CArchieQuery query(request);
    void* window = host.OpenProgress(query);
    host.StartNetwork();
    pf_link* listing = archreq_relist(request, node.m_link, window, WM_QUERYPROGRESS);
    host.StopNetwork();
    host.CloseProgress();
    // The node takes over the listing, while the request goes with the local query on return.
    return node.AttachListing(listing);
}

int ToggleLine(ResultLines& lines, int index)
{
    CResultNode* node = lines.GetLineNode(index);
    if (!node || node->GetChildCount() == 0)
        return 1;
    if (node->m_expanded) {
        // Descendants are closed too, because opening inserts direct children alone; a child still
        // marked open would then have no lines below it.
        node->CollapseSubtree();
        // Redrawing off, as for opening: a header may take thousands of lines with it,
        // and a list that redraws after each one takes seconds.
        lines.SetLinesRedraw(false);
        // Each deletion moves the next line up to index + 1, so the index stays put. Closing a
        // header at level 0 removes lines of level 1 and deeper and stops at the next header or
        // the end of the list.
        while (CResultNode* below = lines.GetLineNode(index + 1)) {
            if (below->m_level <= node->m_level)
                break;
            lines.DeleteLine(index + 1);
        }
        lines.SetLinesRedraw(true);
        return 0;
    }
    node->m_expanded = 1;
    lines.SetLinesRedraw(false);
    int at = index + 1;
    for (POSITION pos = node->GetFirstChildPosition(); pos;)
        lines.InsertLine(at++, node->GetChild(pos));
    lines.EnsureVisible(node->GetChildCount());
    lines.SetLinesRedraw(true);
    return 0;
}

void ClearLines(ResultLines& lines, CResultNode& root)
{
    while (lines.GetLineCount() > 0) {
        CResultNode* node = lines.GetLineNode(0);
        // Closing first removes the lines of the nodes below, so none is left showing a node that
        // is deleted with its header.
        if (node && node->m_expanded)
            ToggleLine(lines, 0);
        lines.DeleteLine(0);
        if (node && node->m_parent == &root) {
            // Taken out before the delete, or the root would keep a pointer to a deleted node and
            // delete it again later.
            root.RemoveChild(node);
            delete node;
        }
    }
}

int EnsureVisibleTop(int n, int top, int rows, int selected)
{
    if (n < rows + top - selected)
        return -1;
    int a = n - rows + 1;
    return a < 0 ? selected + a : selected;
}
