// The result tree: grouping by host and directory, the directory part of a path (with
// the rows that broke the plain count), the columns a link gives, opening and closing
// lines over a plain line list, keeping opened lines in view, tree-line bits, clearing
// and listing a directory over the fake network.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "archie/ResultTree.h"
#include "archie/archreq_progress.h"
#include "PfsTestSupport.h"
#include "SeekmerTestSupport.h"

namespace {

std::string Children(const CResultNode& node)
{
    std::string s;
    for (POSITION pos = node.GetFirstChildPosition(); pos;)
        s += (s.empty() ? "" : "|") + std::string(node.GetChild(pos)->m_name);
    return s;
}

CResultNode* Child(const CResultNode& node, int n)
{
    POSITION pos = node.GetFirstChildPosition();
    CResultNode* c = nullptr;
    for (int i = 0; i <= n && pos; i++)
        c = node.GetChild(pos);
    return c;
}

const char kTwoHosts[] =
    "LINK L FILE a.txt INTERNET-D h1 ASCII /pub/a.txt 0\n"
    "LINK L FILE b.txt INTERNET-D h1 ASCII /pub/b.txt 0\n"
    "LINK L FILE c.txt INTERNET-D h2 ASCII /pub/c.txt 0\n"
    "LINK L FILE x INTERNET-D h2 ASCII /x 0\n"
    "LINK L DIRECTORY d INTERNET-D srv ASCII ARCHIE/HOST/h1/pub/d 0\n";

}  // namespace

TEST(ResultTree, GroupsByHostAndDirectory)
{
    std::unique_ptr<CArchieQuery> q(QueryWithResults("abc", "srv(1)", kTwoHosts));
    CResultNode root;
    CResultNode* header = AddSearchResults(root, *q);
    EXPECT_STREQ(header->m_name, "Query:  abc   Server: srv(1)   Matches: 5");
    EXPECT_EQ(header->m_level, 0);
    EXPECT_EQ(Children(*header), "h1|h2");
    CResultNode* h1 = Child(*header, 0);
    CResultNode* h2 = Child(*header, 1);
    EXPECT_EQ(Children(*h1), "/pub");
    EXPECT_EQ(Children(*Child(*h1, 0)), "a.txt|b.txt|d");
    EXPECT_EQ(Children(*h2), "/pub|/");   // the same directory on two hosts; /x under "/"
    CResultNode* d = Child(*Child(*h1, 0), 2);
    EXPECT_EQ(d->m_level, 3);
    EXPECT_EQ(d->m_icon, ICON_DIRECTORY);
    EXPECT_TRUE(d->m_isDirectory);
    CResultNode* a = Child(*Child(*h1, 0), 0);
    EXPECT_EQ(a->m_icon, ICON_FILE);
    EXPECT_STREQ(a->GetRemotePath(), "/pub/a.txt");
    EXPECT_EQ(h1->m_icon, ICON_HOST);
    EXPECT_EQ(Child(*h1, 0)->m_icon, ICON_DIRECTORY);
}

TEST(ResultTree, DirectoryParts)
{
    struct Row {
        const char* path;
        const char* name;
        const char* dir;
    } rows[] = {
        {"/pub/a.txt", "a.txt", "/pub"},
        {"/x", "x", "/"},
        {"/pub/a/b", "a/b", "/pub"},
        {"/pub/src/", "", "/pub/src"},
        // The path does not end in "/" + name.
        {"/pub/other", "a.txt", "/pub"},
        {"a.txt", "a.txt", "/"},
        {"", "a.txt", "/"},
        {"x", "averyveryverylongname", "/"},
        {"/onlytop", "zz", "/"},
        {"pub/a", "b", "pub"},
        {"", "", "/"},
    };
    for (const Row& r : rows)
        EXPECT_STREQ(CResultNode::GetDirectoryPart(r.path, r.name), r.dir) << r.path << " " << r.name;
}

TEST(ResultTree, ColumnsFromLinks)
{
    struct Row {
        const char* attributes;
        const char* date;
        const char* time;
        const char* size;
        const char* modes;
    } rows[] = {
        {"ATTRIBUTE LINK FIELD LAST-MODIFIED SEQUENCE 19940315123000Z\n", "03/15/1994", "12:30", "", ""},
        {"ATTRIBUTE LINK FIELD LAST-MODIFIED SEQUENCE 1994\n", "", "", "", ""},
        {"ATTRIBUTE LINK FIELD LAST-MODIFIED SEQUENCE x\n", "", "", "", ""},
        {"ATTRIBUTE LINK FIELD SIZE SEQUENCE 120 bytes\n", "", "", "120 bytes", ""},
        {"ATTRIBUTE LINK FIELD SIZE SEQUENCE\n", "", "", "", ""},
        {"ATTRIBUTE LINK FIELD UNIX-MODES SEQUENCE -rw-r--r--\n", "", "", "", "-rw-r--r--"},
        {"ATTRIBUTE LINK FIELD size SEQUENCE 5\n", "", "", "", ""},   // names compare exactly
        {"", "", "", "", ""},
    };
    for (const Row& r : rows) {
        pf_link* l = ReadLinks(std::string("LINK L FILE f INTERNET-D h ASCII /f 0\n") + r.attributes);
        ASSERT_NE(l, nullptr) << r.attributes;
        CResultNode node(l);
        EXPECT_STREQ(node.m_date, r.date) << r.attributes;
        EXPECT_STREQ(node.m_time, r.time) << r.attributes;
        EXPECT_STREQ(node.m_size, r.size) << r.attributes;
        EXPECT_STREQ(node.m_modes, r.modes) << r.attributes;
        EXPECT_TRUE(node.m_isFile);
        pf_link_list_free(l);
    }
}

TEST(ResultTree, OpeningAndClosingLines)
{
    std::unique_ptr<CArchieQuery> q(QueryWithResults("abc", "srv", kTwoHosts));
    CResultNode root;
    PlainLines lines;
    lines.InsertLine(-1, AddSearchResults(root, *q));
    EXPECT_EQ(ToggleLine(lines, 0), 0);
    EXPECT_EQ(lines.Names(), std::string(lines.nodes[0]->m_name) + "|h1|h2");   // the hosts only
    EXPECT_EQ(lines.ensured, (std::vector<int>{2}));
    EXPECT_EQ(lines.redrawOffs, 1);
    ToggleLine(lines, 1);   // h1: its directory
    ToggleLine(lines, 2);   // /pub: its files
    EXPECT_EQ(lines.GetLineCount(), 7);
    EXPECT_EQ(ToggleLine(lines, 3), 1);   // a file has no children
    EXPECT_EQ(lines.GetLineCount(), 7);
    // A second header stays below; closing the first removes everything down to it.
    std::unique_ptr<CArchieQuery> q2(QueryWithResults("xyz", "srv", kTwoHosts));
    lines.InsertLine(-1, AddSearchResults(root, *q2));
    int offs = lines.redrawOffs;
    ToggleLine(lines, 0);
    ASSERT_EQ(lines.GetLineCount(), 2);
    EXPECT_EQ(lines.redrawOffs, offs + 1);   // the lines deleted with redrawing off
    EXPECT_EQ(lines.nodes[1]->m_level, 0);
    // Reopening shows the hosts closed again.
    ToggleLine(lines, 0);
    EXPECT_EQ(lines.GetLineCount(), 4);
    EXPECT_FALSE(lines.nodes[1]->m_expanded);
    ClearLines(lines, root);
    EXPECT_EQ(lines.GetLineCount(), 0);
    EXPECT_EQ(root.GetChildCount(), 0);
}

TEST(ResultTree, KeepingOpenedLinesInView)
{
    struct Row {
        int n, top, rows, selected, newTop;
    } rows[] = {
        {3, 0, 10, 2, -1},    // fits below the selection
        {7, 0, 10, 2, -1},
        {8, 0, 10, 2, 1},     // one too many: the last child at the bottom
        {9, 0, 10, 0, -1},
        {10, 0, 10, 0, 0},
        {20, 0, 10, 2, 2},    // more than a window: the opened line at the top
        {5, 4, 10, 8, -1},
        {6, 4, 10, 8, 5},    // the last child ends at the bottom
        {1, 0, 1, 0, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(EnsureVisibleTop(r.n, r.top, r.rows, r.selected), r.newTop)
            << r.n << " " << r.top << " " << r.rows << " " << r.selected;
}

TEST(ResultTree, TreeLineBits)
{
    // Header with hosts h1 (two directories, the first with two files) and h2.
    CResultNode root;
    CResultNode* header = root.AddChildNamed("header", ICON_HEADER);
    CResultNode* h1 = header->AddChildNamed("h1", ICON_HOST);
    CResultNode* h2 = header->AddChildNamed("h2", ICON_HOST);
    CResultNode* d1 = h1->AddChildNamed("/a", ICON_DIRECTORY);
    CResultNode* d2 = h1->AddChildNamed("/b", ICON_DIRECTORY);
    CResultNode* f1 = d1->AddChildNamed("f1", ICON_FILE);
    CResultNode* f2 = d1->AddChildNamed("f2", ICON_FILE);
    CResultNode* g = h2->AddChildNamed("/g", ICON_DIRECTORY);
    struct Row {
        CResultNode* node;
        uint32_t mask;
    } rows[] = {
        {header, 0x0}, {h1, 0x1}, {h2, 0x0}, {d1, 0x3}, {d2, 0x3}, {f1, 0x7}, {f2, 0x7}, {g, 0x0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.node->ComputeTreeLines(), r.mask) << r.node->m_name;

    // Forty levels, each with a sibling after it: columns from 32 on have no bit.
    CResultNode deep;
    CResultNode* p = deep.AddChildNamed("0", ICON_HEADER);
    for (int level = 1; level <= 40; level++) {
        CResultNode* next = p->AddChildNamed("n", ICON_DIRECTORY);
        p->AddChildNamed("sibling", ICON_DIRECTORY);
        p = next;
    }
    EXPECT_EQ(p->m_level, 40);
    EXPECT_EQ(p->ComputeTreeLines(), 0xffffffffu);
}

TEST(ResultTree, ListingAttachesEntriesAndFreesItsRequestOnce)
{
    ArdpFake net;
    ProsperoResponder server{net};
    ArchreqProgressRecorder progress;
    archreq_set_progress(&progress);
    RecordingRunHost host;
    pf_link* dirs = ReadLinks("LINK L DIRECTORY d INTERNET-D archie.test ASCII ARCHIE/HOST/h1/pub/d 0\n"
                              "LINK L FILE f INTERNET-D h1 ASCII /pub/f 0\n");
    CResultNode root;
    CResultNode* dir = new CResultNode(dirs);
    root.AttachChild(dir, ICON_BY_KIND);
    CResultNode* file = new CResultNode(dirs->next);
    root.AttachChild(file, ICON_BY_KIND);
    EXPECT_EQ(ListDirectory(*file, host), 0);   // files are not listed
    EXPECT_EQ(host.opened, 0);

    server.reply("LINK L FILE one INTERNET-D h1 ASCII /pub/d/one 0\nLINK L DIRECTORY sub INTERNET-D archie.test ASCII "
                 "ARCHIE/HOST/h1/pub/d/sub 0\n");
    EXPECT_EQ(ListDirectory(*dir, host), 2);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_NE(Unquoted(server.requests[0].text).find("DIRECTORY ASCII ARCHIE/HOST/h1/pub/d\n"), std::string::npos)
        << server.requests[0].text;
    EXPECT_EQ(Children(*dir), "one|sub");
    EXPECT_EQ(Child(*dir, 0)->m_level, dir->m_level + 1);
    EXPECT_EQ(Child(*dir, 1)->m_icon, ICON_DIRECTORY);
    EXPECT_EQ(host.opened, 1);
    EXPECT_EQ(host.closed, 1);

    // A listing stopped inside its wait adds nothing.
    CResultNode* sub = Child(*dir, 1);
    server.silence();
    net.in_wait = [&] {
        server.answer();
        if (host.query)
            host.query->Cancel();
    };
    EXPECT_EQ(ListDirectory(*sub, host), 0);
    EXPECT_EQ(sub->GetChildCount(), 0);
    archreq_set_progress(nullptr);
    pf_link_list_free(dirs);
}
