// What the row views' searching and copying read: the rows' display texts, by index.
#pragma once
#include "platform/classlib/core/ClassCore.h"

class GopherRowSource {
public:
    virtual ~GopherRowSource() = default;
    virtual int RowCount() const = 0;
    // The display text of a row in 0..RowCount()-1 (empty for a row without an item).
    virtual CString RowText(int row) const = 0;
};
