// What the opener needs of every document that fetches an item (menu, text, download,
// CSO): hand it the item, open its connection, and name the item it fetches.
#pragma once
#include "platform/classlib/core/ClassCore.h"

class CGopherItem;

class GopherFetchDocument {
public:
    virtual ~GopherFetchDocument() = default;
    // The document's own start-up and the item given to its connection (which owns it
    // from then on); FALSE leaves the item with the caller.
    virtual BOOL LoadItem(CGopherItem* item) = 0;
    // The connection's Open: TRUE when the attempt was started.
    virtual BOOL OpenConnection() = 0;
    // The item being fetched, or null before LoadItem.
    virtual CGopherItem* GetRequestedItem() const = 0;
};
