// Attributes onto links: each LINK FIELD attribute, wrong shapes, ID values, and the rest.
#include <gtest/gtest.h>

#include <string>

#include "archie/lib/pfs/pfs.h"
#include "PfsTestSupport.h"

namespace {
// Builds a field attribute whose value is the list of words in tokens. An empty text gives an
// empty sequence, which the wrong-shape rows rely on. The caller owns the result until vl_add_a
// accepts it.
pf_attribute* field(const char* name, const char* tokens, char precedence = 'L') {
    pf_attribute* a = pf_attribute_alloc();
    a->precedence = precedence;
    a->nature = 'F';
    a->name = stcopy(name, nullptr);
    a->avtype = ATR_SEQUENCE;
    a->value.sequence = qtokeniz(tokens);
    return a;
}
}  // namespace

// With LINK precedence, a known field name writes its single word into the link itself, and the
// attribute does not appear in the link's attribute list. After a result of 0 the attribute is no
// longer the caller's, so nothing here frees it.
TEST(vl_add_a, LinkFieldsSetTheLink) {
    struct Row {
        const char* name;
        const char* value;
        // A pointer to member lets one loop check a different string of the link in each row.
        char* pf_link::*field;
    } rows[] = {
        {"NAME-COMPONENT", "n", &pf_link::name}, {"TARGET", "DIRECTORY", &pf_link::target},
        {"HOST-TYPE", "ht", &pf_link::hosttype}, {"HOST", "h.example", &pf_link::host},
        {"HSONAME-TYPE", "st", &pf_link::hsonametype}, {"HSONAME", "/pub", &pf_link::hsoname},
    };
    for (const Row& r : rows) {
        pf_link* l = pf_link_alloc();
        EXPECT_EQ(vl_add_a(field(r.name, r.value), l), 0) << r.name;
        EXPECT_STREQ(l->*r.field, r.value) << r.name;
        EXPECT_EQ(l->attributes, nullptr) << r.name;
        pf_link_free(l);
    }
    pf_link* l = pf_link_alloc();
    EXPECT_EQ(vl_add_a(field("LINK-TYPE", "U"), l), 0);
    EXPECT_EQ(l->linktype, 'U');
    EXPECT_EQ(vl_add_a(field("VERSION", "7"), l), 0);
    EXPECT_EQ(l->version, 7);
    // The number goes into magic, and the ID is also kept in id_attributes.
    EXPECT_EQ(vl_add_a(field("ID", "REMOTE 12345"), l), 0);
    EXPECT_EQ(l->magic, 12345);
    EXPECT_NE(l->id_attributes, nullptr);
    EXPECT_EQ(vl_add_a(field("SIZE", "100"), l), 0);
    EXPECT_EQ(vl_add_a(field("HOST", "other", 'O'), l), 0);  // not LINK precedence: kept
    // The list holds just the two attributes that are not link fields, in the order they were
    // added.
    ASSERT_NE(l->attributes, nullptr);
    EXPECT_STREQ(l->attributes->name, "SIZE");
    EXPECT_STREQ(l->attributes->next->name, "HOST");
    pf_filter* f = pf_filter_alloc();
    pf_attribute* fa = pf_attribute_alloc();
    fa->precedence = 'L';
    fa->nature = 'F';
    fa->name = stcopy("FILTER", nullptr);
    fa->avtype = ATR_FILTER;
    fa->value.filter = f;
    EXPECT_EQ(vl_add_a(fa, l), 0);
    // The filter itself moves to the link, with no copy made, so the test does not free it
    // separately.
    EXPECT_EQ(l->filters, f);
    pf_link_free(l);
}

// A field takes exactly one word, so both "a b" and an empty value are refused. Bad ID values
// report 101, the other rows 255.
TEST(vl_add_a, WrongShapes) {
    struct Row {
        const char* name;
        const char* value;
        int code;
        const char* detail;
    } rows[] = {
        {"HOST", "a b", 255, "Illegal value for HOST attribute"},
        {"TARGET", "", 255, "Illegal value for TARGET attribute"},
        {"LINK-TYPE", "X", 255, "Illegal value for LINK-TYPE attribute"},
        {"ID", "LOCAL 5", 101, "Unknown ID type: LOCAL"},
        {"ID", "", 101, "zero-length ID types are not supported"},
    };
    for (const Row& r : rows) {
        pf_link* l = pf_link_alloc();
        pf_attribute* a = field(r.name, r.value);
        EXPECT_EQ(vl_add_a(a, l), r.code) << r.name << " " << r.value;
        EXPECT_STREQ(pf_error_detail, r.detail) << r.name;
        // After an error vl_add_a has not taken the attribute, so the caller must free it.
        pf_attribute_free(a);
        pf_link_free(l);
    }
}

TEST(vl_add_a, UnknownPrecedenceIsReportedAndKept) {
    // Must exist before the call, so that it is there to record the report.
    HookRecorder hooks;
    pf_link* l = pf_link_alloc();
    // The odd precedence causes a report but no failure: the attribute is kept with its 'Z'
    // unchanged.
    EXPECT_EQ(vl_add_a(field("SIZE", "1", 'Z'), l), 0);
    EXPECT_TRUE(hooks.saw("Unknown value for at->precedence"));
    ASSERT_NE(l->attributes, nullptr);
    EXPECT_EQ(l->attributes->precedence, 'Z');
    pf_link_free(l);
}

// The first attribute has taken effect, the second fails and the third is never applied, so the
// target keeps its default "FILE". There is no rollback of the host.
TEST(vl_add_a, ListStopsAtTheFirstError) {
    pf_link* l = pf_link_alloc();
    pf_attribute* list = nullptr;
    pf_list_append(list, field("HOST", "h"));
    pf_list_append(list, field("HOST", "a b"));
    pf_list_append(list, field("TARGET", "DIRECTORY"));
    long in_use = pf_attribute_stats().in_use;
    EXPECT_EQ(vl_add_atrs(list, l), 255);
    EXPECT_STREQ(l->host, "h");
    EXPECT_STREQ(l->target, "FILE");
    // All three records are released, even the failed and the unused one. Unlike with a single
    // vl_add_a, the caller must not free anything after an error.
    EXPECT_EQ(pf_attribute_stats().in_use, in_use - 3);
    pf_link_free(l);
}
