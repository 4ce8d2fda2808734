// The replaceable presenters for message boxes and modal dialogs.
#include "Presenter.h"

#include <ctype.h>

// Sends message boxes and modal dialogs through two function pointers that start at the system's
// behaviour and can be replaced. The default dialog path asks the system for the template first;
// if a string name is not found, it walks the module's resource tree in memory and runs the dialog
// from the template found there. The pointers are plain globals without locking.
static int RealMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    return MessageBoxA(owner, text, caption, type);
}

static INT_PTR RealDialogBox(HINSTANCE instance, LPCSTR dialog_template, HWND owner,
                             DLGPROC proc, LPARAM param)
{
    return Present_RunDialog(instance, dialog_template, owner, proc, param);
}

// The entry array directly follows the directory header, named entries before numbered ones, so
// one count covers both.
static const IMAGE_RESOURCE_DIRECTORY_ENTRY* Entries(const BYTE* directory, int* count)
{
    const IMAGE_RESOURCE_DIRECTORY* d = reinterpret_cast<const IMAGE_RESOURCE_DIRECTORY*>(directory);
    *count = d->NumberOfNamedEntries + d->NumberOfIdEntries;
    return reinterpret_cast<const IMAGE_RESOURCE_DIRECTORY_ENTRY*>(d + 1);
}

// The stored name is counted UTF-16 without a terminator, so Length bounds the loop. The last test
// rejects a longer request: stored "OPEN" matches the first four letters of "OpenFile", but
// name[4] is not the NUL.
static bool SameName(const IMAGE_RESOURCE_DIR_STRING_U* s, const char* name)
{
    int i = 0;
    for (; i < s->Length; ++i)
        if (name[i] == '\0' || toupper(static_cast<unsigned char>(name[i])) != toupper(s->NameString[i]))
            return false;
    return name[i] == '\0';
}

const DLGTEMPLATE* Present_FindDialogTemplate(HINSTANCE instance, const char* name)
{
    if (IS_INTRESOURCE(name))
        return nullptr;
    // A module handle is the address of the loaded image, and a null instance stands for the
    // program itself. The headers are therefore read straight from memory.
    const BYTE* base = reinterpret_cast<const BYTE*>(instance ? instance : GetModuleHandleA(nullptr));
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& resources = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
    if (resources.VirtualAddress == 0)
        return nullptr;
    const BYTE* root = base + resources.VirtualAddress;
    int types = 0;
    const IMAGE_RESOURCE_DIRECTORY_ENTRY* type = Entries(root, &types);
    // The tree has three levels: type, then name, then language. Numbered names are passed over,
    // since only string names are searched for here.
    for (int t = 0; t < types; ++t, ++type) {
        if (type->NameIsString || type->Id != 5 || !type->DataIsDirectory)   // RT_DIALOG
            continue;
        int names = 0;
        const IMAGE_RESOURCE_DIRECTORY_ENTRY* entry = Entries(root + type->OffsetToDirectory, &names);
        for (int n = 0; n < names; ++n, ++entry) {
            if (!entry->NameIsString || !entry->DataIsDirectory ||
                !SameName(reinterpret_cast<const IMAGE_RESOURCE_DIR_STRING_U*>(root + entry->NameOffset), name))
                continue;
            int languages = 0;
            const IMAGE_RESOURCE_DIRECTORY_ENTRY* language = Entries(root + entry->OffsetToDirectory, &languages);
            // The first language listed is taken, without regard to the user's locale.
            if (languages == 0 || language->DataIsDirectory)
                return nullptr;
            // Two bases are in play: offsets inside the tree count from root, but the data entry's
            // own offset counts from the image base.
            const IMAGE_RESOURCE_DATA_ENTRY* data =
                reinterpret_cast<const IMAGE_RESOURCE_DATA_ENTRY*>(root + language->OffsetToData);
            return reinterpret_cast<const DLGTEMPLATE*>(base + data->OffsetToData);
        }
    }
    return nullptr;
}

INT_PTR Present_RunDialog(HINSTANCE instance, LPCSTR dialog_template, HWND owner, DLGPROC proc, LPARAM param)
{
    // The walk runs only after the system's search has failed. If it finds nothing either, the
    // ordinary call below still runs and gives the caller the system's own failure result.
    if (!IS_INTRESOURCE(dialog_template) && FindResourceA(instance, dialog_template, RT_DIALOG) == nullptr)
        if (const DLGTEMPLATE* found = Present_FindDialogTemplate(instance, dialog_template))
            return DialogBoxIndirectParamA(instance, found, owner, proc, param);
    return DialogBoxParamA(instance, dialog_template, owner, proc, param);
}

static MessageBoxPresenter gMessageBoxPresenter = RealMessageBox;
static DialogPresenter gDialogPresenter = RealDialogBox;

int Present_MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    // Presenters get empty strings in place of nulls, so a replacement can read both without a
    // check. MessageBoxA would title a null caption "Error"; here it stays blank.
    return gMessageBoxPresenter(owner, text ? text : "", caption ? caption : "", type);
}

INT_PTR Present_DialogBox(HINSTANCE instance, LPCSTR dialog_template, HWND owner,
                          DLGPROC proc, LPARAM param)
{
    return gDialogPresenter(instance, dialog_template, owner, proc, param);
}

MessageBoxPresenter Present_SetMessageBox(MessageBoxPresenter presenter)
{
    // The old pointer is returned so that a caller can put it back by passing it to this function
    // again.
    MessageBoxPresenter previous = gMessageBoxPresenter;
    gMessageBoxPresenter = presenter ? presenter : RealMessageBox;
    return previous;
}

DialogPresenter Present_SetDialogBox(DialogPresenter presenter)
{
    DialogPresenter previous = gDialogPresenter;
    gDialogPresenter = presenter ? presenter : RealDialogBox;
    return previous;
}
