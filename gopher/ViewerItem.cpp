// The viewer record: its keys in [Viewer], the built-in defaults and the download
// directory chain TEMP, TMP, ETC, Windows.
#include "ViewerItem.h"

#include <cstdio>
#include <cstring>

#include "ItemTypes.h"
#include "ViewerEnvironment.h"
#include "platform/profile/PrivateProfile.h"

// Loads and saves the viewer settings of one item type, with defaults filling the gaps. A
// constructor fixes the type name and calls ReadProfile, which builds each key from that name and
// reads it through ReadText or ReadFlag; these fall back on SetDefaults and GetFlagDefault.
// Setters change only the object until WriteProfile stores it. The records share the file name
// held in ProfileFile, so SetViewerProfileFile has to run before the first record is made.
IMPLEMENT_DYNAMIC(CGopherViewerItem, CObject)

namespace {

const char kSection[] = "Viewer";
const char kTextDocument[] = "Text Document";

// A local static is constructed at its first use, so the name is ready whatever order the globals
// of other files start in.
CString& ProfileFile()
{
    static CString file;
    return file;
}

// One type's default extension and program; an empty text means it has none.
struct BuiltIn {
    const char* typeName;
    const char* ext;
    const char* prog;
};

// The names are compared exactly, case included, so a spelling that differs from
// CGopherViewerArray::kTypeNames would lose that type its defaults.
const BuiltIn kBuiltIns[] = {
    {"Text Document", "TXT", "NOTEPAD"},
    {"GIF file", "GIF", "Quorbix"},
    {"Image file", "GIF", "Quorbix"},
    {"Picture file", "IMG", "Quorbix"},
    {"Binary file", "BIN", ""},
    {"HTML file", "HTM", ""},
    {"BinHex Macintosh file", "HQX", ""},
    {"DOS binary archive file", "ZIP", ""},
    {"UNIX UUencoded file", "UUE", ""},
    {"Fennimar file", "QLR", ""},
    {"Movie file", "MPG", ""},
    {"Sound file", "SND", ""},
    {"Telnet session", "", "MORROWIX"},
    {"TN3270 session", "", "MORROWIX"},
};

const BuiltIn* FindBuiltIn(const char* typeName)
{
    for (const BuiltIn& b : kBuiltIns)
        if (typeName && std::strcmp(b.typeName, typeName) == 0)
            return &b;
    return nullptr;
}

CString DefaultDirectory()
{
    ViewerEnvironment& env = CurrentViewerEnvironment();
    // The first variable that names an existing directory wins; one that is set but points to a
    // missing directory is passed over.
    for (const char* name : {"TEMP", "TMP", "ETC"}) {
        CString dir = env.Variable(name);
        if (!dir.IsEmpty() && env.DirectoryExists(dir))
            return dir;
    }
    return env.WindowsDirectory();
}

// The key's text, or the built-in default when it is missing, empty or longer than the
// field holds (a cut path or program name would name something else).
CString ReadText(const CString& typeName, const char* word, int limit)
{
    CString key = typeName + word;
    // Sized for Prog, the longest of the limits; a key with a longer limit needs a larger buffer
    // here.
    char value[CGopherViewerItem::kProgMax + 2];
    // Two bytes beyond the limit leave room for one character too many and the end byte. For "Ext"
    // the limit is 3 and the size 5, so "HTML" counts 4 and takes the default instead of being cut
    // to "HTM".
    uint32_t n = Profile_GetString(kSection, key, "", value, static_cast<uint32_t>(limit) + 2, ProfileFile());
    if (n == 0 || n > static_cast<uint32_t>(limit))
        return CGopherViewerItem::SetDefaults(typeName, word);
    return value;
}

WORD ReadFlag(const CString& typeName, const char* word)
{
    CString key = typeName + word;
    return static_cast<WORD>(Profile_GetInt(kSection, key, CGopherViewerItem::GetFlagDefault(typeName, word),
                                            ProfileFile()));
}

void WriteText(const CString& typeName, const char* word, const CString& value)
{
    Profile_WriteString(kSection, typeName + word, value, ProfileFile());
}

void WriteFlag(const CString& typeName, const char* word, WORD value)
{
    // A WORD reaches 65535 at most, five digits and the end byte.
    char text[8];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    WriteText(typeName, word, text);
}

}  // namespace

void SetViewerProfileFile(const char* path) { ProfileFile() = path ? path : ""; }

CString ReadDefaultItemType()
{
    char value[64];
    Profile_GetString(kSection, "DefaultItemType", "", value, sizeof value, ProfileFile());
    return value[0] ? CString(value) : CString(kDefaultItemType);
}

void WriteDefaultItemType(const char* typeName) { Profile_WriteString(kSection, "DefaultItemType", typeName, ProfileFile()); }

// The pointer leads into the stored name, so it holds only until the next SetViewerProfileFile.
const char* ViewerProfileFile() { return ProfileFile(); }

CGopherViewerItem::CGopherViewerItem(char type) : CGopherViewerItem(TypeToName(type)) {}

CGopherViewerItem::CGopherViewerItem(const char* typeName)
    : m_typeName(typeName ? typeName : ""), m_prompt(0), m_runViewer(0), m_useViewer(0)
{
    // The keys are built from m_typeName, which therefore has to be set before this call.
    ReadProfile();
}

void CGopherViewerItem::ReadProfile()
{
    m_dir = ReadText(m_typeName, "Dir", kDirMax);
    m_ext = ReadText(m_typeName, "Ext", kExtMax);
    m_prog = ReadText(m_typeName, "Prog", kProgMax);
    m_par = ReadText(m_typeName, "Par", kParMax);
    m_prompt = ReadFlag(m_typeName, "Prompt");
    m_runViewer = ReadFlag(m_typeName, "RunViewer");
    m_useViewer = ReadFlag(m_typeName, "UseViewer");
}

// A text stored empty takes its built-in default at the next read. A default directory is stored
// as it was found, so a later change of TEMP no longer moves it.
void CGopherViewerItem::WriteProfile() const
{
    WriteText(m_typeName, "Dir", m_dir);
    WriteText(m_typeName, "Ext", m_ext);
    WriteText(m_typeName, "Prog", m_prog);
    WriteText(m_typeName, "Par", m_par);
    WriteFlag(m_typeName, "Prompt", m_prompt);
    WriteFlag(m_typeName, "RunViewer", m_runViewer);
    if (m_typeName == kTextDocument)
        WriteFlag(m_typeName, "UseViewer", m_useViewer);
}

const char* CGopherViewerItem::TypeToName(char type) { return GopherItemTypes::TypeToName(type); }

char CGopherViewerItem::NameToType(const char* name) { return GopherItemTypes::NameToType(name); }

BOOL CGopherViewerItem::IsValidType(char type) { return GopherItemTypes::IsValidType(type) ? TRUE : FALSE; }

BOOL CGopherViewerItem::DirectoryExists(const char* path)
{
    // Null becomes "", which counts as no directory.
    return CurrentViewerEnvironment().DirectoryExists(path ? path : "");
}

CString CGopherViewerItem::SetDefaults(const char* typeName, const char* key)
{
    const BuiltIn* builtIn = FindBuiltIn(typeName);
    // The directory does not depend on the type and is looked up anew at each call, so it follows
    // the environment in use.
    if (std::strcmp(key, "Dir") == 0)
        return DefaultDirectory();
    if (std::strcmp(key, "Ext") == 0)
        return builtIn ? builtIn->ext : "";
    if (std::strcmp(key, "Prog") == 0)
        return builtIn ? builtIn->prog : "";
    return CString();
}

WORD CGopherViewerItem::GetFlagDefault(const char* typeName, const char* key)
{
    if (std::strcmp(key, "RunViewer") == 0)
        return 1;
    if (std::strcmp(key, "UseViewer") == 0)
        return typeName && std::strcmp(typeName, kTextDocument) == 0 ? 1 : 0;
    return 0;
}
