// The checks of the item dialogs, in their order, and the layouts of Item Details.
#include <gtest/gtest.h>

#include <string>

#include "gopher/GopherStrings.h"
#include "gopher/ItemDialogChecks.h"
#include "gopher/ItemDialogIds.h"
#include "tests/gopher/GopherCoreTest.h"

// Puts typed texts through the checks behind the item dialogs and compares the message and control
// they report. A port text is judged first by itself, then as the last field of the new-item and
// home dialogs, where only the first failing field is reported. The rest covers the question about
// an empty home host, the search words, and which form Item Details takes for a command, a list
// and an item type. The checks are called directly, without opening a window.
TEST(ItemDialogChecks, PortTexts)
{
    // Blanks are accepted before the digits but not behind them, and a sign is refused even in
    // "+70". Leading zeros do no harm: "\t 070" is 70. A text of blanks only counts as illegal,
    // not as empty. The last row is too long for 64 bits and must not wrap round into the valid
    // range.
    const struct {
        const char* text;
        PortCheck check;
        unsigned short port;
    } cases[] = {
        {"", PortCheck::kEmpty, 0},          {"0", PortCheck::kIllegal, 0},
        {"1", PortCheck::kOk, 1},            {"65535", PortCheck::kOk, 65535},
        {"65536", PortCheck::kIllegal, 0},   {"-1", PortCheck::kIllegal, 0},
        {" 70", PortCheck::kOk, 70},         {"\t 070", PortCheck::kOk, 70},
        {"7x", PortCheck::kIllegal, 0},      {"abc", PortCheck::kIllegal, 0},
        {"70 ", PortCheck::kIllegal, 0},     {"   ", PortCheck::kIllegal, 0},
        {"+70", PortCheck::kIllegal, 0},     {"99999", PortCheck::kIllegal, 0},
        {"99999999999999999999", PortCheck::kIllegal, 0},
    };
    for (const auto& c : cases) {
        unsigned short port = 0;
        EXPECT_EQ(c.check, CheckPortText(c.text, port)) << '"' << c.text << '"';
        // Every refused text is expected to leave the port at 0.
        EXPECT_EQ(c.port, port) << '"' << c.text << '"';
    }
}

TEST(ItemDialogChecks, NewItemOrder)
{
    const struct {
        const char *name, *host, *port;
        // The message to show and the control it is about; 0 in both means that the fields passed.
        // The row with no name and port "7x" reports the name, since the order is name, host,
        // port.
        int stringId, controlId;
    } cases[] = {
        {"", "", "", IDS_GOPHER_NO_NICKNAME, IDC_NEW_NAME},
        {"n", "", "", IDS_GOPHER_NO_HOST, IDC_NEW_HOST},
        {"n", "h", "", IDS_GOPHER_NO_PORT, IDC_NEW_PORT},
        {"n", "h", "0", IDS_GOPHER_BAD_PORT, IDC_NEW_PORT},
        {"n", "h", "65536", IDS_GOPHER_BAD_PORT, IDC_NEW_PORT},
        {"n", "h", "7x", IDS_GOPHER_BAD_PORT, IDC_NEW_PORT},
        {"", "h", "7x", IDS_GOPHER_NO_NICKNAME, IDC_NEW_NAME},
        {"n", "h", "70", 0, 0},
    };
    for (const auto& c : cases) {
        unsigned short port = 0;
        DialogCheck check = CheckNewItem(c.name, c.host, c.port, port);
        EXPECT_EQ(c.stringId, check.stringId) << c.name << "|" << c.host << "|" << c.port;
        EXPECT_EQ(c.controlId, check.controlId) << c.name << "|" << c.host << "|" << c.port;
        // The port is filled in only when the whole check passes; the one passing row has port 70.
        EXPECT_EQ(c.stringId == 0 ? 70 : 0, port);
    }
}

TEST(ItemDialogChecks, SetHomeOrder)
{
    // There is no host column, because an empty host is not an error in this dialog.
    const struct {
        const char *name, *port;
        int stringId, controlId;
    } cases[] = {
        {"", "", IDS_GOPHER_NO_NICKNAME, IDC_HOME_NAME},
        {"n", "", IDS_GOPHER_NO_PORT, IDC_HOME_PORT},
        {"n", "-1", IDS_GOPHER_BAD_PORT, IDC_HOME_PORT},
        {"n", "70", 0, 0},
    };
    for (const auto& c : cases) {
        unsigned short port = 0;
        DialogCheck check = CheckSetHome(c.name, c.port, port);
        EXPECT_EQ(c.stringId, check.stringId) << c.name << "|" << c.port;
        EXPECT_EQ(c.controlId, check.controlId) << c.name << "|" << c.port;
    }
    // The host is asked about only after the fields passed, and only with Activate on.
    EXPECT_TRUE(SetHomeAsksAboutHost("", TRUE));
    // The question needs both an empty host and Activate on; changing either one is enough to drop
    // it.
    EXPECT_FALSE(SetHomeAsksAboutHost("", FALSE));
    EXPECT_FALSE(SetHomeAsksAboutHost("h", TRUE));
    EXPECT_EQ(IDS_GOPHER_NO_WORDS, CheckSearchWords("").stringId);
    EXPECT_EQ(IDC_SEARCH_WORDS, CheckSearchWords("").controlId);
    EXPECT_TRUE(CheckSearchWords("w").Passed());
}

TEST(ItemDialogChecks, ItemDetailsModes)
{
    // Command 32822 gives the different-type form whatever the list or type. With 32785 the
    // bookmark form needs the bookmark list as well as a suitable type: '1' gets it, '2' and '7'
    // get the plain details.
    const struct {
        unsigned command;
        bool bookmarks;
        char type;
        ItemDetailsMode mode;
    } cases[] = {
        {32785, false, '1', ItemDetailsMode::kDetails},
        {32785, true, '1', ItemDetailsMode::kBookmarkDetails},
        {32785, true, '2', ItemDetailsMode::kDetails},
        {32785, true, '7', ItemDetailsMode::kDetails},
        {32822, false, '0', ItemDetailsMode::kDifferentType},
        {32822, true, '1', ItemDetailsMode::kDifferentType},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mode, ChooseItemDetailsMode(c.command, c.bookmarks, c.type)) << c.command << c.bookmarks << c.type;

    // The plain form only shows the item, so Cancel, the Activate box and the type list are
    // hidden. The bookmark form has Cancel and Activate, and the different-type form shows the
    // type list and puts the focus there.
    ItemDetailsLayout details = LayoutForItemDetails(ItemDetailsMode::kDetails);
    EXPECT_STREQ("Item Details", details.caption);
    EXPECT_FALSE(details.cancelShown);
    EXPECT_FALSE(details.activateShown || details.typeComboShown);
    ItemDetailsLayout bookmark = LayoutForItemDetails(ItemDetailsMode::kBookmarkDetails);
    EXPECT_TRUE(bookmark.cancelShown && bookmark.activateShown);
    ItemDetailsLayout other = LayoutForItemDetails(ItemDetailsMode::kDifferentType);
    EXPECT_STREQ("Get Item As Different Type", other.caption);
    EXPECT_TRUE(other.typeComboShown);
    EXPECT_EQ(IDC_ITEM_TYPE, other.focusId);
    EXPECT_EQ(HID_DIFFERENT_TYPE, other.helpId);
}
