// A GET of an address as the load manager hands it to a protocol module, for the tests
// and benchmarks that call the module straight: the standard conversions, the address
// resolved, any output format, into the given sink.
#pragma once
#include <string>

#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"

inline HTLoadRequest* MakeGetRequest(const std::string& address, HTDataStream* sink)
{
    HTLoadRequest* request = HTLoadRequest_new();
    HTConversions_setup(request->conversions);
    request->method = METHOD_GET;
    request->anchor = HTAnchor_document(HTAnchor_forAddress(address.c_str()));
    HTLoad_resolve(request);
    request->outputFormat = HTAtom_intern("*/*");
    request->sink = sink;
    return request;
}
