// The item dialogs: "New Gopher Item", "Set Home Gopher Server", "Gopher Search" and
// "Item Details". Their checks are the gopher core's; a failed one names its message
// with the stop icon and puts the focus on the field to put right.
#pragma once
#include "ItemDialogChecks.h"
#include "platform/classlib/win32/ClassLib.h"

class CNewItemDlg : public CDialog {
public:
    explicit CNewItemDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CString m_host;
    CString m_name;
    CString m_selector;
    CString m_typeName;
    CString m_portText;
    unsigned short m_port;
};

class CSetHomeDlg : public CDialog {
public:
    explicit CSetHomeDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CString m_host;
    CString m_name;
    int m_activate;
    CString m_portText;
    unsigned short m_port;
};

class CGopherSearchDlg : public CDialog {
public:
    explicit CGopherSearchDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CString m_words;
};

class CItemDetailsDlg : public CDialog {
public:
    CItemDetailsDlg(ItemDetailsMode mode, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    ItemDetailsMode m_mode;
    CString m_host;
    CString m_typeText;   // the item's type name, shown
    CString m_name;
    CString m_selector;
    CString m_portText;
    CString m_typeName;   // the type to choose
    int m_activate;
};

// The type names the New Gopher Item and Item Details combos list, in their order.
extern const char* const kItemTypeChoices[17];
// The longest type name the combos take.
const int kTypeNameMax = 30;
