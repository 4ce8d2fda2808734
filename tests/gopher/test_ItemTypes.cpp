// The type tables over all 256 characters: names, validity, the way back from names and
// the kind of window each type opens in.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gopher/ItemTypes.h"

namespace {

// Holds each type's expectations in one map and checks four lookups against it for all 256
// character values. A character missing from the map must still get a name, but counts as invalid
// and opens no window. The way back from names has its own table, because it is not the inverse:
// some names belong to two types and others lead to '9'.
struct Expected {
    const char* name;
    const char* window;       // document name; type 0 shown for both viewer settings
    const char* textWindow;   // the document of type 0 with the built-in viewer
};

const std::map<char, Expected>& Table()
{
    // Built on the first call and then shared. The test compares an iterator from one call with
    // end() from another, which is valid only because both refer to the same map.
    static const std::map<char, Expected> table = {
        {'0', {"Text Document", "Wdload", "Wtextd"}},
        {'1', {"Gopher Menu", "Delvd", "Delvd"}},
        {'2', {"CSO phone search", "WCSOd", "WCSOd"}},
        {'3', {"Error", nullptr, nullptr}},
        {'4', {"BinHex Macintosh file", "Wdload", "Wdload"}},
        {'5', {"DOS binary archive file", "Wdload", "Wdload"}},
        {'6', {"UNIX UUencoded file", "Wdload", "Wdload"}},
        {'7', {"Index Search", "Delvd", "Delvd"}},
        {'8', {"Telnet session", nullptr, nullptr}},
        {'9', {"Binary file", "Wdload", "Wdload"}},
        {':', {"Picture file", "Wdload", "Wdload"}},
        {';', {"Movie file", "Wdload", "Wdload"}},
        {'<', {"Sound file", "Wdload", "Wdload"}},
        {'+', {"Redundant Gopher Menu", "Delvd", "Delvd"}},
        {'-', {"Error", nullptr, nullptr}},
        {'I', {"Image file", "Wdload", "Wdload"}},
        {'T', {"TN3270 session", nullptr, nullptr}},
        {'b', {"Fennimar file", "Wdload", "Wdload"}},
        {'g', {"GIF file", "Wdload", "Wdload"}},
        {'h', {"HTML file", "Wdload", "Wdload"}},
        {'i', {"Information", nullptr, nullptr}},
        {'s', {"Sound file", "Wdload", "Wdload"}},
    };
    return table;
}

// A std::string must not be built from a null pointer, and the visible text keeps "no window"
// apart from an empty name.
std::string Str(const char* s) { return s ? s : "(none)"; }

}  // namespace

TEST(ItemTypes, EveryCharacter)
{
    // The counter is an int because an 8-bit one could never reach 256. Where char is signed,
    // values from 128 up arrive in the lookups as negative characters.
    for (int c = 0; c < 256; c++) {
        char type = static_cast<char>(c);
        auto found = Table().find(type);
        bool known = found != Table().end();
        EXPECT_EQ(known ? found->second.name : "Binary file", std::string(GopherItemTypes::TypeToName(type))) << c;
        // Validity does not follow from the other answers: an unknown character shares its name
        // with '9', and 'i' is valid although it opens no window.
        EXPECT_EQ(known, GopherItemTypes::IsValidType(type)) << c;
        EXPECT_EQ(Str(known ? found->second.window : nullptr), Str(GopherItemTypes::DocumentName(type, false))) << c;
        EXPECT_EQ(Str(known ? found->second.textWindow : nullptr), Str(GopherItemTypes::DocumentName(type, true)))
            << c;
    }
}

TEST(ItemTypes, NamesBackToTypes)
{
    // "Sound file" belongs to both '<' and 's' and comes back as '<'. The names of '3', '-', 'i'
    // and '+' come back as '9', like an unknown name, and "gopher menu" shows that case counts.
    const std::map<std::string, char> back = {
        {"Gopher Menu", '1'},         {"Index Search", '7'},     {"Text Document", '0'},
        {"Binary file", '9'},         {"CSO phone search", '2'}, {"BinHex Macintosh file", '4'},
        {"DOS binary archive file", '5'}, {"UNIX UUencoded file", '6'}, {"Telnet session", '8'},
        {"TN3270 session", 'T'},      {"GIF file", 'g'},         {"Image file", 'I'},
        {"Fennimar file", 'b'},       {"HTML file", 'h'},        {"Movie file", ';'},
        {"Picture file", ':'},        {"Sound file", '<'},       {"Error", '9'},
        {"Information", '9'},         {"Redundant Gopher Menu", '9'}, {"gopher menu", '9'},
        {"", '9'},
    };
    for (const auto& [name, type] : back)
        EXPECT_EQ(type, GopherItemTypes::NameToType(name.c_str())) << name;
    EXPECT_EQ('9', GopherItemTypes::NameToType(nullptr));
}
