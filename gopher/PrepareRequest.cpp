// From a chosen item to a request: a copy completed for its type (local file, search
// words, CSO query, information box) and handed to the application's OpenItem.
#include <new>

#include "DownloadName.h"
#include "GopherItem.h"
#include "GopherServices.h"
#include "GopherStrings.h"
#include "ItemTypes.h"
#include "RequestTexts.h"

namespace {

GopherServices* gServices = nullptr;

const char kNoFreeName[] = "No free file name could be found for the download.";

CString DownloadFilter(char type, const CString& ext)
{
    return CString(GopherItemTypes::TypeToName(type)) + " (*." + ext + ") |*." + ext + " | All Files (*.*) |*.* ||";
}

// Chooses the local file of a download into the copy; FALSE when the user cancelled or
// no free name is left.
BOOL ChooseLocalFile(CGopherItem& copy, const GopherViewerRecord& record, GopherServices& services)
{
    const unsigned stop = kGopherBoxTaskModal | kGopherBoxIconStop;
    const CString caption = GopherString(IDS_GOPHER_ERROR);
    char retry = '0';
    for (;;) {
        CString name = DownloadFileName(copy.GetSelector(), retry, record.ext);
        CString path;
        if (!record.dir.IsEmpty() && !services.DirectoryExists(record.dir)) {
            services.MessageBox(CString(GopherString(IDS_GOPHER_NO_DIRECTORY)) + " " + record.dir +
                                    GopherString(IDS_GOPHER_NO_DIRECTORY_END),
                                caption, stop);
            CString title;
            if (!services.ChooseFile("", "", name, DownloadFilter(copy.GetType(), record.ext), path, title) ||
                title.IsEmpty())
                return FALSE;
        } else if (record.prompt) {
            CString title;
            if (!services.ChooseFile("Download File As", record.dir, name, DownloadFilter(copy.GetType(), record.ext),
                                     path, title) ||
                title.IsEmpty())
                return FALSE;
        } else if (record.dir.IsEmpty()) {
            path = name;
        } else {
            path = record.dir;
            if (path[path.GetLength() - 1] != '\\')
                path += '\\';
            path += name;
        }
        // An existing file is overwritten only when nobody holds it.
        if (!services.FileExists(path) ||
            (services.CanOpenExclusive(path) && !services.IsDownloadFileInUse(path))) {
            copy.SetFileName(path);
            return TRUE;
        }
        retry = NextRetryCharacter(retry);
        if (!retry) {
            services.MessageBox(kNoFreeName, caption, stop);
            return FALSE;
        }
        if (record.prompt)
            services.MessageBox(GopherString(IDS_GOPHER_FILE_IN_USE), caption, stop);
    }
}

// Completes the copy for its type; FALSE drops the request.
BOOL Complete(CGopherItem& copy, const CGopherItem& chosen, GopherServices& services)
{
    char type = copy.GetType();
    if (GopherItemTypes::IsDownloadType(type)) {
        GopherViewerRecord record;
        BOOL haveRecord = services.GetViewerRecord(type, record);
        // A text item without a record goes to the built-in window, as OpenItem does.
        if (type == '0' && (!haveRecord || record.useViewer))
            return TRUE;
        return haveRecord && ChooseLocalFile(copy, record, services);
    }
    switch (type) {
    case '2': {
        GopherCsoFields fields;
        if (!services.PromptCsoQuery(fields))
            return FALSE;
        copy.SetSelector(CsoQueryText(fields));
        return TRUE;
    }
    case '7': {
        CString words;
        if (!services.PromptSearchWords(words) || words.IsEmpty())
            return FALSE;
        copy.SetSelector(SearchSelector(copy.GetSelector(), words));
        return TRUE;
    }
    case '8':
    case 'T':
        services.MessageBox(ConnectionInfoText(chosen), ConnectionInfoCaption(type),
                            kGopherBoxTaskModal | kGopherBoxOk);
        return TRUE;
    default:
        return TRUE;
    }
}

}  // namespace

GopherServices* GetGopherServices() { return gServices; }

GopherServices* SetGopherServices(GopherServices* services)
{
    GopherServices* previous = gServices;
    gServices = services;
    return previous;
}

BOOL CGopherItem::PrepareRequest() const
{
    GopherServices* services = gServices;
    if (!services)
        return FALSE;
    CGopherItem* copy = new (std::nothrow) CGopherItem(*this);
    if (!copy)
        return FALSE;
    if (!Complete(*copy, *this, *services)) {
        delete copy;
        return FALSE;
    }
    services->OpenItem(copy);
    return TRUE;
}
