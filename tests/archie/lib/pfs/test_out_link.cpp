// The writers: goldens for links, filters and attributes, and writing then reading a link.
#include <gtest/gtest.h>

#include <string>

#include "archie/lib/pfs/pf_io.h"
#include "PfsTestSupport.h"

// Builds links, filters and attributes by hand, writes them through a pf_output and compares the
// text exactly. OutputCapture adds what is written to cap.text, so the text is cleared between
// goldens. out_link and out_filt leave out the leading keyword, while out_atr writes its own with
// the nesting marks. WriteThenRead passes the text back through in_line and in_link, and the last
// case checks how a missing target or link is reported.
TEST(out_link, Goldens) {
    OutputCapture cap;
    pf_link* l = pf_link_alloc();
    l->name = stcopy("my file", nullptr);
    l->hsoname = stcopy("/pub/x", nullptr);
    // The number does not fit in 16 bits, so the golden also shows that the version is written in
    // full.
    l->version = 70000;
    out_link(&cap.out, l, 0, nullptr);
    EXPECT_EQ(cap.text, " L FILE my' file' INTERNET-D '' ASCII '/pub/x' 70000\n");  // null host: two quotes

    cap.text.clear();
    l->linktype = 'N';
    stcopy_free(l->target);
    // A null target is written as an empty field, which leaves two blanks in a row behind the link
    // type.
    l->target = nullptr;
    l->magic = 9;
    // One second after the start of 1970 becomes 19700101000001Z. The first golden has no DEST-EXP
    // because the field was not set there.
    l->dest_exp = 1;
    pf_token* args = qtokeniz("a 'b c'");
    out_link(&cap.out, l, 0, args);
    EXPECT_EQ(cap.text, " L  my' file' INTERNET-D '' ASCII '/pub/x' 70000 DEST-EXP 19700101000001Z ARGS a b' c'\nID REMOTE 9\n");
    pf_token_list_free(args);
    pf_link_free(l);

    cap.text.clear();
    pf_filter* f = pf_filter_alloc();
    f->type = FIL_HIERARCHY;
    f->execution_location = FIL_CLIENT;
    f->pre_or_post = FIL_POST;
    f->name = stcopy("grep", nullptr);
    f->args = qtokeniz("x");
    out_filt(&cap.out, f, 0);
    EXPECT_EQ(cap.text, " HIERARCHY CLIENT POST PREDEFINED grep ARGS x\n");
    pf_filter_free(f);

    cap.text.clear();
    pf_attribute* a = pf_attribute_alloc();
    a->precedence = 'L';
    a->nature = 'F';
    a->name = stcopy("HOST", nullptr);
    a->avtype = ATR_SEQUENCE;
    a->value.sequence = qtokeniz("h.example");
    out_atr(&cap.out, a, 2);
    EXPECT_EQ(cap.text, "ATTRIBUTE>> LINK FIELD HOST SEQUENCE h.example\n");
    cap.text.clear();
    a->nature = 'I';
    // For a precedence it does not know, the writer puts in a placeholder word and still writes a
    // whole line.
    a->precedence = 'Z';
    out_atr(&cap.out, a, 0);
    EXPECT_EQ(cap.text,
              "ATTRIBUTE UNKNOWN-APPLIES-TO-VALUE-PLEASE-COMPLAIN-TO-THE-MAINTAINER INTRINSIC HOST SEQUENCE h.example\n");
    pf_attribute_free(a);
}

TEST(out_link, WriteThenRead) {
    pf_link* l = pf_link_alloc();
    // The name holds a blank, quotes and a slash, so it survives only if the writer's quoting and
    // the reader's unquoting agree.
    l->name = stcopy("odd 'name'/x", nullptr);
    l->host = stcopy("h(1526)", nullptr);
    l->hsoname = stcopy("ARCHIE/MATCH(1,2)/x", nullptr);
    l->magic = 77;
    pf_attribute* size = pf_attribute_alloc();
    size->nature = 'F';
    size->name = stcopy("SIZE", nullptr);
    size->avtype = ATR_SEQUENCE;
    size->value.sequence = qtokeniz("'12 34'");
    pf_list_append(l->attributes, size);
    std::string text;
    {
        OutputCapture cap;
        // Writing and reading both use nesting 1. Read at 0, the ATTRIBUTE> line would be refused
        // as nested too deep.
        out_link(&cap.out, l, 1, nullptr);
        text = "LINK" + cap.text;
    }
    pf_input in;
    in_init_string(text.c_str(), &in);
    const char* line = nullptr;
    const char* rest = nullptr;
    ASSERT_EQ(in_line(&in, &line, &rest), 0);
    pf_link* back = nullptr;
    ASSERT_EQ(in_link(&in, line, rest, 1, &back, nullptr), 0) << pf_error_detail << "\n" << text;
    EXPECT_STREQ(back->name, l->name);
    EXPECT_STREQ(back->host, l->host);
    EXPECT_STREQ(back->hsoname, l->hsoname);
    EXPECT_EQ(back->magic, 77);
    ASSERT_NE(back->attributes, nullptr);
    EXPECT_STREQ(back->attributes->value.sequence->text, "12 34");
    // Nothing may be left over: the reader has to take each line the writer produced.
    EXPECT_TRUE(in_eof(&in));
    pf_link_free(back);
    pf_link_free(l);
}

TEST(out_link, TheDefaultOutputChecksItsTarget) {
    HookRecorder hooks;
    // With neither a request nor another target to write to, the call reports the assertion
    // through the hook and returns.
    pf_output none = {nullptr, nullptr};
    out_tokens(&none, nullptr);
    EXPECT_TRUE(hooks.saw("assertion violated: ! out->req && out->request"));
    out_link(&none, nullptr, 0, nullptr);
    EXPECT_TRUE(hooks.saw("assertion violated: link"));
}
