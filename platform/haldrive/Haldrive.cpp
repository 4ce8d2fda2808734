// haldrive.exe, the stand-in of the suite's terminal-settings program: "haldrive CODE PATH"
// shows the emulator's COLOR and KEY MAP sections of the file as editable lines and saves
// them; without arguments it lists ETC's *.cfg files.
// For tests: HALDRIVE_LOG names a file that gets the command line; HALDRIVE_SCRIPT a file of
// edits applied without the dialog, "[SECTION] KEY=VALUE" a line (a key map line without
// "=" is added as it stands); HALDRIVE_WAIT a file to wait for before exiting.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/profile/PrivateProfile.h"

namespace {
// The emulator codes the telnet program passes, and the names of their sections.
const char* EmulatorName(const std::string& code) {
    static const struct {
        const char* code;
        const char* name;
    } names[] = {{"4", "VT100"}, {"5", "VT220"}, {"2", "ORV-3278"}, {"0", "ANSI"}, {"3", "ORV-5250"}, {"1", "HFT"}};
    for (const auto& n : names)
        if (code == n.code)
            return n.name;
    return nullptr;
}

// The words of the command line: quoted ones keep their blanks.
std::vector<std::string> Words(const char* line) {
    std::vector<std::string> words;
    for (const char* p = line; *p;) {
        while (*p == ' ')
            ++p;
        if (!*p)
            break;
        std::string word;
        if (*p == '"') {
            for (++p; *p && *p != '"'; ++p)
                word += *p;
            if (*p == '"')
                ++p;
        } else {
            for (; *p && *p != ' '; ++p)
                word += *p;
        }
        words.push_back(word);
    }
    return words;
}

// Adds a line to the end of a section (the key maps are lines, not keys).
void AddSectionLine(const std::string& path, const std::string& section, const std::string& text) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    in.close();
    const std::string header = "[" + section + "]";
    size_t at = lines.size();
    bool found = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string trimmed = lines[i];
        while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == ' '))
            trimmed.pop_back();
        if (_stricmp(trimmed.c_str(), header.c_str()) == 0) {
            found = true;
            at = i + 1;
            while (at < lines.size() && !lines[at].empty() && lines[at][0] != '[')
                ++at;
            break;
        }
    }
    if (!found) {
        lines.push_back(header);
        at = lines.size();
    }
    lines.insert(lines.begin() + static_cast<long>(at), text);
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& l : lines)
        out << l << "\n";
}

// "KEY=VALUE" through the profile functions; a line without "=" as it stands.
void ApplyLine(const std::string& path, const std::string& section, const std::string& text) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        AddSectionLine(path, section, text);
    else
        Profile_WriteString(section.c_str(), text.substr(0, equals).c_str(), text.substr(equals + 1).c_str(),
                            path.c_str());
}

void RunScript(const char* script, const std::string& path) {
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t close = line.find(']');
        if (line.empty() || line[0] != '[' || close == std::string::npos)
            continue;
        ApplyLine(path, line.substr(1, close - 1), line.substr(close + (close + 1 < line.size() ? 2 : 1)));
    }
    Profile_WriteString(nullptr, nullptr, nullptr, path.c_str());
}

// The two sections as "[SECTION]" headers and their lines, for the edit box.
std::string SectionsText(const std::string& path, const char* emulator) {
    std::string text;
    for (const char* kind : {" COLOR", " KEY MAP"}) {
        const std::string section = std::string(emulator) + kind;
        text += "[" + section + "]\r\n";
        std::vector<char> buffer(32768);
        Profile_GetSection(section.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()), path.c_str());
        for (const char* p = buffer.data(); *p; p += strlen(p) + 1)
            text += std::string(p) + "\r\n";
    }
    return text;
}

std::string ConfigList() {
    const char* etc = getenv("ETC");
    const std::string pattern = std::string(etc ? etc : ".") + "\\*.cfg";
    std::string text = "Configuration files in " + std::string(etc ? etc : ".") + ":\r\n";
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do
            text += std::string(found.cFileName) + "\r\n";
        while (FindNextFileA(find, &found));
        FindClose(find);
    }
    return text;
}

std::string EditPath;
HWND Edit = nullptr;

// Saving: each "[SECTION]" line starts a section; its lines are written into the file.
void Save() {
    const int length = GetWindowTextLengthA(Edit);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(Edit, &text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    std::string section, line;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        else if (!line.empty() && !section.empty() && line.find('=') != std::string::npos)
            ApplyLine(EditPath, section, line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    Profile_WriteString(nullptr, nullptr, nullptr, EditPath.c_str());
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        MoveWindow(Edit, 0, 0, LOWORD(lParam), HIWORD(lParam) - 30, TRUE);
        MoveWindow(GetDlgItem(window, IDOK), 4, HIWORD(lParam) - 27, 80, 24, TRUE);
        MoveWindow(GetDlgItem(window, IDCANCEL), 90, HIWORD(lParam) - 27, 80, 24, TRUE);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && !EditPath.empty())
            Save();
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RunDialog(HINSTANCE instance, const std::string& title, const std::string& text, int show) {
    WNDCLASSA c = {};
    c.lpfnWndProc = WindowProc;
    c.hInstance = instance;
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    c.lpszClassName = "HaldriveWindow";
    RegisterClassA(&c);
    HWND window = CreateWindowA(c.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 480,
                                360, nullptr, nullptr, instance, nullptr);
    Edit = CreateWindowA("EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0,
                         0, 0, window, nullptr, instance, nullptr);
    CreateWindowA("BUTTON", EditPath.empty() ? "Close" : "Save", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                  window, reinterpret_cast<HMENU>(IDOK), instance, nullptr);
    CreateWindowA("BUTTON", "Cancel", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window, reinterpret_cast<HMENU>(IDCANCEL),
                  instance, nullptr);
    ShowWindow(window, show);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR line, int show) {
    if (const char* log = getenv("HALDRIVE_LOG")) {
        if (FILE* f = fopen(log, "a")) {
            fprintf(f, "%s\n", line);
            fclose(f);
        }
    }
    const std::vector<std::string> words = Words(line);
    // The code is optional (none for tty); the path is the last word.
    const char* emulator = words.size() >= 2 ? EmulatorName(words[0]) : nullptr;
    if (!words.empty())
        EditPath = words.back();
    if (const char* script = getenv("HALDRIVE_SCRIPT")) {
        if (!EditPath.empty())
            RunScript(script, EditPath);
    } else if (EditPath.empty()) {
        RunDialog(instance, "Haldrive", ConfigList(), show);
    } else {
        RunDialog(instance, "Haldrive - " + EditPath,
                  emulator ? SectionsText(EditPath, emulator) : "No settings for this emulator.\r\n", show);
    }
    if (const char* wait = getenv("HALDRIVE_WAIT"))
        while (GetFileAttributesA(wait) == INVALID_FILE_ATTRIBUTES)
            Sleep(100);
    return 0;
}
