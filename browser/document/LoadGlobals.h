// The load globals of a page that a nested fetch (an image, a map document) runs
// inside: kept on construction and put back as they were on destruction, so the
// nested load writes into no page's source and leaves the page's address alone.
#ifndef LOADGLOBALS_H
#define LOADGLOBALS_H

#include <string>

#include "browser/document/include/Image.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTTP.h"

class LoadGlobals {
public:
    LoadGlobals()
        : window_(gLoadingWindow), referer_(gReferer), source_(gSourceBuffer), address_(gLoadingAddress),
          current_(gCurrentImage) {}
    ~LoadGlobals() {
        gLoadingWindow = window_;
        gReferer = referer_;
        gSourceBuffer = source_;
        HTLoad_setLoadingAddress(address_.c_str());
        gCurrentImage = current_;
    }
    LoadGlobals(const LoadGlobals&) = delete;
    LoadGlobals& operator=(const LoadGlobals&) = delete;

private:
    struct BrowserWindow* window_;
    const char* referer_;
    ByteBuffer* source_;
    std::string address_;
    ImageInfo* current_;
};

#endif
