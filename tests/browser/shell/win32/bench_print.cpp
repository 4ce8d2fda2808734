// Pages per second through the recording printer: a page of about 500 printed pages at
// 300 dpi, laid out, cut and painted by the print job. Prints figures; not a test.
#include <windows.h>

#include <stdio.h>

#include <chrono>
#include <string>

#include "browser/document/include/Document.h"
#include "browser/document/include/HTML.h"
#include "browser/document/include/SGML.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/Preferences.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/Print.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTLoad.h"
#include "platform/win32/CommonDialogPresenter.h"
#include "tests/support/win32/RecordingPrinter.h"

namespace {

// Times a print job without a printer or a dialog: a generated page is parsed into a document,
// hung on a bare BrowserWindow and printed to a RecordingPrinter. The printer is reached through
// this global because the dialog presenter is a plain function with no argument for it, so it must
// be set before Print_Window runs.
RecordingPrinter* gPrinter = nullptr;

BOOL answer(CommonDialogKind kind, void* data) {
    // The kind is tested first because data is a PRINTDLGA only for the print dialog; any other
    // dialog is answered FALSE.
    return kind == kPrintDialog && gPrinter->AnswerPrintDialog(static_cast<PRINTDLGA*>(data));
}

Document* parse(const std::string& html, const char* address) {
    HTLoad_setLoadingAddress(address);
    // The anchor is set before the HTML object is created, and the parsed document is picked up
    // from a global once the stream has finished.
    gLoadingAnchor = HTAnchor_document(HTAnchor_forAddress(address));
    HTTagStream* object = HTML_new(nullptr, nullptr, 0, HTAtom_intern("www/present"), nullptr);
    HTDataStream* stream = SGML_new(&gHtmlDtd, object);
    stream->isa->putBlock(stream, html.data(), static_cast<int32_t>(html.size()));
    stream->isa->finish(stream);
    return gLoadedDocument;
}

}  // namespace

int main() {
    Prefs_SetDefaults(&gPrefs);
    StyleSheet_Init();
    // 2550 by 3300 dots at 300 dpi is a sheet of 8.5 by 11 inches.
    RecordingPrinter printer(2550, 3300, 300);
    gPrinter = &printer;
    CommonDialog_SetPresenter(answer);
    HWND window = CreateWindowA("STATIC", "Bench", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    BrowserWindow bw = {};
    bw.kind = BROWSER_DOCUMENT_WINDOW;
    bw.window = window;
    bw.dc = GetDC(window);
    std::string page = "<TITLE>Bench</TITLE>";
    // 13,500 paragraphs, at about 27 to a sheet, give the 500 pages aimed at; the real count is
    // taken from the printer afterwards.
    for (int i = 0; i < 500 * 27; i++)
        page += "<P>Paragraph " + std::to_string(i) + " of the printing benchmark, with <B>bold</B> words.";
    bw.currentDocument = parse(page, "http://h/bench.htm");
    if (!bw.currentDocument) return 1;
    // The clock starts after parsing, so only the print job is timed.
    auto start = std::chrono::steady_clock::now();
    Print_Window(&bw, Print_Pages);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size_t pages = printer.pages.size();
    printf("%zu pages of %ld elements in %.2f s: %.1f pages/s\n", pages, (long)bw.currentDocument->elementCount,
           seconds, pages / seconds);
    // The DC goes back while its window still exists.
    ReleaseDC(window, bw.dc);
    DestroyWindow(window);
    return 0;
}
