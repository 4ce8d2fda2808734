// The HTML DTD: element order and numbers, content kinds, the attribute indexes the
// structured streams use, and the entities against a table written from Python's
// html.entities.
#include "browser/document/include/SGML.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

TEST(HTMLDTD, ElementNamesAreSortedAndNumbered) {
    // A fatal check, because the rows below index the table up to 66.
    ASSERT_EQ(gHtmlDtd.elementCount, 67);
    // Strictly rising order, ignoring case, is what the binary search in SGML_findElement depends
    // on; it also rules out duplicates. A new element therefore goes in at its sorted place and
    // shifts the numbers after it.
    for (int i = 1; i < gHtmlDtd.elementCount; i++)
        EXPECT_LT(strcasecmp(gHtmlDtd.elements[i - 1].name, gHtmlDtd.elements[i].name), 0) << i;
    // The literal numbers fix positions in the table; the rows with HTML_ constants show that
    // those follow the same order.
    const struct {
        const char* name;
        int number;
    } rows[] = {{"A", 0}, {"IMG", 32}, {"INPUT", 33}, {"LI", 37}, {"NEXTID", 43}, {"P", 46}, {"TITLE", 60},
                {"XMP", 66}, {"B", HTML_B}, {"UL", HTML_UL}, {"H7", HTML_H7}, {"TEXTAREA", HTML_TEXTAREA}};
    for (const auto& row : rows) {
        EXPECT_EQ(SGML_findElement(&gHtmlDtd, row.name), row.number) << row.name;
        EXPECT_STREQ(gHtmlDtd.elements[row.number].name, row.name);
    }
    EXPECT_EQ(SGML_findElement(&gHtmlDtd, "textArea"), HTML_TEXTAREA);
    // Names not in the table, the empty one included, give -1 rather than a neighbour.
    EXPECT_EQ(SGML_findElement(&gHtmlDtd, "FONT"), -1);
    EXPECT_EQ(SGML_findElement(&gHtmlDtd, ""), -1);
    // Every name is found by the binary search.
    for (int i = 0; i < gHtmlDtd.elementCount; i++)
        EXPECT_EQ(SGML_findElement(&gHtmlDtd, gHtmlDtd.elements[i].name), i);
}

TEST(HTMLDTD, ContentKinds) {
    const std::set<std::string> empty = {"AREA", "BR", "DD", "DT", "HR", "IMG", "INPUT", "ISINDEX", "LI",
                                         "LINK", "NEXTID", "OPTION", "P", "TAB"};
    const std::set<std::string> literal = {"LISTING", "PLAINTEXT", "XMP"};
    const std::set<std::string> unnested = {"B", "EM", "I", "S", "STRIKE", "STRONG", "TT", "U"};
    for (int i = 0; i < gHtmlDtd.elementCount; i++) {
        const DtdElement& e = gHtmlDtd.elements[i];
        // The first set holding the name decides, and a name in none of them must be
        // CONTENT_MIXED: BR comes out empty, XMP literal, B unnested, H2 mixed. An element added
        // to the table with another kind has to be added to its set as well.
        ContentKind want = empty.count(e.name)      ? CONTENT_EMPTY
                           : literal.count(e.name)  ? CONTENT_LITERAL
                           : unnested.count(e.name) ? CONTENT_UNNESTED
                                                    : CONTENT_MIXED;
        EXPECT_EQ(e.content, want) << e.name;
    }
}

TEST(HTMLDTD, AttributeIndexes) {
    // Each row ties an index constant to the name at that place and to the element's attribute
    // count. TH is checked with the TD constants, so the two must agree on ROWSPAN and on the
    // count; H2 and BR share the HTML_GEN_ constants.
    const struct {
        int element;
        int index;
        const char* name;
        int count;
    } rows[] = {
        {HTML_A, HTML_A_HREF, "HREF", HTML_A_ATTRIBUTES},
        {HTML_A, HTML_A_NAME, "NAME", HTML_A_ATTRIBUTES},
        {HTML_AREA, HTML_AREA_COORDS, "COORDS", HTML_AREA_ATTRIBUTES},
        {HTML_AREA, HTML_AREA_NOHREF, "NOHREF", HTML_AREA_ATTRIBUTES},
        {HTML_AREA, HTML_AREA_SHAPE, "SHAPE", HTML_AREA_ATTRIBUTES},
        {HTML_BASE, HTML_BASE_HREF, "HREF", HTML_BASE_ATTRIBUTES},
        {HTML_DL, HTML_DL_COMPACT, "COMPACT", HTML_DL_ATTRIBUTES},
        {HTML_FORM, HTML_FORM_ACTION, "ACTION", HTML_FORM_ATTRIBUTES},
        {HTML_FORM, HTML_FORM_METHOD, "METHOD", HTML_FORM_ATTRIBUTES},
        {HTML_IMG, HTML_IMG_ALIGN, "ALIGN", HTML_IMG_ATTRIBUTES},
        {HTML_IMG, HTML_IMG_ALT, "ALT", HTML_IMG_ATTRIBUTES},
        {HTML_IMG, HTML_IMG_ISMAP, "ISMAP", HTML_IMG_ATTRIBUTES},
        {HTML_IMG, HTML_IMG_SRC, "SRC", HTML_IMG_ATTRIBUTES},
        {HTML_IMG, HTML_IMG_USEMAP, "USEMAP", HTML_IMG_ATTRIBUTES},
        {HTML_INPUT, HTML_INPUT_CHECKED, "CHECKED", HTML_INPUT_ATTRIBUTES},
        {HTML_INPUT, HTML_INPUT_MAXLENGTH, "MAXLENGTH", HTML_INPUT_ATTRIBUTES},
        {HTML_INPUT, HTML_INPUT_NAME, "NAME", HTML_INPUT_ATTRIBUTES},
        {HTML_INPUT, HTML_INPUT_SIZE, "SIZE", HTML_INPUT_ATTRIBUTES},
        {HTML_INPUT, HTML_INPUT_SRC, "SRC", HTML_INPUT_ATTRIBUTES},
        {HTML_INPUT, HTML_INPUT_TYPE, "TYPE", HTML_INPUT_ATTRIBUTES},
        {HTML_INPUT, HTML_INPUT_VALUE, "VALUE", HTML_INPUT_ATTRIBUTES},
        {HTML_ISINDEX, HTML_ISINDEX_ACTION, "ACTION", HTML_ISINDEX_ATTRIBUTES},
        {HTML_L, HTML_L_INDEX, "INDEX", HTML_L_ATTRIBUTES},
        {HTML_LI, HTML_LI_SRC, "SRC", HTML_LI_ATTRIBUTES},
        {HTML_LINK, HTML_LINK_REV, "REV", HTML_LINK_ATTRIBUTES},
        {HTML_MAP, HTML_MAP_NAME, "NAME", HTML_MAP_ATTRIBUTES},
        {HTML_NEXTID, HTML_NEXTID_N, "N", HTML_NEXTID_ATTRIBUTES},
        {HTML_OL, HTML_OL_INDEX, "INDEX", HTML_OL_ATTRIBUTES},
        {HTML_OPTION, HTML_OPTION_SELECTED, "SELECTED", HTML_OPTION_ATTRIBUTES},
        {HTML_OPTION, HTML_OPTION_VALUE, "VALUE", HTML_OPTION_ATTRIBUTES},
        {HTML_P, HTML_P_INDEX, "INDEX", HTML_P_ATTRIBUTES},
        {HTML_SELECT, HTML_SELECT_MULTIPLE, "MULTIPLE", HTML_SELECT_ATTRIBUTES},
        {HTML_SELECT, HTML_SELECT_NAME, "NAME", HTML_SELECT_ATTRIBUTES},
        {HTML_SELECT, HTML_SELECT_SIZE, "SIZE", HTML_SELECT_ATTRIBUTES},
        {HTML_TAB, HTML_TAB_AT, "AT", HTML_TAB_ATTRIBUTES},
        {HTML_TABLE, HTML_TABLE_LANG, "LANG", HTML_TABLE_ATTRIBUTES},
        {HTML_TD, HTML_TD_TAG, "TAG", HTML_TD_ATTRIBUTES},
        {HTML_TH, HTML_TD_ROWSPAN, "ROWSPAN", HTML_TD_ATTRIBUTES},
        {HTML_TEXTAREA, HTML_TEXTAREA_COLS, "COLS", HTML_TEXTAREA_ATTRIBUTES},
        {HTML_TEXTAREA, HTML_TEXTAREA_NAME, "NAME", HTML_TEXTAREA_ATTRIBUTES},
        {HTML_TEXTAREA, HTML_TEXTAREA_ROWS, "ROWS", HTML_TEXTAREA_ATTRIBUTES},
        {HTML_TR, HTML_TR_ID, "ID", HTML_TR_ATTRIBUTES},
        {HTML_UL, HTML_UL_WRAP, "WRAP", HTML_UL_ATTRIBUTES},
        {HTML_H2, HTML_GEN_LANG, "LANG", HTML_GEN_ATTRIBUTES},
        {HTML_BR, HTML_GEN_ID, "ID", HTML_GEN_ATTRIBUTES},
    };
    for (const auto& row : rows) {
        const DtdElement& e = gHtmlDtd.elements[row.element];
        EXPECT_EQ(e.attributeCount, row.count) << e.name;
        // Stops here if the index is outside the list, since the next line reads the name at it.
        ASSERT_LT(row.index, e.attributeCount) << e.name << " " << row.name;
        EXPECT_STREQ(e.attributes[row.index], row.name) << e.name;
        EXPECT_EQ(SGML_findAttribute(&e, row.name), row.index) << e.name << " " << row.name;
    }
    // Streams take one present flag and one value per attribute in arrays, so SGML_MAX_ATTRIBUTES
    // has to cover the element with the most. The exact 12 makes any change of that maximum show
    // up here.
    int most = 0;
    for (int i = 0; i < gHtmlDtd.elementCount; i++) most = std::max(most, gHtmlDtd.elements[i].attributeCount);
    EXPECT_EQ(most, 12);
    EXPECT_LE(most, SGML_MAX_ATTRIBUTES);
    // Attribute lookup ignores case, as element lookup does.
    EXPECT_EQ(SGML_findAttribute(&gHtmlDtd.elements[HTML_OL], "lang"), HTML_OL_LANG);
    EXPECT_EQ(gHtmlDtd.elements[HTML_XMP].attributeCount, 0);
}

TEST(HTMLDTD, EntitiesMatchPythonsTable) {
    std::ifstream file(TARNWELL_FIXTURES "/browser/document/entities.txt");
    ASSERT_TRUE(file) << "entities.txt";
    ASSERT_EQ(gHtmlDtd.entityCount, 67);
    // The fixture's data lines stand in the order of the entity numbers, so this counts them and
    // doubles as the index to compare with; blank lines and those starting with # do not count.
    int number = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        unsigned code = 0;
        // The second field is read as hexadecimal: e9 becomes 233.
        fields >> name >> std::hex >> code;
        // Guards the table reads against a fixture with more lines than there are entities; fewer
        // lines are caught by the count after the loop.
        ASSERT_LT(number, gHtmlDtd.entityCount);
        EXPECT_EQ(gHtmlDtd.entities[number], name) << number;
        EXPECT_EQ(SGML_findEntity(&gHtmlDtd, name.c_str()), number) << name;
        ASSERT_EQ(strlen(gEntityText[number]), 1u) << name;
        // Plain char may be signed, and the byte E9 would then widen to a negative value instead
        // of 233. The cast keeps it in 0 to 255.
        EXPECT_EQ(static_cast<unsigned char>(gEntityText[number][0]), code) << name;
        number++;
    }
    EXPECT_EQ(number, 67);
    // Unlike element names, entity names are ordered and looked up with regard to case, so AMP
    // below is not taken for amp.
    for (int i = 1; i < gHtmlDtd.entityCount; i++) EXPECT_LT(strcmp(gHtmlDtd.entities[i - 1], gHtmlDtd.entities[i]), 0);
    EXPECT_EQ(SGML_findEntity(&gHtmlDtd, "AMP"), -1);
    EXPECT_EQ(SGML_findEntity(&gHtmlDtd, ""), -1);
}

}  // namespace
