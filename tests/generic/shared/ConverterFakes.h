// Recording converters for the web library's tests: installed in the converter slots by
// name, each makes a recording stream and notes which converter ran on what input.
#ifndef CONVERTERFAKES_H
#define CONVERTERFAKES_H

#include <deque>
#include <string>

#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"
#include "StreamTestSupport.h"

struct MadeStream {
    std::string converter;
    std::string input;
    std::string output;
    int32_t length;   // gContentLength when the stream was made
    StreamLog log;
};

class ConverterFakes {
public:
    // Installs recording fakes in the slots most loads reach.
    ConverterFakes() {
        made_.clear();
        HTConvert_install("HTML_toPresent", fake<0>);
        HTConvert_install("HTPlain_new", fake<1>);
        HTConvert_install("SaveLocally", fake<2>);
        HTConvert_install("GIF_new", fake<3>);
        HTConvert_install("HTML_toPlain", fake<4>);
    }
    ~ConverterFakes() {
        for (const char* name : kNames) HTConvert_install(name, nullptr);
    }
    ConverterFakes(const ConverterFakes&) = delete;
    ConverterFakes& operator=(const ConverterFakes&) = delete;

    static std::deque<MadeStream>& made() { return made_; }
    // The one stream made, or none.
    static const MadeStream* only() { return made_.size() == 1 ? &made_.front() : nullptr; }

private:
    static constexpr const char* kNames[] = {"HTML_toPresent", "HTPlain_new", "SaveLocally", "GIF_new",
                                             "HTML_toPlain"};
    template <int N>
    static HTDataStream* fake(HTLoadRequest*, const char*, HTAtom input, HTAtom output, HTDataStream*) {
        made_.push_back(MadeStream{kNames[N], HTAtom_string(input) ? HTAtom_string(input) : "",
                                   HTAtom_string(output) ? HTAtom_string(output) : "", gContentLength,
                                   StreamLog{}});
        return RecordingStream::make(&made_.back().log);
    }
    static inline std::deque<MadeStream> made_;
};

#endif
