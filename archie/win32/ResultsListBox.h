// CResultsListBox: the results list, control 12002 of the search form. An owner-drawn
// list without strings whose item data is the line's CResultNode: every search of the run
// as a tree under an invisible root, each line drawn with its tree lines, its icon from
// the strip and, for a file, size, date, time and modes in columns to the right (the last
// three beyond the visible width, reached by scrolling).
#pragma once
#include "archie/ResultTree.h"
#include "BitmapStrip.h"
#include "GoodListBox.h"

class CResultsListBox : public CGoodListBox, public ResultLines {
    DECLARE_DYNAMIC(CResultsListBox)
public:
    CResultsListBox() = default;
    ~CResultsListBox() override = default;
    CResultsListBox(const CResultsListBox&) = delete;
    CResultsListBox& operator=(const CResultsListBox&) = delete;

    // The strip of that resource cut into rows (two columns); FALSE leaves no icons.
    BOOL SetBitmap(HINSTANCE instance, UINT resourceId, int rows, BOOL drawLines);
    // Measures the font in the list's context and sets the item height from it.
    void SetListFont(HFONT font);
    // A line named text under the root, at index (-1: the end), closed; its node.
    CResultNode* InsertNode(const char* text, int index, int icon);
    // A search's header line at the end, its results below it in the tree.
    CResultNode* ShowResults(const CArchieQuery& query);
    int Toggle(int index) { return ToggleLine(*this, index); }
    void Clear() { ClearLines(*this, m_root); }
    CResultNode* GetSelectedNode() const { return GetLineNode(GetCurSel()); }

    // ResultLines.
    int GetLineCount() const override { return GetCount(); }
    CResultNode* GetLineNode(int index) const override;
    void InsertLine(int index, CResultNode* node) override;
    void DeleteLine(int index) override;
    void SetLinesRedraw(bool on) override;
    void EnsureVisible(int n) override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    CBitmapStrip m_strip;
    CResultNode m_root;
    int m_maxExtent = 0;
    int m_rowWidth = 0;
    int m_sizeX = -1, m_dateX = -1, m_timeX = -1, m_modesX = -1;

private:
    void PlaceColumns(HDC dc);
    void DrawTreeLines(HDC dc, CResultNode& node, const RECT& line) const;
    int CellWidth() const { return m_strip.m_cellWidth > 0 ? m_strip.m_cellWidth : 16; }
    int CellHeight() const { return m_strip.m_cellHeight > 0 ? m_strip.m_cellHeight : 16; }
};
