// Pieces the news tests share: a box recorder in place of the news reader's presenter,
// files written and read whole, and a fixed tick.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "news/NewsBox.h"
#include "platform/clock/TickSource.h"

// Records every box while it lives; answers OK (or the queued answer).
class BoxRecorder {
public:
    struct Box {
        std::string text, caption;
        unsigned type;
        void* owner;
    };
    BoxRecorder() : previous_(NewsBox_SetPresenter(Show)) { Current() = this; }
    ~BoxRecorder()
    {
        NewsBox_SetPresenter(previous_);
        Current() = nullptr;
    }
    std::vector<Box> boxes;
    int answer = 1;

private:
    NewsBoxPresenter previous_;
    static BoxRecorder*& Current()
    {
        static BoxRecorder* current = nullptr;
        return current;
    }
    static int Show(void* owner, const char* text, const char* caption, unsigned type)
    {
        Current()->boxes.push_back({text ? text : "", caption ? caption : "", type, owner});
        return Current()->answer;
    }
};

// "caption: text" lines of the boxes a recorder or a presenter kept.
template <class Shown>
std::string BoxLines(const std::vector<Shown>& boxes)
{
    std::string text;
    for (const Shown& b : boxes)
        text += b.caption + ": " + b.text + "\n";
    return text;
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The tick stands at Value() while it lives; tests change Value().
class SetTick {
public:
    SetTick() : previous_(Tick_SetSource(Now)) {}
    ~SetTick() { Tick_SetSource(previous_); }
    static uint32_t& Value()
    {
        static uint32_t value = 0;
        return value;
    }

private:
    TickSource previous_;
    static uint32_t Now() { return Value(); }
};
