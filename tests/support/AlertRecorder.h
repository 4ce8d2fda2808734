// Test stand-in for the error service's presenter: records every box and prompt
// instead of showing it, with the tool bar animation state at that moment, and
// answers from a queue.
#ifndef ALERTRECORDER_H
#define ALERTRECORDER_H

#include <string.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "generic/shared/HTAlert.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTProgress.h"

// Swaps its own callbacks in for the alert presenter and the busy display while an object lives,
// and puts the former ones back when it dies. The callbacks are plain functions without an object
// to reach, so the recordings, the queued answers and the animation state are static and shared by
// all instances. A test queues its answers first, runs the code that raises the boxes, then reads
// them back in the order they came.
class AlertRecorder {
public:
    enum Kind { WARNING, ERROR_BOX, YES_NO, USER_PASSWORD, BEEP };
    struct Shown {
        Kind kind;
        std::string text;
        std::string caption;
        int animation;   // the tool bar animation while the box was up
    };

    // Static state outlives an object, so it is emptied here before the callbacks go in; otherwise
    // one test would see the boxes and leftover answers of the last.
    AlertRecorder() {
        shown_.clear();
        yes_.clear();
        logins_.clear();
        animation_ = 0;
        AlertPresenter mine = {warning, error, yes_no, user_password, beep};
        previous_ = Alert_SetPresenter(mine);
        BusyDisplay display = {};
        display.setBusy = set_busy;
        previous_display_ = Busy_SetDisplay(display);
    }
    ~AlertRecorder() {
        Alert_SetPresenter(previous_);
        Busy_SetDisplay(previous_display_);
    }
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    const std::vector<Shown>& shown() const { return shown_; }
    void clear() { shown_.clear(); }
    void answerYes(bool yes) { yes_.push_back(yes); }
    // The next prompt is answered OK with these texts.
    void answerLogin(const std::string& user, const std::string& password) {
        logins_.emplace_back(user, password);
    }
    static int animation() { return animation_; }
    static void setAnimation(int on) { animation_ = on; }

private:
    static void warning(const char* text, const char* caption) {
        shown_.push_back({WARNING, text, caption, animation_});
    }
    static int error(const char* text, const char* caption) {
        shown_.push_back({ERROR_BOX, text, caption, animation_});
        return 1;
    }
    // Answers are used up first in, first out; with none queued the answer is no.
    static int yes_no(const char* question, const char* caption) {
        shown_.push_back({YES_NO, question, caption, animation_});
        bool yes = !yes_.empty() && yes_.front();
        if (!yes_.empty()) yes_.pop_front();
        return yes ? 1 : 0;
    }
    static void user_password(const char* prompt, char** user, char** password) {
        shown_.push_back({USER_PASSWORD, prompt, "", animation_});
        // With no login queued, user and password stay as the caller set them.
        if (logins_.empty()) return;
        *user = copy(logins_.front().first);
        *password = copy(logins_.front().second);
        logins_.pop_front();
    }
    static void beep(unsigned int type) { shown_.push_back({BEEP, std::to_string(type), "", animation_}); }
    static char* copy(const std::string& s) {
        // One byte more than the text, for the closing zero: "abc" takes 4.
        char* p = static_cast<char*>(HT_Malloc(s.size() + 1));
        if (p) memcpy(p, s.c_str(), s.size() + 1);
        return p;
    }
    // Hands back the former state, so that a caller can restore it.
    static int set_busy(int on) {
        int was = animation_;
        animation_ = on;
        return was;
    }

    static inline std::vector<Shown> shown_;
    static inline std::deque<bool> yes_;
    static inline std::deque<std::pair<std::string, std::string>> logins_;
    static inline int animation_ = 0;
    AlertPresenter previous_;
    BusyDisplay previous_display_;
};

#endif
