// Request texts: the CSO query for every subset of fields, in their fixed order; the
// search selector; the telnet information box; the bytes for a selector.
#include <gtest/gtest.h>

#include "gopher/GopherItem.h"
#include "gopher/RequestTexts.h"
#include "GopherCoreTest.h"

// Checks the texts sent to a server or shown to the user, then how an item is copied and compared.
// The query test builds its own expected text for each of the 16 subsets, with bit i of the mask
// standing for keyword i. Mask 5 therefore expects name and email, and mask 0 just "query " and
// the quit line. The other tests compare fixed inputs with exact bytes, TABs and line ends
// included.
TEST(RequestTexts, CsoQueryNamesTheFilledFieldsInOrder)
{
    const char* keyword[] = {"name=\"N a\" ", "address=\"A:1\" ", "email=\"e@x\" ", "phone=\"5\" "};
    for (int mask = 0; mask < 16; mask++) {
        GopherCsoFields f;
        // Filled in the dialog's order, which differs from the query's.
        if (mask & 1) f.name = "N a";
        if (mask & 4) f.email = "e@x";
        if (mask & 2) f.address = "A:1";
        if (mask & 8) f.phone = "5";
        std::string expected = "query ";
        for (int i = 0; i < 4; i++)
            if (mask & (1 << i))
                expected += keyword[i];
        expected += "\nquit\n";
        EXPECT_EQ(expected, S(CsoQueryText(f))) << "fields " << mask;
    }
    GopherCsoFields quoted;
    quoted.name = "say \"hi\"";
    EXPECT_EQ("query name=\"say \"hi\"\" \nquit\n", S(CsoQueryText(quoted)));
}

TEST(RequestTexts, SearchSelectorKeepsOneSetOfWords)
{
    // The old selector is cut at its first TAB before the new words are added, so "/s\ta\tb" with
    // "c" gives "/s\tc" and repeated searches do not pile up words.
    struct Row {
        const char* selector;
        const char* words;
        const char* expected;
    } rows[] = {
        {"/search", "cats dogs", "/search\tcats dogs"},
        {"", "w", "\tw"},
        {"/search\told words", "new", "/search\tnew"},
        {"/s\ta\tb", "c", "/s\tc"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.expected, S(SearchSelector(r.selector, r.words))) << r.selector;
}

TEST(RequestTexts, ConnectionInformation)
{
    CGopherItem item;
    item.SetType('8');
    item.SetHost("bbs.example.org");
    item.SetPort(2323);
    item.SetSelector("login as guest");
    EXPECT_EQ("Telnet Connection Information", S(ConnectionInfoCaption('8')));
    EXPECT_EQ("TN3270 Connection Information", S(ConnectionInfoCaption('T')));
    // The description is the item's selector, not its display text, which is left unset here.
    EXPECT_EQ("Host:\t\tbbs.example.org\r\nPort:\t\t2323\r\nDescription:\tlogin as guest", S(ConnectionInfoText(item)));
}

TEST(RequestTexts, RequestBytes)
{
    EXPECT_EQ("sel\r\n", S(GopherRequestBytes("sel")));
    // An empty selector still sends its line end; the request is then just CR LF.
    EXPECT_EQ("\r\n", S(GopherRequestBytes("")));
    EXPECT_EQ("/s\twords\r\n", S(GopherRequestBytes("/s\twords")));
}

TEST(GopherItem, CopyAndEquality)
{
    CGopherItem a;
    a.SetType('1');
    a.SetDisplay("Menu");
    a.SetSelector("/m");
    a.SetHost("h");
    a.SetPort(70);
    a.SetFileName("C:\\x");
    a.SetActivate(1);
    CGopherItem b(a);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_EQ("C:\\x", S(b.GetFileName()));
    EXPECT_EQ(1, b.GetActivate());
    // The copy carried both fields over; changing them now shows that equality leaves them out.
    b.SetFileName("");
    b.SetActivate(0);
    EXPECT_TRUE(a.IsEqual(b)) << "file name and activate are not compared";
    // Each entry alters one compared field. Three of them change only the case of a letter, so
    // text is compared exactly, the host included.
    struct Change {
        const char* what;
        void (*apply)(CGopherItem&);
    } changes[] = {
        {"type", [](CGopherItem& i) { i.SetType('7'); }},
        {"display", [](CGopherItem& i) { i.SetDisplay("menu"); }},
        {"selector", [](CGopherItem& i) { i.SetSelector("/M"); }},
        {"host", [](CGopherItem& i) { i.SetHost("H"); }},
        {"port", [](CGopherItem& i) { i.SetPort(71); }},
    };
    for (const Change& c : changes) {
        // A fresh copy each time keeps an earlier change from hiding a field that is not compared.
        CGopherItem other(a);
        c.apply(other);
        EXPECT_FALSE(a.IsEqual(other)) << c.what;
    }
    // Creation by runtime class returns a heap object that the caller must delete; CObject's
    // virtual destructor makes that work through the base pointer.
    CObject* made = RUNTIME_CLASS(CGopherItem)->CreateObject();
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CGopherItem)));
    delete made;
}
