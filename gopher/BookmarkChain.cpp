// The bookmark chain and the home server over the private-profile calls.
#include "BookmarkChain.h"

#include <cstdio>
#include <set>
#include <string>

#include "GopherStrings.h"
#include "ItemTypes.h"
#include "platform/profile/PrivateProfile.h"

namespace {

// Keeps gopher items in a private-profile file, one section for one bookmark, starting with the
// section named here. Reading and deleting both run through WalkChain, which hands a section name
// to a visitor and goes on with the name the visitor answers; writing makes up its own names by
// counting. The reader allocates the items and the writer deletes them, so in between they belong
// to the caller's lists.
const char kFirst[] = "Bookmark";
// Room for long selectors and display texts; longer values are cut.
const uint32_t kValueMax = 4096;

CString ReadText(const char* file, const CString& section, int keyId, const char* fallback)
{
    std::string value(kValueMax, '\0');
    // n is taken as the count of characters copied; resize then drops the rest of the 4096 zeros
    // the buffer began with.
    uint32_t n = Profile_GetString(section, GopherString(keyId), fallback, &value[0], kValueMax, file);
    value.resize(n);
    return CString(value.c_str());
}

void WriteText(const char* file, const CString& section, int keyId, const CString& value)
{
    // A display text such as "Menu\r\nHost=x" is stored as "Menu"; uncut, its second line would
    // read back as a key of its own.
    Profile_WriteString(section, GopherString(keyId), CutAtLineEnd(value), file);
}

void WriteNumber(const char* file, const CString& section, int keyId, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    Profile_WriteString(section, GopherString(keyId), text, file);
}

bool SectionExists(const char* file, const char* section)
{
    // Only whether anything comes back matters, so a buffer far too small for the section's lines
    // will do.
    char lines[4];
    return Profile_GetSection(section, lines, sizeof lines, file) > 0;
}

std::string Folded(const CString& name)
{
    std::string folded(name);
    // Only ASCII letters are folded, whatever the locale: "Bookmark1" and "BOOKMARK1" become one
    // entry in WalkChain's set.
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// A hand-edited Nextentry may name a section the program keeps for itself: deleting the
// chain must never take those with it.
bool IsProgramSection(const CString& name)
{
    return name.CompareNoCase("Viewer") == 0 || name.CompareNoCase("Settings") == 0 ||
           name.CompareNoCase(GopherString(IDS_GOPHER_HOME_SECTION)) == 0;
}

// Calls visit(section) for each section of the chain; visit answers the next name.
template <typename Visit>
void WalkChain(const char* file, Visit visit)
{
    // Without this test a file with no bookmarks would still yield one item, made up of ReadItem's
    // defaults.
    if (!SectionExists(file, kFirst))
        return;
    std::set<std::string> seen;
    CString name = kFirst;
    // insert answers false for a name already visited, which ends a ring such as Bookmark,
    // Bookmark1, BOOKMARK. The name is entered before the visit, so a section that names itself is
    // visited once.
    while (!name.IsEmpty() && !IsProgramSection(name) && seen.insert(Folded(name)).second)
        name = visit(name);
}

CGopherItem* ReadItem(const char* file, const CString& section)
{
    CGopherItem* item = new CGopherItem;
    item->SetDisplay(ReadText(file, section, IDS_GOPHER_DESCRIPTION, ""));
    item->SetHost(ReadText(file, section, IDS_GOPHER_HOST, ""));
    uint32_t port = Profile_GetInt(section, GopherString(IDS_GOPHER_PORT), 70, file);
    // The range is tested before the cast, which would otherwise wrap 65536 to 0; both 0 and 65536
    // become 70.
    item->SetPort(static_cast<unsigned short>(port >= 1 && port <= 65535 ? port : 70));
    item->SetActivate(Profile_GetInt(section, GopherString(IDS_GOPHER_ACTIVATE), 0, file) == 1 ? 1 : 0);
    item->SetSelector(ReadText(file, section, IDS_GOPHER_SELECTOR, ""));
    CString type = ReadText(file, section, IDS_GOPHER_TYPE, "1");
    // Anything but one known type character reads as the default menu.
    item->SetType(type.GetLength() == 1 && GopherItemTypes::IsValidType(type[0]) ? type[0] : '1');
    item->SetFileName(ReadText(file, section, IDS_GOPHER_FILENAME, ""));
    return item;
}

}  // namespace

CString CutAtLineEnd(const CString& value)
{
    int end = 0;
    while (end < value.GetLength() && value[end] != '\r' && value[end] != '\n')
        end++;
    // Without a CR or LF the scan runs to the full length and the text comes back whole; "ab\ncd"
    // stops it at 2 and gives "ab".
    return end == value.GetLength() ? value : value.Left(end);
}

void ReadBookmarkChain(const char* file, CObList& bookmarks, CObList& startList)
{
    WalkChain(file, [&](const CString& section) {
        CGopherItem* item = ReadItem(file, section);
        bookmarks.AddTail(item);
        // The start list gets an object of its own, so freeing the items of one list leaves no
        // dangling pointer in the other.
        if (item->GetActivate() == 1)
            startList.AddTail(new CGopherItem(*item));
        return ReadText(file, section, IDS_GOPHER_NEXTENTRY, "");
    });
}

void DeleteBookmarkChain(const char* file)
{
    WalkChain(file, [&](const CString& section) {
        // Read before the deletion, after which the section has nothing left to read.
        CString next = ReadText(file, section, IDS_GOPHER_NEXTENTRY, "");
        Profile_WriteString(section, nullptr, nullptr, file);
        return next;
    });
}

// Sections of an older chain are not cleared here: two items written over three old sections leave
// [Bookmark2] with its old text.
void WriteBookmarkChain(const char* file, CObList& bookmarks)
{
    CString section = kFirst;
    // The number serves the section after the current one: three items go to Bookmark, Bookmark1
    // and Bookmark2.
    for (int number = 1; !bookmarks.IsEmpty(); number++) {
        CGopherItem* item = static_cast<CGopherItem*>(bookmarks.RemoveHead());
        WriteText(file, section, IDS_GOPHER_DESCRIPTION, item->GetDisplay());
        WriteText(file, section, IDS_GOPHER_HOST, item->GetHost());
        WriteNumber(file, section, IDS_GOPHER_PORT, item->GetPort());
        WriteNumber(file, section, IDS_GOPHER_ACTIVATE, item->GetActivate());
        WriteText(file, section, IDS_GOPHER_SELECTOR, item->GetSelector());
        // A new item has type 0, which would end the string at once; it is written as '1', the
        // type ReadItem falls back to.
        char type[2] = {item->GetType() ? item->GetType() : '1', '\0'};
        WriteText(file, section, IDS_GOPHER_TYPE, type);
        WriteText(file, section, IDS_GOPHER_FILENAME, item->GetFileName());
        delete item;
        CString next;
        if (!bookmarks.IsEmpty()) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%i", kFirst, number);
            next = name;
        }
        WriteText(file, section, IDS_GOPHER_NEXTENTRY, next);
        // After the last item this is empty, but the list is empty too, so the loop ends before
        // the name is used.
        section = next;
    }
}

void WriteHomeServer(const char* file, const CGopherItem& home, const CString& defaultHost)
{
    const CString section = GopherString(IDS_GOPHER_HOME_SECTION);
    WriteText(file, section, IDS_GOPHER_DESCRIPTION, home.GetDisplay());
    // Left out, the home server follows a later change of the default host.
    if (home.GetHost() == defaultHost)
        Profile_WriteString(section, GopherString(IDS_GOPHER_HOST), nullptr, file);
    else
        WriteText(file, section, IDS_GOPHER_HOST, home.GetHost());
    WriteNumber(file, section, IDS_GOPHER_PORT, home.GetPort());
    WriteNumber(file, section, IDS_GOPHER_ACTIVATE, home.GetActivate());
}
