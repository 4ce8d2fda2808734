// CDelvaneDoc: the document behind every gopher-menu window. It owns the requested item
// (through its connection) and the items parsed from the server's reply as they arrive.
#pragma once
#include "FetchDocument.h"
#include "GopherMenuConnection.h"
#include "MenuParser.h"
#include "platform/classlib/win32/ClassLib.h"

// Sees every status text of a menu document, beside its windows' status lines (tests).
class GopherStatusObserver {
public:
    virtual ~GopherStatusObserver() = default;
    virtual void OnStatusText(CDocument* document, const CString& text) = 0;
};
// Returns the observer it replaces.
GopherStatusObserver* SetGopherStatusObserver(GopherStatusObserver* observer);

// The text in the status line of every view's frame, repainted at once, and to the observer.
void ShowDocumentStatus(CDocument* document, const CString& text);
// Posts WM_CLOSE to the frame of every view of the document.
void CloseDocumentViews(CDocument* document);

// Command 32795, "Bookmark this &Menu".
#define ID_GOPHER_BOOKMARK_MENU 32795

class CDelvaneDoc : public CDocument, public GopherFetchDocument {
    DECLARE_DYNCREATE(CDelvaneDoc)
public:
    CDelvaneDoc();
    ~CDelvaneDoc() override;

    // Only when the class library makes an empty document: the home server's menu.
    BOOL OnNewDocument() override;
    void OnCloseDocument() override;
    // Gives the item (taken) to the connection and this document as its owner; the
    // opener then calls the connection's Open.
    BOOL LoadItem(CGopherItem* item) override;
    BOOL OpenConnection() override { return m_connection.Open(); }

    CGopherItem* GetItem(int index) const;   // null outside the list
    int GetItemCount() const { return m_items.GetCount(); }
    CGopherItem* GetRequestedItem() const override { return m_connection.GetItem(); }
    CGopherMenuConnection& GetConnection() { return m_connection; }

    // The status line of every view's child frame, repainted at once.
    void SetStatusText(const CString& text);
    void CloseViews();
    void ParseMenu(const CString& data);
    // The end of the data: the carry-over (a last line without LF) goes.
    void FinishMenu() { m_parser.Finish(); }
    BOOL MenuEnded() const { return m_parser.Ended(); }
    const CString& GetCarryOver() const { return m_parser.CarryOver(); }
    // The transfer broke: the items stay, the carry-over goes, the views are told, the
    // status says why.
    void OnErrorEnd(int error);
    CGopherItem* AddMenuItem(char type, const CString& display, const CString& selector, const CString& host,
                             unsigned short port);
    void OnBookmarkMenu();

    DECLARE_MESSAGE_MAP()

private:
    struct Sink : GopherMenuSink {
        CDelvaneDoc* doc = nullptr;
        void AddMenuItem(char type, const CString& display, const CString& selector, const CString& host,
                         unsigned short port) override
        {
            doc->AddMenuItem(type, display, selector, host, port);
        }
    };

    CObList m_items;   // only added to at the tail, emptied at once
    mutable POSITION m_cursor;   // of the item GetItem gave last
    mutable int m_cursorIndex;   // its index, -1 none
    CGopherMenuConnection m_connection;
    GopherMenuParser m_parser;   // holds the carry-over
    Sink m_sink;

    void DeleteItems();
};

// The home server's host when the connection profile names none.
extern const char kBuiltInGopherHost[];
