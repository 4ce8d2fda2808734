// What the item dialogs check at OK, in their order, and how Item Details lays itself
// out for each of its modes. Each failed check names its message and the field that
// gets the focus.
#pragma once
#include "platform/classlib/core/ClassCore.h"

enum class PortCheck { kOk, kEmpty, kIllegal };

// Optional blanks, then digits: kOk with the port for 1..65535. An empty text is kEmpty;
// every other text (signs, letters, blanks after the digits, 0, too large) is kIllegal.
PortCheck CheckPortText(const CString& text, unsigned short& port);

struct DialogCheck {
    int stringId = 0;    // 0: passed
    int controlId = 0;   // the field to put right
    bool Passed() const { return stringId == 0; }
};

// "New Gopher Item": name, host, port text, port range.
DialogCheck CheckNewItem(const CString& name, const CString& host, const CString& portText, unsigned short& port);
// "Set Home Gopher Server": name, port text, port range. The empty host is asked about
// afterwards (SetHomeAsksAboutHost).
DialogCheck CheckSetHome(const CString& name, const CString& portText, unsigned short& port);
// An empty host with Activate on asks (string 75) whether to go on with Activate off.
bool SetHomeAsksAboutHost(const CString& host, BOOL activate);
// "Gopher Search": words must be there.
DialogCheck CheckSearchWords(const CString& words);

enum class ItemDetailsMode { kDetails, kBookmarkDetails, kDifferentType };

// Command 32822 asks for another type; 32785 shows details, with the Activate check box
// only in the bookmark window and never for CSO and index items.
ItemDetailsMode ChooseItemDetailsMode(unsigned command, bool inBookmarkWindow, char type);

struct ItemDetailsLayout {
    const char* caption;
    bool cancelShown;
    bool activateShown;   // the check box and its frame
    bool typeComboShown;  // the combo, over the type text
    int focusId;
    int helpId;
};

ItemDetailsLayout LayoutForItemDetails(ItemDetailsMode mode);
