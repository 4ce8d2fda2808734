// Stand-ins for the modules of the document engine and the shell that are not built
// yet: each logs its name and arguments here and answers its module's neutral or
// failure value. Each module, once built, takes the place of its stand-in.
#ifndef STUBLOG_H
#define STUBLOG_H

#include <stdio.h>

#include <string>
#include <type_traits>
#include <vector>

// "Name(arg,arg,...)": texts quoted (or null), pointers as ptr or null, numbers.
std::vector<std::string>& Stub_Log();
void Stub_ClearLog();
// The logged calls whose name begins with the prefix.
std::vector<std::string> Stub_Calls(const std::string& prefix);
// A text appended to every call as it is logged (none: nothing), e.g. the state of
// the caller at that moment.
typedef std::string (*StubSuffixFn)();
void Stub_SetSuffix(StubSuffixFn suffix);
StubSuffixFn Stub_Suffix();

class StubCall {
public:
    explicit StubCall(const char* name) : text_(name) { text_ += '('; }
    ~StubCall() {
        text_ += ')';
        if (StubSuffixFn suffix = Stub_Suffix()) text_ += suffix();
        Stub_Log().push_back(text_);
    }
    StubCall(const StubCall&) = delete;
    StubCall& operator=(const StubCall&) = delete;

    template <class T>
    StubCall& arg(T value) {
        if (count_++) text_ += ',';
        if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
            if (!value) {
                text_ += "null";
            } else {
                text_ += '"';
                text_ += value;
                text_ += '"';
            }
        } else if constexpr (std::is_pointer_v<T>) {
            text_ += value ? "ptr" : "null";
        } else if constexpr (std::is_floating_point_v<T>) {
            char buffer[32];
            snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
            text_ += buffer;
        } else {
            text_ += std::to_string(static_cast<long long>(value));
        }
        return *this;
    }

private:
    std::string text_;
    int count_ = 0;
};

// What the stand-ins answer.
struct BrowserWindow;

struct StubControl {
    std::vector<std::string> visitedLinks;   // the hrefs Document_IsLinkVisited answers 1 for
    // What BrowserWindow_LoadURL does beside logging, and answers (none: -1).
    int (*loadURL)(BrowserWindow* window, const char* address, int addToHistory, int post, int reload,
                   int reloadImages) = nullptr;
};
extern StubControl gStubControl;

#endif
