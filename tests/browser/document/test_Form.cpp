// The form builder and submission over the in-memory control windows: pages become
// elements and control records; control states and a pressed element become what a
// submission loads; reset puts the defaults back.
#include "browser/document/include/Form.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "browser/shell/ControlWindowFake.h"
#include "generic/shared/HTTP.h"
#include "tests/browser/document/DocumentTestSupport.h"

namespace {

const HWND kDocumentWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7770));

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// Names, texts and links are stored as an offset and a length into the document's pool. A length
// of 0 or less gives an empty string without touching the pool.
std::string Pool(const Document* d, int32_t offset, int32_t length) {
    return length > 0 ? std::string(d->pool + offset, static_cast<size_t>(length)) : std::string();
}

// What LoadURL saw, with the globals in force during it.
struct Load {
    // The strings are copies, because the globals they come from are null again once the
    // submission returns. A null global is recorded as "(none)", which keeps it apart from an
    // empty string.
    std::string address;
    int post;
    std::string referer, postType, postData;
    int postPending;
};
// The loadURL stub captures nothing, so it records its calls here; SetUp empties the list for each
// test.
std::vector<Load> gLoads;

class FormTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Installing the fake returns the provider that was in force, which TearDown puts back.
        previous_ = ControlWindow_SetProvider(ControlWindow_FakeProvider());
        ControlWindow_FakeReset();
        memset(&window_, 0, sizeof window_);
        window_.kind = BROWSER_DOCUMENT_WINDOW;
        window_.window = kDocumentWindow;
        gLoads.clear();
        gStubControl.loadURL = [](BrowserWindow*, const char* address, int, int post, int, int) {
            gLoads.push_back(Load{address, post, gReferer ? gReferer : "(none)", gPostType ? gPostType : "(none)",
                                  gPostData ? gPostData : "(none)", gPostPending});
            return 0;
        };
    }
    void TearDown() override {
        // The window lets go of the document before the base class tears down. The fake provider
        // stays installed until after that, because freeing a document destroys its control
        // windows through the provider.
        window_.currentDocument = nullptr;
        DocumentTest::TearDown();
        ControlWindow_FakeReset();
        ControlWindow_SetProvider(previous_);
    }

    // The page through the parser and the HTML object, as loaded at that address.
    Document* Page(const std::string& html, const char* address = "http://host/dir/page.html") {
        // Several tests load one page after another, so the previous document is freed first and
        // the window is then pointed at the new one.
        Free();
        ParsePage(html, address);
        Adopt();
        window_.currentDocument = document_;
        return document_;
    }

    // One line per control element: its element, then its window as made.
    std::string Controls() {
        std::string all;
        const Document* d = document_;
        for (int32_t i = 0; i < d->elementCount; i++) {
            const Element& e = d->elements[i];
            // Only elements with a control record are listed, but the number printed is the index
            // among all elements, so the list can start at 3 and have gaps.
            if (!e.control) continue;
            char head[96];
            snprintf(head, sizeof head, "%d %s form %d", i, Document_TypeName(e.type), e.control->formStart);
            all += head;
            all += " name=\"" + Pool(d, e.nameOffset, e.nameLength) + "\" text=\"" + Pool(d, e.textOffset, e.textLength) +
                   "\"";
            // Hidden fields, image buttons and refused controls have no window; their line ends
            // after the text.
            if (const FakeControl* c = ControlWindow_Fake(e.control->window)) {
                char window[160];
                snprintf(window, sizeof window, " | %s %08x %dx%d id %d user %d%s%s", c->className.c_str(), c->style,
                         c->width, c->height, c->id, c->userData, c->visible ? " shown" : "",
                         c->checked ? " checked" : "");
                all += window;
                if (c->limit) all += " limit " + std::to_string(c->limit);
                if (!c->text.empty()) all += " \"" + c->text + "\"";
                for (size_t n = 0; n < c->items.size(); n++) {
                    // A star marks each selected item. The current item is printed separately and
                    // only when it is not -1.
                    all += (c->selected[n] ? " [*" : " [") + c->items[n] + "]";
                }
                if (c->current >= 0) all += " current " + std::to_string(c->current);
            }
            all += "\n";
        }
        return all;
    }

    // Finds the nth control of that name, counting from 0, and returns the fake window itself, so
    // a test can change its text or check mark as a user would. Without a match, or if the match
    // has no window, the test is marked as failed and a shared static control is returned so that
    // the caller can go on.
    FakeControl& Named(const char* name, int nth = 0) {
        const Document* d = document_;
        for (int32_t i = 0; i < d->elementCount; i++) {
            const Element& e = d->elements[i];
            // The order of the conditions matters: nth is counted down only when the name has
            // matched.
            if (e.control && Pool(d, e.nameOffset, e.nameLength) == name && nth-- == 0) {
                if (FakeControl* c = ControlWindow_Fake(e.control->window)) return *c;
            }
        }
        ADD_FAILURE() << "no control " << name;
        static FakeControl none;
        return none;
    }
    // Returns the index of the nth element of the type, counting from 0, or -1 if there are not
    // that many.
    int32_t Nth(int type, int nth = 0) {
        for (int32_t i = 0; i < document_->elementCount; i++) {
            if (document_->elements[i].type == type && nth-- == 0) return i;
        }
        return -1;
    }
    // Puts the method, the address and, if there is one, the body into one line. A negative result
    // from Form_BuildSubmission means that the element belongs to no form. The point is the click
    // on an image button and stays null for other elements.
    std::string Submission(int32_t element, const POINT* point = nullptr) {
        FormSubmission s;
        if (Form_BuildSubmission(document_, element, point, &s) < 0) return "(no form)";
        return std::string(s.method == FORM_POST ? "POST " : "GET ") + s.address + (s.body.empty() ? "" : " " + s.body);
    }

    BrowserWindow window_;
    ControlWindows previous_;
};

TEST_F(FormTest, InputTypes) {
    // An unknown TYPE becomes a text field. A checkbox without VALUE gets the text "on", but a
    // radio button gets an empty one. The reset label goes only to the window and not into the
    // element's text.
    Page("<FORM ACTION=go><INPUT NAME=a VALUE=x><INPUT TYPE=PASSWORD NAME=p><INPUT TYPE=checkbox NAME=c CHECKED>"
         "<INPUT TYPE=radio NAME=r><INPUT TYPE=submit><INPUT TYPE=reset VALUE=Clear><INPUT TYPE=hidden NAME=h VALUE=v>"
         "<INPUT TYPE=bogus NAME=u><INPUT TYPE=Text NAME=t SIZE=\"30,4\" MAXLENGTH=5></FORM>");
    // Ids count up from 8192 over the controls that have a window, so the hidden field uses none:
    // 8197 is followed by 8198. The user value is the element index. Button widths are 7 per
    // character plus 10: "Submit" gives 6 * 7 + 10 = 52 and "Clear" gives 45.
    EXPECT_EQ(Controls(),
              Lines({"3 EDIT form 1 name=\"a\" text=\"x\" | EDIT 40800080 154x26 id 8192 user 3 \"x\"",
                     "4 PASSWORD form 1 name=\"p\" text=\"\" | EDIT 408000a0 154x26 id 8193 user 4",
                     "5 CHECKBOX form 1 name=\"c\" text=\"on\" | BUTTON 40000003 20x14 id 8194 user 5 checked",
                     "6 RADIO form 1 name=\"r\" text=\"\" | BUTTON 40000004 20x14 id 8195 user 6",
                     "7 SUBMIT form 1 name=\"\" text=\"Submit\" | BUTTON 40000000 52x23 id 8196 user 7 \"Submit\"",
                     "8 RESET form 1 name=\"\" text=\"\" | BUTTON 40000000 45x23 id 8197 user 8 \"Clear\"",
                     "9 HIDDEN form 1 name=\"h\" text=\"v\"",
                     "10 EDIT form 1 name=\"u\" text=\"\" | EDIT 40800080 154x26 id 8198 user 10",
                     "11 EDIT form 1 name=\"t\" text=\"\" | EDIT 40801084 224x74 id 8199 user 11 limit 5"}));
    // A row count of 4 in SIZE="30,4" makes the field multi-line; a field without SIZE stays
    // single-line.
    EXPECT_EQ(document_->elements[11].control->multiLine, 1);
    EXPECT_EQ(document_->elements[3].control->multiLine, 0);
}

TEST_F(FormTest, EditSizes) {
    // The width is (columns + 2) * 7 and the height is rows * 16 + 10, so "30,4" gives 224 by 74.
    // A zero, negative or non-numeric column count falls back to 20 columns, and a MAXLENGTH of
    // that kind sets no limit. Both dimensions stop at 32767, and a MAXLENGTH too large for an int
    // becomes 2147483647.
    const struct {
        const char* size;
        const char* maxlength;
        int width, height, limit;
    } rows[] = {{"30", nullptr, 32 * 7, 26, 0},       {"30,4", "0", 32 * 7, 74, 0},  {"0", "-2", 22 * 7, 26, 0},
                {"-3", "abc", 22 * 7, 26, 0},         {"abc", "7", 22 * 7, 26, 7},   {"99999999", nullptr, 32767, 26, 0},
                {"2147483647", "99999999999", 32767, 26, 2147483647},
                {"3,2147483647", nullptr, 5 * 7, 32767, 0}};
    for (const auto& row : rows) {
        std::string page = std::string("<INPUT NAME=e SIZE=\"") + row.size + "\"";
        if (row.maxlength) page += std::string(" MAXLENGTH=\"") + row.maxlength + "\"";
        Page(page + ">");
        FakeControl& c = Named("e");
        EXPECT_EQ(c.width, row.width) << row.size;
        EXPECT_EQ(c.height, row.height) << row.size;
        EXPECT_EQ(c.limit, row.limit) << row.size;
    }
}

TEST_F(FormTest, Selects) {
    // Covers the list that takes several choices, the list with a fixed SIZE, the drop-down and an
    // empty drop-down. Trailing blanks and line ends are cut from an option's text, so "one  "
    // becomes "one".
    Page("<FORM><SELECT NAME=m MULTIPLE><OPTION>a<OPTION SELECTED>b</SELECT>"
         "<SELECT NAME=l SIZE=3><OPTION VALUE=1>one  <OPTION>two</SELECT>"
         "<SELECT NAME=c><OPTION>x<OPTION SELECTED VALUE=v>a rather long text \n<OPTION>y</SELECT>"
         "<SELECT NAME=e></SELECT></FORM>");
    // Widths are (longest text + 2) * 7 but at least 84: the 18 characters of "a rather long text"
    // give 140. The height is SIZE * 16 for the fixed list, 3 * 16 = 48, and otherwise (options +
    // 2) * 16, so three options give 80. A SELECT without options is 0 by 0.
    EXPECT_EQ(Controls(),
              Lines({"3 MULTILIST form 1 name=\"m\" text=\"\" | LISTBOX 40a00800 84x64 id 8192 user 3 [a] [*b]",
                     "4 LIST form 1 name=\"l\" text=\"one\" | LISTBOX 40a00000 84x48 id 8193 user 4 [*one] [two] current 0",
                     "5 COMBO form 1 name=\"c\" text=\"a rather long text\" | COMBOBOX 40200003 140x80 id 8194 user 5 [x] "
                     "[*a rather long text] [y] current 1",
                     "6 COMBO form 1 name=\"e\" text=\"\" | COMBOBOX 40200003 0x0 id 8195 user 6"}));
    // The table keeps the SELECTED flags: the first was marked for the list of none.
    HashData data = 0;
    // Options are stored under their VALUE, so the key is "1" and not the text "one".
    EXPECT_GE(Hash_Find(document_->elements[Nth(ELE_LIST)].control->options, "1", nullptr, &data), 0);
    EXPECT_EQ(data, 1);
}

TEST_F(FormTest, OptionTexts) {
    std::string longText(600, 'q');
    std::string many = "<SELECT NAME=big>";
    for (int i = 0; i < 20; i++) many += "<OPTION>o" + std::to_string(i);
    // The first SELECT has an overlong text and two options that share VALUE=d; the second has
    // more options than its height may show.
    Page("<SELECT NAME=s><OPTION>" + longText + "<OPTION VALUE=d>one<OPTION VALUE=d SELECTED>two</SELECT>" + many +
         "</SELECT>");
    FakeControl& s = Named("s");
    ASSERT_EQ(s.items.size(), 3u);
    // An option's text is cut to 512 characters, and the width follows the cut text.
    EXPECT_EQ(s.items[0], std::string(512, 'q'));
    EXPECT_EQ(s.width, 514 * 7);
    EXPECT_EQ(s.current, 2);
    const FormControl* control = document_->elements[Nth(ELE_COMBO)].control;
    ASSERT_EQ(control->positionCount, 3);
    // The two options with VALUE=d share one entry in the table, so three positions refer to two
    // items. The selected flag therefore has to be kept per position; otherwise "one" would be
    // selected together with "two".
    EXPECT_EQ(Hash_Count(control->options), 2);
    EXPECT_EQ(control->positions[1].item, control->positions[2].item);
    EXPECT_EQ(control->positions[1].selected, 0);
    EXPECT_EQ(control->positions[2].selected, 1);
    FakeControl& big = Named("big");
    // The height grows with the options only up to 16 of them, so 20 options still give 18 lines.
    // The short texts get the least width, 84.
    EXPECT_EQ(big.height, (16 + 2) * 16);
    EXPECT_EQ(big.width, 12 * 7);
}

TEST_F(FormTest, NestingAndStrayEnds) {
    // End tags without a start must do nothing, so "keep" survives. A new SELECT or TEXTAREA
    // closes the one still open, which leaves each control with only its own content.
    Page("<P>keep</TEXTAREA></SELECT><SELECT NAME=a><OPTION>1<SELECT NAME=b><OPTION>2<TEXTAREA NAME=t>x"
         "<TEXTAREA NAME=u ROWS=0 COLS=abc>a\nb\r\nc\rd</TEXTAREA><TEXTAREA NAME=e></TEXTAREA><OPTION>out");
    std::string dump = Dump();
    EXPECT_NE(dump.find("\"keep\""), std::string::npos) << dump;
    EXPECT_EQ(Named("a").items, (std::vector<std::string>{"1"}));
    EXPECT_EQ(Named("b").items, (std::vector<std::string>{"2"}));
    EXPECT_EQ(Named("t").text, "x");
    FakeControl& u = Named("u");
    // A lone line feed, a lone carriage return and the pair of both each become one CR LF.
    EXPECT_EQ(u.text, "a\r\nb\r\nc\r\nd");
    // ROWS=0 and COLS=abc are not usable and give the defaults of 4 rows and 40 columns.
    EXPECT_EQ(u.width, 40 * 7);
    EXPECT_EQ(u.height, 4 * 16 + 26);
    EXPECT_EQ(u.style, 0x40b010c4u);
    EXPECT_EQ(Named("e").text, "");
    EXPECT_EQ(document_->elements[Nth(ELE_TEXTAREA, 2)].textLength, 0);
    // An OPTION outside a SELECT is only its text.
    EXPECT_NE(dump.find("TEXT s0 f0 - v0 a0 \"out\""), std::string::npos) << dump;
}

TEST_F(FormTest, ImageButtonAndIsIndex) {
    Page("<FORM><INPUT TYPE=image NAME=n SRC=i.gif ALIGN=middle></FORM><ISINDEX>");
    int32_t image = Nth(ELE_FORMIMAGE);
    ASSERT_GE(image, 0);
    const Element& e = document_->elements[image];
    // An image button has a control record but no window. It is drawn as an image and takes its
    // click as a link with a position, hence both flags and the link text "Submit form".
    EXPECT_EQ(e.flags, static_cast<uint32_t>(ELEFLAG_LINK | ELEFLAG_ISMAP));
    EXPECT_EQ(Pool(document_, e.hrefOffset, e.hrefLength), "Submit form");
    EXPECT_EQ(e.verticalAlignment, VALIGN_MIDDLE);
    EXPECT_EQ(e.control->window, nullptr);
    std::string dump = Dump();
    size_t rule = dump.find(" HR ");
    ASSERT_NE(rule, std::string::npos) << dump;
    // Goes back to the start of the line with the first rule, so the tail holds what ISINDEX built
    // and not the form before it.
    std::string tail = dump.substr(dump.rfind('\n', rule) + 1);
    // The text has two blanks; the folding style shows one.
    EXPECT_NE(tail.find("TEXT s0 f0 - v0 a0 \"This is a searchable index. Enter keyword(s): \"\n"), std::string::npos)
        << tail;
    int32_t field = Nth(ELE_EDIT);
    EXPECT_EQ(Pool(document_, document_->elements[field].nameOffset, document_->elements[field].nameLength), "isindex");
    // ISINDEX makes a form of its own, the second on this page: a rule, the prompt, the field, the
    // end of the form and a closing rule. The checks below follow the next links, not the array
    // order.
    EXPECT_EQ(document_->elements[field].control->formStart, Nth(ELE_BEGINFORM, 1));
    EXPECT_EQ(document_->elements[document_->elements[field].next].type, ELE_ENDFORM);
    EXPECT_EQ(document_->elements[document_->elements[document_->elements[field].next].next].type, ELE_HR);
}

TEST_F(FormTest, ControlsShownFreedAndRefused) {
    Page("<INPUT NAME=a><SELECT NAME=s><OPTION>1</SELECT><TEXTAREA NAME=t>x</TEXTAREA>");
    // Controls are made hidden and stay so until Form_ShowControls is called.
    for (const FakeControl& c : ControlWindow_FakeControls()) EXPECT_EQ(c.visible, 0) << c.className;
    Form_ShowControls(document_, 1);
    for (const FakeControl& c : ControlWindow_FakeControls()) EXPECT_EQ(c.visible, 1) << c.className;
    // The fake keeps the records of destroyed windows, which is why they can still be read after
    // the document is gone.
    Free();
    for (const FakeControl& c : ControlWindow_FakeControls()) EXPECT_EQ(c.destroyed, 1) << c.className;
    // A window that cannot be made leaves its control out of submission.
    ControlWindow_FakeReset();
    // Refuses one window, so "a" gets none while "b" is made as usual. The refused control uses up
    // no id: "b" has the first one.
    ControlWindow_FakeRefuse(1);
    Page("<FORM ACTION=go><INPUT NAME=a VALUE=1><INPUT NAME=b VALUE=2></FORM>");
    EXPECT_EQ(document_->elements[Nth(ELE_EDIT)].control->window, nullptr);
    EXPECT_EQ(Submission(Nth(ELE_EDIT, 1)), "GET http://host/dir/go?b=2");
    EXPECT_EQ(Named("b").id, DOCUMENT_FIRST_CONTROL_ID);
}

TEST_F(FormTest, Submissions) {
    const char* form =
        "<FORM ACTION=\"act\"><INPUT NAME=t VALUE=\"a b\"><INPUT NAME=empty><INPUT TYPE=checkbox NAME=c>"
        "<INPUT TYPE=checkbox NAME=d CHECKED><INPUT TYPE=radio NAME=r VALUE=1><INPUT TYPE=radio NAME=r CHECKED>"
        "<SELECT NAME=s><OPTION>first<OPTION>second</SELECT>"
        "<SELECT NAME=m MULTIPLE><OPTION VALUE=x>1<OPTION VALUE=x>2<OPTION>3</SELECT>"
        "<SELECT NAME=l SIZE=2><OPTION>p<OPTION SELECTED>q</SELECT>"
        "<INPUT TYPE=hidden NAME=h VALUE=\"\xe9&=\"><INPUT TYPE=hidden NAME=hn><INPUT VALUE=anon>"
        "<TEXTAREA NAME=ta>l1\nl2</TEXTAREA>"
        "<INPUT TYPE=submit NAME=go VALUE=Go><INPUT TYPE=submit NAME=stop VALUE=Stop><INPUT TYPE=submit VALUE=x>"
        "<INPUT TYPE=image NAME=img SRC=i.gif><INPUT TYPE=image SRC=j.gif></FORM>";
    Page(form);
    // Blanks become plus signs and other special bytes percent codes. Empty and unnamed fields are
    // still sent, while the unchecked "c" is left out. The checked radio button has no VALUE and
    // sends "r=". "s" and "m" mark no option as SELECTED, so their first option is the default.
    const std::string pairs =
        "t=a+b&empty=&d=on&r=&s=first&m=x&l=q&h=%e9%26%3d&hn=&=anon&ta=l1%0d%0al2";
    // Starting from a text field adds no button's pair. A pressed submit button adds its own, but
    // only if it has a name.
    EXPECT_EQ(Submission(Nth(ELE_EDIT)), "GET http://host/dir/act?" + pairs);
    EXPECT_EQ(Submission(Nth(ELE_SUBMIT, 1)), "GET http://host/dir/act?" + pairs + "&stop=Stop");
    EXPECT_EQ(Submission(Nth(ELE_SUBMIT, 2)), "GET http://host/dir/act?" + pairs);
    int32_t image = Nth(ELE_FORMIMAGE);
    document_->elements[image].left = 100;
    document_->elements[image].top = 50;
    // The position sent is the click less the image's corner and less 2 more on each axis: 112 -
    // 100 - 2 = 10 and 57 - 50 - 2 = 5. An image without a name sends plain x and y; the one at
    // 110 gives x = 0.
    POINT click = {112, 57};
    EXPECT_EQ(Submission(image, &click), "GET http://host/dir/act?" + pairs + "&img.x=10&img.y=5");
    document_->elements[Nth(ELE_FORMIMAGE, 1)].left = 110;
    document_->elements[Nth(ELE_FORMIMAGE, 1)].top = 50;
    EXPECT_EQ(Submission(Nth(ELE_FORMIMAGE, 1), &click), "GET http://host/dir/act?" + pairs + "&x=0&y=5");
    // The user's changes.
    Named("t").text = "";
    Named("c").checked = 1;
    Named("r", 0).checked = 1;
    Named("r", 1).checked = 0;
    Named("s").current = 1;
    // Each selected item sends its own pair, here "m=x" and "m=3". A list with nothing selected,
    // as "l" below, sends none at all.
    Named("m").selected = {0, 1, 1};
    Named("l").selected = {0, 0};
    EXPECT_EQ(Submission(Nth(ELE_EDIT)),
              "GET http://host/dir/act?t=&empty=&c=on&d=on&r=1&s=second&m=x&m=3&h=%e9%26%3d&hn=&=anon&"
              "ta=l1%0d%0al2");
    // Reset puts back every default and leaves hidden fields alone.
    Form_Reset(&window_, Nth(ELE_RESET) >= 0 ? Nth(ELE_RESET) : Nth(ELE_EDIT));
    EXPECT_EQ(Submission(Nth(ELE_EDIT)), "GET http://host/dir/act?" + pairs);
    EXPECT_EQ(Named("m").selected, (std::vector<int>{1, 0, 0}));
}

TEST_F(FormTest, FormsAndActions) {
    // Without ACTION the page's own address is used. A GET drops the fragment before the pairs are
    // added, while a POST leaves the address alone and sends the pairs as the body. A new FORM
    // ends the one still open, so "a" goes to "one" and "pw" to "two". The name of the method may
    // be in either case.
    const struct {
        const char* page;
        int type, nth;
        const char* expected;
    } rows[] = {
        {"<FORM><INPUT NAME=a VALUE=1></FORM>", ELE_EDIT, 0, "GET http://host/dir/page.html?a=1"},
        {"<FORM ACTION=\"p?q#f\"><INPUT NAME=x VALUE=1></FORM>", ELE_EDIT, 0, "GET http://host/dir/p?q?x=1"},
        {"<FORM ACTION=\"p#f\" METHOD=POST><INPUT NAME=x VALUE=1></FORM>", ELE_EDIT, 0,
         "POST http://host/dir/p#f x=1"},
        {"<A HREF=x>link</A><INPUT NAME=out VALUE=1>", ELE_EDIT, 0, "(no form)"},
        {"<FORM><INPUT NAME=in VALUE=1></FORM><INPUT NAME=after VALUE=2>", ELE_EDIT, 1, "(no form)"},
        {"<FORM ACTION=one><INPUT NAME=a VALUE=1><FORM ACTION=two><INPUT TYPE=password NAME=pw VALUE=s></FORM>",
         ELE_EDIT, 0, "GET http://host/dir/one?a=1"},
        {"<FORM ACTION=one><INPUT NAME=a VALUE=1><FORM ACTION=two><INPUT TYPE=password NAME=pw VALUE=s></FORM>",
         ELE_PASSWORD, 0, "GET http://host/dir/two?pw=s"},
        {"<FORM ACTION=a method=Post><INPUT NAME=n VALUE=\"x y\"></FORM><FORM><INPUT NAME=z></FORM>", ELE_EDIT, 0,
         "POST http://host/dir/a n=x+y"},
    };
    for (const auto& row : rows) {
        Page(row.page);
        EXPECT_EQ(Submission(Nth(row.type, row.nth)), row.expected) << row.page;
    }
    Form_Reset(&window_, Nth(ELE_EDIT));   // outside any form: nothing to do
}

TEST_F(FormTest, SubmitLoadsWithTheGlobals) {
    Page("<FORM ACTION=go METHOD=post><INPUT NAME=a VALUE=1></FORM><FORM ACTION=\"g?old#f\"><INPUT NAME=b VALUE=2>"
         "</FORM><ISINDEX ACTION=\"s?x=1#y\">",
         "http://host/dir/page.html?q");
    // The three submissions are a POST, a GET and an ISINDEX query, so the later two also show
    // that nothing of the POST is carried over.
    Form_Submit(&window_, Nth(ELE_EDIT, 0), nullptr);
    Form_Submit(&window_, Nth(ELE_EDIT, 1), nullptr);
    Named("isindex").text = "two  words";
    Form_SubmitIsIndex(&window_, Nth(ELE_EDIT, 2));
    ASSERT_EQ(gLoads.size(), 3u);
    // The referer is the full address of the page, its query included.
    const char* referer = "http://host/dir/page.html?q";
    EXPECT_EQ(gLoads[0].address, "http://host/dir/go");
    EXPECT_EQ(gLoads[0].post, 1);
    EXPECT_EQ(gLoads[0].postPending, 1);
    EXPECT_EQ(gLoads[0].postType, "application/x-www-form-urlencoded");
    EXPECT_EQ(gLoads[0].postData, "a=1");
    EXPECT_EQ(gLoads[0].referer, referer);
    EXPECT_EQ(gLoads[1].address, "http://host/dir/g?old?b=2");
    EXPECT_EQ(gLoads[1].post, 0);
    EXPECT_EQ(gLoads[1].postPending, 0);
    EXPECT_EQ(gLoads[1].postData, "(none)");
    EXPECT_EQ(gLoads[1].referer, referer);
    // ISINDEX replaces the query and the fragment of its ACTION with the typed words, and each
    // blank becomes its own plus sign.
    EXPECT_EQ(gLoads[2].address, "http://host/dir/s?two++words");
    // The globals are set only for the duration of the load. Left set, they would go along with
    // the next one.
    EXPECT_EQ(gReferer, nullptr);
    EXPECT_EQ(gPostPending, 0);
    EXPECT_EQ(gPostData, nullptr);
    EXPECT_EQ(gPostType, nullptr);
}

TEST_F(FormTest, BadInputSurvives) {
    // Builds one unclosed form with 10000 options, 1000 SELECTs that are never closed, names and
    // values of 100000 characters, and a TEXTAREA still open when the page ends.
    std::string page = "<FORM><SELECT NAME=s>";
    for (int i = 0; i < 10000; i++) page += "<OPTION>" + std::to_string(i);
    page += "</SELECT>";
    for (int i = 0; i < 1000; i++) page += "<SELECT NAME=m><OPTION>a";
    std::string huge(100000, 'v');
    page += "<SELECT NAME=h><OPTION VALUE=\"" + huge + "\">" + huge + "</SELECT><INPUT NAME=\"" + huge + "\" VALUE=\"" +
            huge + "\"><TEXTAREA NAME=never>open";
    Page(page);
    EXPECT_EQ(Named("s").items.size(), 10000u);
    // The last of the 1000 unclosed lists still has just its own option.
    EXPECT_EQ(Named("m", 999).items.size(), 1u);
    EXPECT_EQ(Named("h").items[0].size(), 512u);
    EXPECT_EQ(Named("never").text, "open");
    FormSubmission s;
    EXPECT_EQ(Form_BuildSubmission(document_, Nth(ELE_EDIT), nullptr, &s), 0);
    // This looks for a part of the address, so it proves that at least 512 characters of the
    // option's value were sent.
    EXPECT_NE(s.address.find("&h=" + std::string(512, 'v')), std::string::npos);
}

}  // namespace
