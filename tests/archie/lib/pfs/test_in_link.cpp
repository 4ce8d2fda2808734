// LINK descriptions with their ID and ATTRIBUTE lines, filters, nesting, and every message.
#include <gtest/gtest.h>

#include <string>

#include "archie/lib/pfs/pf_io.h"
#include "PfsTestSupport.h"

namespace {
// Reads a reply whose first line is a LINK line; returns the reader's code.
int read_link(const std::string& reply, pf_link** link, pf_token** args = nullptr, int nesting = 0) {
    // The text is static so that it outlives the call; the next call replaces it.
    static std::string keep;
    keep = reply;
    pf_input in;
    in_init_string(keep.c_str(), &in);
    const char* line = nullptr;
    const char* rest = nullptr;
    int r = in_line(&in, &line, &rest);
    // When in_line fails, in_link does not run and *link keeps the value the caller gave it.
    if (r) return r;
    return in_link(&in, line, rest, nesting, link, args);
}

// Gives the first attribute of that name, or null when the link has none.
const pf_attribute* find(const pf_link* l, const char* name) {
    for (const pf_attribute* a = l->attributes; a; a = a->next)
        if (std::string(a->name) == name) return a;
    return nullptr;
}
}  // namespace

TEST(in_link, ReadsTheLinkAndItsLines) {
    pf_link* l = nullptr;
    // Each field has its own source: the version is the last word of the LINK line, the magic
    // number comes from the ID line, and the host of the LINK line is replaced by a later
    // attribute. NONE-FOUND belongs to no link, and meeting it must end the reading without an
    // error.
    ASSERT_EQ(read_link("LINK L FILE 'my file' INTERNET-D host.example ASCII '/pub/my file' 3\n"
                        "ID REMOTE 4711\n"
                        "ATTRIBUTE OBJECT FIELD SIZE SEQUENCE 1234\n"
                        "ATTRIBUTE OBJECT FIELD LAST-MODIFIED SEQUENCE 19940315123456Z\n"
                        "ATTRIBUTE LINK FIELD HOST other.example\n"
                        "NONE-FOUND\n",
                        &l),
              0);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->linktype, 'L');
    EXPECT_STREQ(l->target, "FILE");
    EXPECT_STREQ(l->name, "my file");
    EXPECT_STREQ(l->host, "other.example");  // the LINK FIELD HOST attribute set it
    EXPECT_STREQ(l->hsoname, "/pub/my file");
    EXPECT_EQ(l->version, 3);
    EXPECT_EQ(l->magic, 4711);
    const pf_attribute* size = find(l, "SIZE");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->avtype, ATR_SEQUENCE);
    // Numbers in a SEQUENCE are kept as the text of a token and not converted.
    EXPECT_STREQ(size->value.sequence->text, "1234");
    EXPECT_NE(find(l, "LAST-MODIFIED"), nullptr);
    pf_link_free(l);
}

TEST(in_link, LinkLineVariants) {
    pf_link* l = nullptr;
    pf_token* args = nullptr;
    // ARGS may follow DEST-EXP, and its words come back through the last parameter as a token list
    // that the caller frees apart from the link. The quotes go and 'b c' stays one token.
    ASSERT_EQ(read_link("LINK U DIRECTORY n INTERNET-D h ASCII p 0 DEST-EXP 19700101000000Z ARGS a 'b c'\n", &l, &args), 0);
    EXPECT_EQ(l->linktype, 'U');
    ASSERT_NE(args, nullptr);
    EXPECT_STREQ(args->next->text, "b c");
    pf_token_list_free(args);
    pf_link_free(l);
    // Words other than DEST-EXP are dropped.
    ASSERT_EQ(read_link("LINK I FILE n INTERNET-D h ASCII p 0 EXTRA words\n", &l), 0);
    EXPECT_EQ(l->linktype, 'I');
    pf_link_free(l);
}

TEST(in_link, Refusals) {
    // The other fields of the row that uses this word are well formed, so its length alone causes
    // the refusal.
    std::string longword(1185, 'w');
    // An empty detail means that the message is not compared. Rows with a bad second line fail
    // after a good LINK line was read, so the link already built has to be given up again.
    struct Row {
        std::string reply;
        std::string detail;
    } rows[] = {
        {"LINK L FILE n INTERNET-D h\n", "Too few arguments: LINK' L FILE n INTERNET-D h'"},
        {"LINK X FILE n INTERNET-D h ASCII p 0\n", "Illegal link type X specified: LINK' X FILE n INTERNET-D h ASCII p 0'"},
        {"LINK L FILE n INTERNET-D h ASCII p 0 DEST-EXP 19700101000000Z junk\n",
         "Unknown tokens at end of LINK specification: LINK' L FILE n INTERNET-D h ASCII p 0 DEST-EXP 19700101000000Z junk'"},
        {"LINK L FILE " + longword + " INTERNET-D h ASCII p 0\n", ""},
        {"LINK L FILE n INTERNET-D h ASCII p 0\nID REMOTE 1 2\n",
         "Malformed REMOTE ID type received; must be a single integer: ID REMOTE 1 2"},
        {"LINK L FILE n INTERNET-D h ASCII p 0\nATTRIBUTE OBJECT\n", "Malformed attribute line: ATTRIBUTE OBJECT"},
        {"LINK L FILE n INTERNET-D h ASCII p 0\nATTRIBUTE OBJECT ODD NAME x\n",
         "Only APPLICATION, INTRINSIC, and FIELD attribute value types exist -- Malformed ATTRIBUTE line: "
         "ATTRIBUTE OBJECT ODD NAME x"},
        {"LINK L FILE n INTERNET-D h ASCII p 0\nATTRIBUTE OBJECT FIELD SIZE 1234\n", "Unknown Attribute Value type: 1234"},
        {"LINK L FILE n INTERNET-D h ASCII p 0\nATTRIBUTE OBJECT APPLICATION X\n", "Malformed ATTRIBUTE line: ATTRIBUTE OBJECT APPLICATION X"},
        {"LINK L FILE n INTERNET-D h ASCII p 0\nATTRIBUTE> OBJECT FIELD HOST h\n",
         "ATTRIBUTE line sent with Nesting too deep; got 1, expected 0: ATTRIBUTE> OBJECT FIELD HOST h"},
        {"LINK L FILE n INTERNET-D h ASCII p 0\nATTRIBUTE LINK FIELD ID LOCAL 3\n", "Unknown ID type: LOCAL"},
        {"LINK L FILE n INTERNET-D h ASCII p 0\nID\n", "Malformed ID line received: ID"},
    };
    for (const Row& row : rows) {
        // Both counts are taken anew for each row, so an object left behind by a refusal shows up
        // at the row that caused it.
        long links = pf_link_stats().in_use;
        long atrs = pf_attribute_stats().in_use;
        // A pointer that is neither null nor valid shows that in_link itself stores null on
        // failure. It is compared and not followed.
        pf_link* l = reinterpret_cast<pf_link*>(1);
        int r = read_link(row.reply, &l);
        EXPECT_NE(r, 0) << row.reply;
        EXPECT_EQ(l, nullptr) << row.reply;
        if (!row.detail.empty()) {
            // The message buffer holds PF_DETAIL_SIZE - 1 characters and a NUL, so the expected
            // text is cut to the same length.
            EXPECT_EQ(std::string(pf_error_detail), row.detail.substr(0, PF_DETAIL_SIZE - 1)) << row.reply;
        }
        EXPECT_EQ(pf_link_stats().in_use, links) << row.reply;
        EXPECT_EQ(pf_attribute_stats().in_use, atrs) << row.reply;
    }
}

TEST(in_link, AttributeValueTypes) {
    pf_link* l = nullptr;
    ASSERT_EQ(read_link("LINK L FILE n INTERNET-D h ASCII p 0\n"
                        "ATTRIBUTE OBJECT FIELD HOST SEQUENCE a b\n"
                        "ATTRIBUTE OBJECT APPLICATION NOTE ASCII 'free text'\n"
                        "ATTRIBUTE OBJECT INTRINSIC CLOSURE LINK L FILE c INTERNET-D h2 ASCII p2 0\n"
                        "ATTRIBUTE> OBJECT FIELD SIZE SEQUENCE 9\n"
                        "ATTRIBUTE LINK FIELD FILTER DIRECTORY SERVER PRE PREDEFINED grep ARGS x\n",
                        &l),
              0);
    // HOST under OBJECT remains an ordinary attribute of the link, unlike the LINK FIELD HOST line
    // in ReadsTheLinkAndItsLines, which sets the link's own host. Its value "a b" becomes a list
    // of two tokens.
    const pf_attribute* host = find(l, "HOST");
    ASSERT_NE(host, nullptr);
    EXPECT_STREQ(host->value.sequence->next->text, "b");
    EXPECT_EQ(find(l, "NOTE")->nature, 'A');
    const pf_attribute* closure = find(l, "CLOSURE");
    ASSERT_NE(closure, nullptr);
    ASSERT_EQ(closure->avtype, ATR_LINK);
    EXPECT_STREQ(closure->value.link->host, "h2");
    ASSERT_NE(closure->value.link->attributes, nullptr);  // read at nesting 1
    EXPECT_STREQ(closure->value.link->attributes->name, "SIZE");
    ASSERT_NE(l->filters, nullptr);  // a LINK FIELD FILTER joins the link's filters
    EXPECT_STREQ(l->filters->name, "grep");
    EXPECT_EQ(l->filters->type, FIL_DIRECTORY);
    pf_link_free(l);
}

TEST(in_link, NestingLevels) {
    // Inside a link at nesting 1, an ATTRIBUTE line without '>' belongs to the outer level.
    pf_link* l = nullptr;
    ASSERT_EQ(read_link("LINK L FILE n INTERNET-D h ASCII p 0\n"
                        "ATTRIBUTE OBJECT INTRINSIC CLOSURE LINK L FILE c INTERNET-D h2 ASCII p2 0\n"
                        "ATTRIBUTE OBJECT FIELD SIZE SEQUENCE 1\n",
                        &l),
              0);
    // SIZE has no '>', so the inner link has to stop in front of it and leave it for the outer
    // one. In AttributeValueTypes the same kind of line with one '>' goes to the inner link.
    EXPECT_EQ(find(l, "CLOSURE")->value.link->attributes, nullptr);
    EXPECT_NE(find(l, "SIZE"), nullptr);
    pf_link_free(l);

    std::string reply = "LINK L FILE n INTERNET-D h ASCII p 0\n";
    // The line for depth n carries n marks and so describes the link opened by the line before it.
    // Depths 0 to 98 give 99 links, each inside the last.
    for (int depth = 0; depth < 99; ++depth)
        reply += "ATTRIBUTE" + std::string(static_cast<size_t>(depth), '>') +
                 " OBJECT INTRINSIC CLOSURE LINK L FILE c INTERNET-D h ASCII p 0\n";
    ASSERT_EQ(read_link(reply, &l), 0);
    int depth = 0;
    // Each link but the innermost has a single attribute whose value is the next link, so
    // following the first attribute counts the levels.
    for (const pf_link* k = l; k->attributes; k = k->attributes->value.link) ++depth;
    EXPECT_EQ(depth, 99);
    pf_link_free(l);

    // Past 100 '>' the line is not an ATTRIBUTE line of this link at all.
    ASSERT_EQ(read_link("LINK L FILE n INTERNET-D h ASCII p 0\nATTRIBUTE" + std::string(101, '>') + " O F S x\n", &l), 0);
    // The read succeeds, and the line with 101 marks is neither attached to the link nor reported
    // as too deep.
    EXPECT_EQ(l->attributes, nullptr);
    pf_link_free(l);
}

TEST(in_link, Filters) {
    // The text is what follows the FILTER word. The line itself is passed separately as "LINE" and
    // serves here for the messages, which is why the expected details end with it.
    struct Row {
        const char* text;
        int code;
        const char* detail;
    } rows[] = {
        {"HIERARCHY CLIENT POST PREDEFINED 'my filter' ARGS a b", 0, ""},
        {"OBJECT SERVER PRE LINK L FILE f INTERNET-D h ASCII p 0 DEST-EXP 19700101000000Z ARGS z", 0, ""},
        {"UPDATE SERVER PRE", 101, "Filter description format error: LINE"},
        {"ODD SERVER PRE PREDEFINED x", 101, "Unknown filter type: LINE"},
        {"OBJECT SOMEWHERE PRE PREDEFINED x", 101, "Unknown filter execution location: LINE"},
        {"OBJECT SERVER DURING PREDEFINED x", 101, "Unknown filter pre-or-post specification: LINE"},
        {"OBJECT SERVER PRE OTHER x", 101, "Malformed filter spec, neither LINK nor PREDEFINED : LINE"},
        {"OBJECT SERVER PRE PREDEFINED 'open", 101, "Malformed filter spec: LINE"},
    };
    std::string long_name = "OBJECT SERVER PRE PREDEFINED " + std::string(1185, 'n');
    pf_input in;
    // Nothing follows the filter, so the result depends on the text argument alone.
    in_init_string("", &in);
    pf_filter* refused = nullptr;
    EXPECT_EQ(in_filte(&in, "LINE", long_name.c_str(), 0, &refused), 101);  // bounded, refused
    EXPECT_EQ(refused, nullptr);
    for (const Row& r : rows) {
        pf_filter* f = nullptr;
        EXPECT_EQ(in_filte(&in, "LINE", r.text, 0, &f), r.code) << r.text;
        if (r.code) {
            EXPECT_STREQ(pf_error_detail, r.detail) << r.text;
            EXPECT_EQ(f, nullptr);
        } else {
            ASSERT_NE(f, nullptr);
            // Both accepted rows carry ARGS, so the arguments must arrive in the LINK form, behind
            // its DEST-EXP, as well as in the PREDEFINED form.
            EXPECT_NE(f->args, nullptr) << r.text;
        }
        // Refused rows leave f null, so pf_filter_free has to accept null.
        pf_filter_free(f);
    }
}
