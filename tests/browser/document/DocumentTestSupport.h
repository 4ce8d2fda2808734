// A test fixture that builds documents with builder calls for the walks over them
// (export, find) and dumps their chains: the default style sheet, no window.
#ifndef DOCUMENTTESTSUPPORT_H
#define DOCUMENTTESTSUPPORT_H

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>

#include "browser/document/include/Document.h"
#include "browser/document/include/DocumentDump.h"
#include "browser/document/include/HTML.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/SGML.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/WebLibReset.h"
#include "tests/browser/shell/PrefsTestFiles.h"
#include "tests/browser/document/MapTestSupport.h"
#include "tests/browser/stubs/StubLog.h"

using BuildCalls = std::function<void(BuilderHandle*)>;

// The page through the parser and the HTML object as if loaded from the address into
// gLoadingWindow: the document it made (gLoadedDocument).
inline Document* ParsePage(const std::string& html, const char* address) {
    HTLoad_setLoadingAddress(address);
    gLoadingAnchor = HTAnchor_document(HTAnchor_forAddress(address));
    HTTagStream* object = HTML_new(nullptr, nullptr, 0, HTAtom_intern("www/present"), nullptr);
    HTDataStream* stream = SGML_new(&gHtmlDtd, object);
    // Without a request the object has no address to resolve against.
    std::string page = std::string("<BASE HREF=\"") + address + "\">" + html;
    stream->isa->putBlock(stream, page.data(), static_cast<int32_t>(page.size()));
    stream->isa->finish(stream);
    return gLoadedDocument;
}

inline void Put(BuilderHandle* h, const std::string& text) {
    for (char c : text) Builder_PutCharacter(h, static_cast<unsigned char>(c));
}

inline std::string Text(ByteBuffer* buffer) {
    std::string text = buffer ? std::string(ByteBuffer_Data(buffer), ByteBuffer_Length(buffer)) : "(none)";
    ByteBuffer_Delete(buffer);
    return text;
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        Stub_ClearLog();
        gStubControl = StubControl();
        memset(&gPrefs, 0, sizeof gPrefs);
        Prefs_SetDefaults(&gPrefs);
        UseIni(WriteIni("document.ini", ""));
        StyleSheet_Init();
        gLoadingWindow = nullptr;
    }
    void TearDown() override {
        Free();
        FreeMapCache();
        Image_FreeCache();
        StyleSheet_FreeAll();
        WebLib_ResetForTests();
    }

    // The document stays until the next Build, Free or the end of the test.
    Document* Build(const BuildCalls& calls) {
        Free();
        BuilderHandle* h = Builder_BeginDocument(nullptr, nullptr);
        calls(h);
        Builder_EndDocument(h);
        document_ = gLoadedDocument;
        return document_;
    }
    // Takes a document made elsewhere (by a stream) into the fixture's care.
    Document* Adopt() {
        Document* made = gLoadedDocument;
        Free();
        document_ = made;
        return document_;
    }
    std::string Dump() { return Text(Document_Dump(document_)); }
    void Free() {
        if (!document_) return;
        Document_Free(nullptr, document_);
        HT_Free(document_);
        document_ = nullptr;
        gLoadedDocument = nullptr;
    }

    Document* document_ = nullptr;
};

#endif
