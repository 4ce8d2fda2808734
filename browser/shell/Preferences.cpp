// gPrefs: defaults, reading brovia.ini, the viewer list and writing the changed keys.
#include "Preferences.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTOutOfMemory.h"
#include "platform/profile/PrivateProfile.h"
#include "PrefsPaths.h"

// Holds the program's settings and moves them between memory and the ini file at gIniPath.
// Prefs_SetDefaults has to come first, because Prefs_Read offers each field's present value as the
// default for its key. Prefs_Read also builds the custom menu, if enabled, and the linked list of
// viewers, which Prefs_Free releases. Prefs_Write puts back only part of the keys, with the same
// sections, names and text forms that reading expects.
Preferences gPrefs;
// Prefs_SetDefaults copies this pointer into the preferences, so it has to be set before that call
// to have an effect.
struct ToolbarButton* gPrefsToolbarTable = nullptr;

namespace {

const char kSource[] = "..\\..\\..\\browser\\shell\\PREFS";

// Red sits in the low byte, as in a Windows COLORREF: (0, 128, 128) gives 0x808000.
uint32_t rgb(int r, int g, int b) { return (uint32_t)r | ((uint32_t)g << 8) | ((uint32_t)b << 16); }

// Cuts text that is too long and always terminates. The text must not lie inside the field itself.
void copy_text(char* field, size_t size, const char* text) {
    snprintf(field, size, "%s", text);
}

// Reads into `field` at most size - 1 characters, the field's text as the default.
void read_text(const char* section, const char* key, char* field, uint32_t size) {
    // The field is both the default and the output buffer, so the default is passed from a copy.
    std::string current(field);
    Profile_GetString(section, key, current.c_str(), field, size, gIniPath);
}

// The present value is used only when the key is missing. A key with any text other than yes or
// true sets the field to 0.
void read_yes(const char* section, const char* key, int32_t* field) {
    char text[64];
    Profile_GetString(section, key, *field ? "yes" : "no", text, sizeof text, gIniPath);
    *field = Prefs_IsYes(text);
}

void read_int(const char* section, const char* key, int32_t* field) {
    *field = (int32_t)Profile_GetInt(section, key, *field, gIniPath);
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One "%d" of sscanf: blanks, a sign, digits. Missing digits fail, and the rest of
// the line is not read; a number beyond int is read whole and kept as -1, out of range.
bool scan_int(const char** cursor, long* value) {
    // Works on a local pointer; the cursor moves only on success.
    const char* p = *cursor;
    while (is_space(*p)) p++;
    bool minus = false;
    if (*p == '+' || *p == '-') minus = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    long long v = 0;
    bool beyond = false;
    for (; *p >= '0' && *p <= '9'; p++) {
        if (!beyond) v = v * 10 + (*p - '0');
        // Digits stop being added once the value passes INT_MAX + 1, so v cannot overflow. The
        // extra 1 lets -2147483648 through, while 2147483648 without a sign is turned into -1
        // below.
        beyond = beyond || v > (long long)INT_MAX + 1;
    }
    if (minus) v = -v;
    *value = beyond || v > INT_MAX || v < INT_MIN ? -1 : (long)v;
    *cursor = p;
    return true;
}

// "r,g,b"; a component that is missing, not a number or outside 0-255 reads as
// 0 for red and green and 255 for blue.
uint32_t parse_color(const char* text) {
    const int fallback[3] = {0, 0, 255};
    int parts[3] = {-1, -1, -1};
    const char* p = text;
    for (int i = 0; i < 3; i++) {
        long v;
        if (i > 0) {
            // The comma must follow the number directly; blanks are accepted only after it.
            // Leaving the loop early keeps -1 in the remaining parts, which then take their
            // fallbacks: "300,20" reads as 0, 20, 255.
            if (*p != ',') break;
            p++;
        }
        if (!scan_int(&p, &v)) break;
        parts[i] = v >= 0 && v <= 255 ? (int)v : -1;
    }
    for (int i = 0; i < 3; i++)
        if (parts[i] < 0) parts[i] = fallback[i];
    return rgb(parts[0], parts[1], parts[2]);
}

// The inverse of parse_color: 0x808000 gives "0,128,128".
void format_color(char* out, size_t size, uint32_t color) {
    snprintf(out, size, "%d,%d,%d", (int)(color & 0xFF), (int)((color >> 8) & 0xFF),
             (int)((color >> 16) & 0xFF));
}

void read_color(const char* key, uint32_t* field) {
    char current[64], text[64];
    // The present color goes through text as the default, so a missing key returns it unchanged. A
    // damaged value takes the fallbacks of parse_color instead.
    format_color(current, sizeof current, *field);
    Profile_GetString("Settings", key, current, text, sizeof text, gIniPath);
    *field = parse_color(text);
}

void read_margin(const char* key, float* field) {
    char current[64], text[64];
    // A margin of 0.75 is offered as "0.75". Text that does not start with a number reads as 0,
    // not as the present margin.
    snprintf(current, sizeof current, "%g", (double)*field);
    Profile_GetString("PageSetup", key, current, text, sizeof text, gIniPath);
    *field = (float)strtod(text, nullptr);
}

// atoi without its overflow: beyond int it saturates.
int to_int(const char* text) {
    const char* p = text;
    while (is_space(*p)) p++;
    bool minus = false;
    if (*p == '+' || *p == '-') minus = *p++ == '-';
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        if (v <= INT_MAX) v = v * 10 + (*p - '0');
    if (minus) v = -v;
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
}

void read_custom_menu(Preferences* prefs) {
    // A menu from an earlier read is freed first, so reading again replaces the entries instead of
    // adding to them.
    if (prefs->customMenu.pool) Hash_Free(&prefs->customMenu);
    if (Hash_Init(&prefs->customMenu) != 0) {
        ERR_OutOfMemory(kSource, "Prefs_Read");
        return;
    }
    read_text("Custom_URL_Menu", "Name", prefs->customMenuName, 255);
    if (!prefs->customMenuName[0]) copy_text(prefs->customMenuName, sizeof prefs->customMenuName, "URL");
    char text[64];
    Profile_GetString("Custom_URL_Menu", "Count", "0", text, sizeof text, gIniPath);
    int count = to_int(text);
    // At most 32 entries are read, numbered from 1; a count of 0 or less reads none.
    if (count > 32) count = 32;
    for (int i = 1; i <= count; i++) {
        char key[32], title[255], url[1024];
        snprintf(key, sizeof key, "Title_%d", i);
        Profile_GetString("Custom_URL_Menu", key, "", title, sizeof title, gIniPath);
        snprintf(key, sizeof key, "URL_%d", i);
        Profile_GetString("Custom_URL_Menu", key, "", url, sizeof url, gIniPath);
        // The address decides: without one the entry is a separator, even if it has a title. With
        // an address but no title, the first 255 characters of the address serve as the title.
        if (url[0]) {
            char from_url[256];
            snprintf(from_url, sizeof from_url, "%.255s", url);
            Hash_Insert(&prefs->customMenu, title[0] ? title : from_url, url, 0);
        } else {
            // The separator; a second one, like any repeated title, is refused.
            Hash_Insert(&prefs->customMenu, "-", "", 0);
        }
    }
}

}  // namespace

int Prefs_IsYes(const char* text) {
    if (!text) return 0;
    const char* yes[] = {"yes", "true"};
    for (const char* word : yes) {
        size_t i = 0;
        for (; word[i] && text[i]; i++) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
            if (c != word[i]) break;
        }
        // Both strings must end together, so "YES" matches but "ye" and "yesx" do not.
        if (!word[i] && !text[i]) return 1;
    }
    return 0;
}

// Overwrites fields without freeing anything, so on preferences already read Prefs_Free must come
// first or the viewer list is lost. The custom menu is not touched: a record other than a static
// one has to be zeroed beforehand, since read_custom_menu tests its pool.
void Prefs_SetDefaults(Preferences* prefs) {
    prefs->displayInlineImages = 1;
    prefs->linkFontBits = PREFS_LINK_UNDERLINE;
    prefs->proxyServer[0] = '\0';
    prefs->newsServer[0] = '\0';
    prefs->documentCacheSize = 4;
    prefs->imageCacheSize = 50;
    prefs->visitedHorizonDays = 1;
    copy_text(prefs->defaultStyleSheet, sizeof prefs->defaultStyleSheet, "MixedMedium");
    prefs->historyExpireDays = 30;
    copy_text(prefs->homePage, sizeof prefs->homePage, "initial.htm");
    prefs->linkColor = rgb(0, 0, 255);
    prefs->visitedLinkColor = rgb(0, 128, 128);
    prefs->noProxyHosts[0] = '\0';
    prefs->customMenuEnabled = 0;
    prefs->saveSessionHistoryOnExit = 0;
    prefs->useTemporaryFiles = 0;
    prefs->tempDirectory[0] = '\0';
    prefs->deleteTempFilesOnExit = 1;
    PageSetup& page = prefs->pageSetup;
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = 0.75f;
    copy_text(page.headerLeft, sizeof page.headerLeft, "&w");
    copy_text(page.headerRight, sizeof page.headerRight, "Page &p of &P");
    copy_text(page.footerLeft, sizeof page.footerLeft, "&D");
    copy_text(page.footerRight, sizeof page.footerRight, "&t");
    copy_text(prefs->helpFile, sizeof prefs->helpFile, "topics.htm");
    prefs->useAlternativeWinsock = 0;
    prefs->greyBackground = 0;
    prefs->documentWindowWidth = 500;
    prefs->documentWindowHeight = 400;
    copy_text(prefs->hotlistFile, sizeof prefs->hotlistFile, "hotlist.htm");
    prefs->toolbarButtonSize = 32;
    prefs->toolbarButtonCount = 10;
    // The table is shared, not copied, and Prefs_Free does not release it.
    prefs->toolbarButtons = gPrefsToolbarTable;
    prefs->viewers = nullptr;
    prefs->mailCommand[0] = '\0';
    prefs->telnetCommand[0] = '\0';
}

// A missing key keeps the field as it was. The sizes given to read_text are limits on the fields,
// terminator included, and have to change together with them. Calling this twice without
// Prefs_Free in between adds the viewers to the list again.
void Prefs_Read(Preferences* prefs) {
    read_yes("Main", "Display Inline Images", &prefs->displayInlineImages);
    read_text("Main", "Temp_Directory", prefs->tempDirectory, 260);
    read_yes("Viewers", "Use_Temporary_Files", &prefs->useTemporaryFiles);
    read_yes("Main", "Delete_Temp_Files_On_Exit", &prefs->deleteTempFilesOnExit);
    read_yes("Main", "Save_Session_History_On_Exit", &prefs->saveSessionHistoryOnExit);
    read_yes("Services", "Use_QL_Vane", &prefs->useAlternativeWinsock);
    // The underline is a single bit, so it goes through a temporary integer and the other font
    // bits are put back unchanged.
    int32_t underline = (prefs->linkFontBits & PREFS_LINK_UNDERLINE) != 0;
    read_yes("Main", "Anchor Underline", &underline);
    prefs->linkFontBits = (uint8_t)(underline ? prefs->linkFontBits | PREFS_LINK_UNDERLINE
                                              : prefs->linkFontBits & ~PREFS_LINK_UNDERLINE);
    read_color("Anchor Color", &prefs->linkColor);
    read_color("Anchor Color Visited", &prefs->visitedLinkColor);
    read_text("Styles", "Default_Style_Sheet", prefs->defaultStyleSheet, 256);
    read_text("Main", "Help_File", prefs->helpFile, 260);
    read_text("Main", "Hotlist_File", prefs->hotlistFile, 260);
    read_text("Services", "NNTP_Server", prefs->newsServer, 256);
    read_text("Services", "Proxy_Server", prefs->proxyServer, 1024);
    read_text("Services", "No_Proxy", prefs->noProxyHosts, 1024);
    read_text("Main", "Home Page", prefs->homePage, 1024);
    read_yes("Main", "Grey Background", &prefs->greyBackground);
    read_int("Document Caching", "Number", &prefs->documentCacheSize);
    read_int("Image Caching", "Number", &prefs->imageCacheSize);
    read_int("Main", "Anchor_Visitation_Horizon", &prefs->visitedHorizonDays);
    read_int("Main", "History_Expire_Days", &prefs->historyExpireDays);
    read_int("Document Windows", "width", &prefs->documentWindowWidth);
    read_int("Document Windows", "height", &prefs->documentWindowHeight);
    PageSetup& page = prefs->pageSetup;
    read_margin("margin_left", &page.marginLeft);
    read_margin("margin_top", &page.marginTop);
    read_margin("margin_right", &page.marginRight);
    read_margin("margin_bottom", &page.marginBottom);
    read_text("PageSetup", "header_left", page.headerLeft, 64);
    read_text("PageSetup", "header_right", page.headerRight, 64);
    read_text("PageSetup", "footer_left", page.footerLeft, 64);
    read_text("PageSetup", "footer_right", page.footerRight, 64);
    read_text("Helpers", "mailto", prefs->mailCommand, 260);
    read_text("Helpers", "telnet", prefs->telnetCommand, 260);
    read_yes("Custom_URL_Menu", "Enable", &prefs->customMenuEnabled);
    // Depends on the enable flag read just above; with the menu off, its entries are not looked
    // up.
    if (prefs->customMenuEnabled) read_custom_menu(prefs);
    Prefs_ReadViewers(prefs);
}

void Prefs_ReadViewers(Preferences* prefs) {
    for (int n = 0;; n++) {
        char key[32], type[63];
        snprintf(key, sizeof key, "TYPE%d", n);
        Profile_GetString("Viewers", key, "", type, sizeof type, gIniPath);
        // Numbering starts at TYPE0 and the first missing or empty key ends the list, so after a
        // gap later types are not seen.
        if (!type[0]) break;
        ViewerRecord* viewer = static_cast<ViewerRecord*>(HT_Calloc(1, sizeof(ViewerRecord)));
        if (!viewer) {
            ERR_OutOfMemory(kSource, "Prefs_ReadViewers");
            // The viewers linked so far stay in the list and remain usable.
            return;
        }
        viewer->mimeType = HTAtom_intern(type);
        // The type's own text is the key for its command here, and for its suffixes, encoding and
        // description in their sections.
        Profile_GetString("Viewers", type, "", viewer->command, sizeof viewer->command, gIniPath);
        char* percent = strchr(viewer->command, '%');
        // Drops the l from the first "%l", turning "%ls" into "%s". The pieces overlap, hence
        // memmove, and the extra 1 carries the terminator along.
        if (percent && percent[1] == 'l') memmove(percent + 1, percent + 2, strlen(percent + 2) + 1);
        if (!viewer->command[0]) copy_text(viewer->command, sizeof viewer->command, "mplayer %s");
        Profile_GetString("Suffixes", type, "", viewer->suffixes, 255, gIniPath);
        char encoding[31];
        Profile_GetString("Encodings", type, "", encoding, sizeof encoding, gIniPath);
        viewer->encoding = HTAtom_intern(encoding[0] ? encoding : "binary");
        Profile_GetString("MIME_Descriptions", type, "", viewer->description,
                          sizeof viewer->description, gIniPath);
        if (!viewer->description[0]) copy_text(viewer->description, sizeof viewer->description, type);
        // Each viewer goes in front, so the list runs from the last TYPE number to the first, and
        // a search from the head meets later entries first.
        viewer->next = prefs->viewers;
        prefs->viewers = viewer;
    }
}

// Settings that are read but not written here, such as the news server or the margins, keep
// whatever the ini file says.
void Prefs_Write(const Preferences* prefs) {
    char number[32], color[64];
    const char* yes = "yes";
    const char* no = "no";
    Profile_WriteString("Main", "Display Inline Images", prefs->displayInlineImages ? yes : no, gIniPath);
    Profile_WriteString("Main", "Anchor Underline",
                        (prefs->linkFontBits & PREFS_LINK_UNDERLINE) ? yes : no, gIniPath);
    Profile_WriteString("Main", "Delete_Temp_Files_On_Exit", prefs->deleteTempFilesOnExit ? yes : no,
                        gIniPath);
    Profile_WriteString("Main", "Save_Session_History_On_Exit",
                        prefs->saveSessionHistoryOnExit ? yes : no, gIniPath);
    snprintf(number, sizeof number, "%d", (int)prefs->historyExpireDays);
    Profile_WriteString("Main", "History_Expire_Days", number, gIniPath);
    // The number buffer is reused, so each value must be written before the next is formatted; the
    // same holds for the color buffer below.
    snprintf(number, sizeof number, "%d", (int)prefs->visitedHorizonDays);
    Profile_WriteString("Main", "Anchor_Visitation_Horizon", number, gIniPath);
    Profile_WriteString("Viewers", "Use_Temporary_Files", prefs->useTemporaryFiles ? yes : no, gIniPath);
    Profile_WriteString("Styles", "Default_Style_Sheet", prefs->defaultStyleSheet, gIniPath);
    Profile_WriteString("Services", "Proxy_Server", prefs->proxyServer, gIniPath);
    Profile_WriteString("Main", "Home Page", prefs->homePage, gIniPath);
    Profile_WriteString("Main", "Temp_Directory", prefs->tempDirectory, gIniPath);
    format_color(color, sizeof color, prefs->linkColor);
    Profile_WriteString("Settings", "Anchor Color", color, gIniPath);
    format_color(color, sizeof color, prefs->visitedLinkColor);
    Profile_WriteString("Settings", "Anchor Color Visited", color, gIniPath);
}

void Prefs_Free(Preferences* prefs) {
    if (prefs->customMenuEnabled && prefs->customMenu.pool) Hash_Free(&prefs->customMenu);
    while (prefs->viewers) {
        // The link is taken before the record is freed. The list head ends as null, so the viewers
        // can be read afresh afterwards.
        ViewerRecord* next = prefs->viewers->next;
        HT_Free(prefs->viewers);
        prefs->viewers = next;
    }
}
