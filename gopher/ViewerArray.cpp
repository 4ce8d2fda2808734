// The viewer records of the dialog.
#include "ViewerArray.h"

#include <cstring>

// Holds the viewer dialog's records from loading to saving. LoadAll creates them, and each reads
// its own settings; FindByName and GetRecord hand out pointers that the array still owns; SaveAll
// writes the edits back. Those pointers end with the next LoadAll or with the array.
IMPLEMENT_DYNAMIC(CGopherViewerArray, CObArray)

const char* const CGopherViewerArray::kTypeNames[14] = {
    "Text Document", "GIF file",       "Image file",           "Binary file",
    "HTML file",     "Movie file",     "Picture file",         "Sound file",
    "BinHex Macintosh file", "DOS binary archive file", "UNIX UUencoded file", "Fennimar file",
    "Telnet session", "TN3270 session",
};

CGopherViewerArray::~CGopherViewerArray() { DeleteAll(); }

void CGopherViewerArray::DeleteAll()
{
    for (int i = 0; i < GetSize(); i++)
        delete GetRecord(i);
    // RemoveAll drops only the pointers, so the records have to be deleted before it.
    RemoveAll();
}

void CGopherViewerArray::LoadAll()
{
    DeleteAll();
    for (const char* name : kTypeNames)
        Add(new CGopherViewerItem(name));
}

CGopherViewerItem* CGopherViewerArray::FindByName(const char* typeName) const
{
    if (GetSize() == 0)
        return nullptr;
    for (int i = 0; i < GetSize(); i++)
        if (typeName && std::strcmp(GetRecord(i)->GetTypeName(), typeName) == 0)
            return GetRecord(i);
    // A null or unknown name matched nothing and gets "Text Document".
    return GetRecord(0);
}

void CGopherViewerArray::SaveAll() const
{
    for (int i = 0; i < GetSize(); i++)
        GetRecord(i)->WriteProfile();
}
