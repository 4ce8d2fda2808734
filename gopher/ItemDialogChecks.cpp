// The checks of the item dialogs and the layouts of Item Details.
#include "ItemDialogChecks.h"

#include "GopherStrings.h"
#include "ItemDialogIds.h"

namespace {

// Turns what was entered in an item dialog into either a pass or one message with its field. The
// checks run in a fixed order and stop at the first failure, so a second fault shows only once the
// first is put right. Both server dialogs end with the port check, which writes the caller's port
// only when it passes. Apart from that, a command number, the window and the item type choose a
// mode, and the mode alone fixes the layout.
const unsigned kItemDetailsCommand = 32785;
const unsigned kDifferentTypeCommand = 32822;
const int kOkButton = 1;

DialogCheck Fail(int stringId, int controlId)
{
    DialogCheck check;
    check.stringId = stringId;
    check.controlId = controlId;
    return check;
}

DialogCheck CheckPortField(const CString& portText, unsigned short& port, int controlId)
{
    switch (CheckPortText(portText, port)) {
    case PortCheck::kEmpty:
        return Fail(IDS_GOPHER_NO_PORT, controlId);
    case PortCheck::kIllegal:
        return Fail(IDS_GOPHER_BAD_PORT, controlId);
    case PortCheck::kOk:
        break;
    }
    // A default DialogCheck has stringId 0, which Passed() reads as success.
    return DialogCheck();
}

}  // namespace

PortCheck CheckPortText(const CString& text, unsigned short& port)
{
    if (text.IsEmpty())
        return PortCheck::kEmpty;
    int at = 0;
    while (at < text.GetLength() && (text[at] == ' ' || text[at] == '\t'))
        at++;
    // Blanks alone are kIllegal, not kEmpty, so they get the bad-port message instead of the
    // missing-port one.
    if (at == text.GetLength())
        return PortCheck::kIllegal;
    unsigned long value = 0;
    for (; at < text.GetLength(); at++) {
        char c = text[at];
        if (c < '0' || c > '9')
            return PortCheck::kIllegal;
        // The value can reach 655359 at most (65535 * 10 + 9), so it cannot wrap; the loop still
        // runs on, because a later non-digit must be found.
        if (value <= 65535)   // saturates: anything above is out of range anyway
            value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value < 1 || value > 65535)
        return PortCheck::kIllegal;
    port = static_cast<unsigned short>(value);
    return PortCheck::kOk;
}

DialogCheck CheckNewItem(const CString& name, const CString& host, const CString& portText, unsigned short& port)
{
    if (name.IsEmpty())
        return Fail(IDS_GOPHER_NO_NICKNAME, IDC_NEW_NAME);
    if (host.IsEmpty())
        return Fail(IDS_GOPHER_NO_HOST, IDC_NEW_HOST);
    return CheckPortField(portText, port, IDC_NEW_PORT);
}

DialogCheck CheckSetHome(const CString& name, const CString& portText, unsigned short& port)
{
    if (name.IsEmpty())
        return Fail(IDS_GOPHER_NO_NICKNAME, IDC_HOME_NAME);
    return CheckPortField(portText, port, IDC_HOME_PORT);
}

bool SetHomeAsksAboutHost(const CString& host, BOOL activate) { return host.IsEmpty() && activate; }

DialogCheck CheckSearchWords(const CString& words)
{
    return words.IsEmpty() ? Fail(IDS_GOPHER_NO_WORDS, IDC_SEARCH_WORDS) : DialogCheck();
}

ItemDetailsMode ChooseItemDetailsMode(unsigned command, bool inBookmarkWindow, char type)
{
    if (command == kDifferentTypeCommand)
        return ItemDetailsMode::kDifferentType;
    // Types 2 and 7 fall through to kDetails even in the bookmark window, and so does every
    // command other than these two.
    if (command == kItemDetailsCommand && inBookmarkWindow && type != '2' && type != '7')
        return ItemDetailsMode::kBookmarkDetails;
    return ItemDetailsMode::kDetails;
}

ItemDetailsLayout LayoutForItemDetails(ItemDetailsMode mode)
{
    switch (mode) {
    case ItemDetailsMode::kBookmarkDetails:
        // The three flags are cancelShown, activateShown and typeComboShown; their order must
        // follow the struct's.
        return {"Item Details", true, true, false, kOkButton, HID_ITEM_DETAILS};
    case ItemDetailsMode::kDifferentType:
        return {"Get Item As Different Type", true, false, true, IDC_ITEM_TYPE, HID_DIFFERENT_TYPE};
    case ItemDetailsMode::kDetails:
        break;
    }
    return {"Item Details", false, false, false, kOkButton, HID_ITEM_DETAILS};
}
