// Collecting a directory's links: order, replicas and their numbers, equal links, the modes,
// and union links with their duplicates before and behind the one being listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archie/lib/pfs/pf_vdir.h"
#include "PfsTestSupport.h"

namespace {
// A null name makes a nameless link, which sorts differently from a named one. The strings are
// fresh copies, and the caller owns the link until an insert takes it.
pf_link* make(char type, const char* name, const char* host, const char* hsoname, int32_t magic = 0) {
    pf_link* l = pf_link_alloc();
    l->linktype = type;
    l->name = name ? stcopy(name, nullptr) : nullptr;
    l->host = stcopy(host, nullptr);
    l->hsoname = stcopy(hsoname, nullptr);
    l->magic = magic;
    return l;
}

// "name@host" for each link, replicas in brackets behind their link.
std::string show(const pf_link* list) {
    // Magic follows "#" and expanded follows "!", each left out when zero. Replicas are printed by
    // the same function, so "x@a[x@b#-1]" is one listed link with one replica. The host must not
    // be null.
    std::string s;
    for (const pf_link* l = list; l; l = l->next) {
        if (!s.empty()) s += " ";
        s += std::string(l->name ? l->name : "-") + "@" + l->host;
        if (l->magic) s += "#" + std::to_string(l->magic);
        if (l->expanded) s += "!" + std::to_string(l->expanded);
        if (l->replicas) s += "[" + show(l->replicas) + "]";
    }
    return s;
}

// Frees both lists at the end of each round, also when an ASSERT leaves the test early. The empty
// initialiser makes the lists start out null.
struct Dir {
    pf_vdir dir = {};
    ~Dir() {
        pf_link_list_free(dir.links);
        pf_link_list_free(dir.ulinks);
    }
};
}  // namespace

// Mode 1 sorts by name and hangs a link of the same name under the first as a replica. Replicas
// without a magic number get -1, -2 and so on, while a given number such as 7 stays. Mode 2
// appends without grouping, so "b" appears twice. Mode 0 accepts a replica only if both magic
// numbers are equal and not zero. Union links go to ulinks in either case shown here by type, not
// by name.
TEST(vl_insert, OrderReplicasAndEqualLinks) {
    struct Insert {
        char type;
        const char* name;
        const char* host;
        int32_t magic;
        int mode;
        int result;
    };
    struct Row {
        const char* what;
        std::vector<Insert> inserts;
        const char* links;
        const char* ulinks;
    } rows[] = {
        {"sorted by name", {{'L', "b", "h", 0, 1, 0}, {'L', "a", "h", 0, 1, 0}, {'L', "c", "h", 0, 1, 0}}, "a@h b@h c@h", ""},
        {"append", {{'L', "b", "h", 0, 2, 0}, {'L', "a", "h", 0, 2, 0}, {'L', "b", "g", 0, 2, 0}}, "b@h a@h b@g", ""},
        {"replicas numbered", {{'L', "x", "a", 0, 1, 0}, {'L', "x", "b", 0, 1, 0}, {'L', "x", "c", 0, 1, 0}},
         "x@a[x@b#-1 x@c#-2]", ""},
        {"own number kept", {{'L', "x", "a", 0, 1, 0}, {'L', "x", "b", 7, 1, 0}}, "x@a[x@b#7]", ""},
        {"equal link freed", {{'L', "x", "a", 0, 1, 0}, {'L', "x", "a", 0, 1, 21}}, "x@a", ""},
        {"N counts as L", {{'L', "x", "a", 0, 1, 0}, {'N', "x", "a", 0, 1, 21}}, "x@a", ""},
        {"mode 0 same magic", {{'L', "x", "a", 5, 0, 0}, {'L', "x", "b", 5, 0, 0}}, "x@a#5[x@b#5]", ""},
        {"mode 0 other magic", {{'L', "x", "a", 5, 0, 0}, {'L', "x", "b", 6, 0, 22}}, "x@a#5", ""},
        {"mode 0 no magic", {{'L', "x", "a", 5, 0, 0}, {'L', "x", "b", 0, 0, 22}}, "x@a#5", ""},
        {"nameless first, then by host", {{'L', "a", "h", 0, 1, 0}, {'L', nullptr, "z", 0, 1, 0},
                                          {'L', nullptr, "y", 0, 1, 0}}, "-@y -@z a@h", ""},
        {"union links aside", {{'U', "u", "h", 0, 1, 0}, {'L', "a", "h", 0, 1, 0}}, "a@h", "u@h"},
    };
    for (const Row& row : rows) {
        Dir d;
        for (const Insert& in : row.inserts) {
            // The path is the same for all links, so the host alone tells two links of one name
            // apart.
            pf_link* l = make(in.type, in.name, in.host, "/p", in.magic);
            int r = vl_insert(l, &d.dir, in.mode);
            EXPECT_EQ(r, in.result) << row.what;
            // A link refused with 22 still belongs to the caller. One refused with 21 has already
            // been freed and must not be touched.
            if (r == 22) pf_link_free(l);
        }
        EXPECT_EQ(show(d.dir.links), row.links) << row.what;
        EXPECT_EQ(show(d.dir.ulinks), row.ulinks) << row.what;
    }
}

// Names decide first, and two equal names compare as 0 even on different hosts, which is what lets
// replicas be found. Nameless links come before named ones and are ordered by host, and an empty
// name counts as none. Bytes compare as unsigned, so "\xe9" sorts after "z".
TEST(vl_insert, Comparison) {
    struct Row {
        const char* a_name;
        const char* a_host;
        const char* b_name;
        const char* b_host;
        int comp;
    } rows[] = {
        {"a", "h", "b", "h", -1}, {"b", "h", "a", "h", 1},  {"a", "x", "a", "y", 0},
        {nullptr, "h", "a", "h", -1}, {"a", "h", nullptr, "h", 1}, {"", "x", "", "y", -1},
        {nullptr, "y", nullptr, "x", 1}, {"\xe9", "h", "z", "h", 1},
    };
    for (const Row& row : rows) {
        pf_link* a = make('L', row.a_name, row.a_host, "/p");
        pf_link* b = make('L', row.b_name, row.b_host, "/p");
        EXPECT_EQ(vl_comp(a, b), row.comp) << (row.a_name ? row.a_name : "null") << " " << row.a_host;
        pf_link_free(a);
        pf_link_free(b);
    }
    // Types 'L' and 'N' are equal as long as the rest agrees, but a different version separates
    // them.
    pf_link* a = make('L', "x", "h", "/p");
    pf_link* b = make('N', "x", "h", "/p");
    EXPECT_TRUE(vl_equal(a, b));
    b->version = 2;
    EXPECT_FALSE(vl_equal(a, b));
    pf_link_free(a);
    pf_link_free(b);
}

// A new union link goes right behind prev, or to the end without one. If its object is already
// listed up to prev, the same name gives 25 and no new entry, while another name is added with
// expanded set to 3. If the object comes later than prev, the same name gives 26 and only the
// entry behind prev remains. Another name gives 0 and the later entry gets the 3. An unknown prev
// gives 27 and changes nothing.
TEST(vl_insert, UnionLinks) {
    struct Row {
        const char* what;
        std::vector<const char*> before;  // "name@host", inserted without prev
        int prev;                         // index of prev among them, -1: a link not in the list
        const char* name;
        const char* host;
        int result;
        const char* after;
    } rows[] = {
        {"appended without prev", {"a@1"}, -2, "b", "2", 0, "a@1 b@2"},
        {"after prev", {"a@1", "b@2"}, 0, "c", "3", 0, "a@1 c@3 b@2"},
        {"same object and name up to prev", {"a@1", "b@2"}, 1, "a", "1", 25, "a@1 b@2"},
        {"same object, other name up to prev", {"a@1", "b@2"}, 1, "z", "1", 0, "a@1 b@2 z@1!3"},
        {"prev not in the list", {"a@1"}, -1, "b", "2", 27, "a@1"},
        {"later duplicate replaced", {"a@1", "b@2", "c@3"}, 0, "c", "3", 26, "a@1 c@3 b@2"},
        {"later duplicate never listed", {"a@1", "b@2", "c@3"}, 0, "z", "3", 0, "a@1 z@3 b@2 c@3!3"},
    };
    for (const Row& row : rows) {
        Dir d;
        std::vector<pf_link*> placed;
        for (const char* spec : row.before) {
            std::string s = spec;
            // The path is always "/d", so the host after the @ decides which object a link stands
            // for.
            size_t at = s.find('@');
            pf_link* l = make('U', s.substr(0, at).c_str(), s.substr(at + 1).c_str(), "/d");
            ASSERT_EQ(ul_insert(l, &d.dir, nullptr), 0);
            placed.push_back(l);
        }
        // Never inserted, so it can serve as a prev that the list does not contain.
        pf_link* stray = make('U', "s", "9", "/d");
        // -2 means no prev at all, -1 the stray link, and other values pick one of the links
        // placed above.
        pf_link* prev = row.prev == -2 ? nullptr : row.prev == -1 ? stray : placed[row.prev];
        pf_link* l = make('U', row.name, row.host, "/d");
        int r = ul_insert(l, &d.dir, prev);
        EXPECT_EQ(r, row.result) << row.what;
        // Only with 27 does the new link stay with the caller. In the other cases it has been
        // taken over, even if it is not listed.
        if (r == 27) pf_link_free(l);
        EXPECT_EQ(show(d.dir.ulinks), row.after) << row.what;
        pf_link_free(stray);
    }
}
