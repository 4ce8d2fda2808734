// The type tables.
#include "ItemTypes.h"

#include <cstring>

namespace {

// Names item types and finds them again by linear search through two tables, and answers which
// types are valid or downloaded from character lists. Two tables are needed because several types
// share a name: both < and s read "Sound file", but the way back can give only one. DocumentName
// falls back on IsDownloadType, so a type in the download list also gets a window. Tables and
// lists are independent, so a new type must be entered in each that concerns it.
struct TypeName {
    char type;
    const char* name;
};

const TypeName kNames[] = {
    {'0', "Text Document"},       {'1', "Gopher Menu"},
    {'2', "CSO phone search"},    {'3', "Error"},
    {'-', "Error"},               {'4', "BinHex Macintosh file"},
    {'5', "DOS binary archive file"}, {'6', "UNIX UUencoded file"},
    {'7', "Index Search"},        {'8', "Telnet session"},
    {':', "Picture file"},        {';', "Movie file"},
    {'<', "Sound file"},          {'s', "Sound file"},
    {'+', "Redundant Gopher Menu"}, {'I', "Image file"},
    {'T', "TN3270 session"},      {'b', "Fennimar file"},
    {'g', "GIF file"},            {'h', "HTML file"},
    {'i', "Information"},
};

// The way back names one type per name; "Binary file" is 9, "Sound file" is <.
const TypeName kTypes[] = {
    {'1', "Gopher Menu"},         {'7', "Index Search"},
    {'0', "Text Document"},       {'9', "Binary file"},
    {'2', "CSO phone search"},    {'4', "BinHex Macintosh file"},
    {'5', "DOS binary archive file"}, {'6', "UNIX UUencoded file"},
    {'8', "Telnet session"},      {'T', "TN3270 session"},
    {'g', "GIF file"},            {'I', "Image file"},
    {'b', "Fennimar file"},       {'h', "HTML file"},
    {';', "Movie file"},          {':', "Picture file"},
    {'<', "Sound file"},
};

}  // namespace

const char* GopherItemTypes::TypeToName(char type)
{
    for (const TypeName& t : kNames)
        if (t.type == type)
            return t.name;
    // '9' has no row in kNames and gets its name here.
    return "Binary file";
}

char GopherItemTypes::NameToType(const char* name)
{
    if (name)
        for (const TypeName& t : kTypes)
            if (std::strcmp(t.name, name) == 0)
                return t.type;
    // A null name ends here too, as do names found only in kNames: "Error" comes back as '9', not
    // '3'.
    return '9';
}

bool GopherItemTypes::IsValidType(char type)
{
    // strchr also matches the terminating NUL, so type 0 has to be ruled out before the call.
    return (type >= '0' && type <= '9') || (type != 0 && std::strchr("+-:;<ITbghis", type) != nullptr);
}

bool GopherItemTypes::IsDownloadType(char type)
{
    return type != 0 && std::strchr("04569:;<Ibghs", type) != nullptr;
}

const char* GopherItemTypes::DocumentName(char type, bool builtInText)
{
    switch (type) {
    case '1':
    case '7':
    case '+':
        return "Delvd";
    case '0':
        return builtInText ? "Wtextd" : "Wdload";
    case '2':
        return "WCSOd";
    default:
        return IsDownloadType(type) ? "Wdload" : nullptr;
    }
}
