// CGopherViewerArray: the fourteen viewer records the viewer dialog edits, in the order
// its type list shows them.
#pragma once
#include "ViewerItem.h"

class CGopherViewerArray : public CObArray {
    DECLARE_DYNAMIC(CGopherViewerArray)
public:
    CGopherViewerArray() = default;
    ~CGopherViewerArray() override;
    CGopherViewerArray(const CGopherViewerArray&) = delete;
    CGopherViewerArray& operator=(const CGopherViewerArray&) = delete;

    // The fourteen records, each read from the INI file (the ones held before go).
    void LoadAll();
    // The record of that type name, else the first one; null before LoadAll.
    CGopherViewerItem* FindByName(const char* typeName) const;
    CGopherViewerItem* GetRecord(int index) const { return static_cast<CGopherViewerItem*>(GetAt(index)); }
    // Every record's WriteProfile.
    void SaveAll() const;

    static const char* const kTypeNames[14];

private:
    void DeleteAll();
};
