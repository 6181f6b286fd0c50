#pragma once

#include "platform/ui/framework/Wnd.h"

#include <vector>

struct CCreateContext;

// A splitter style bit: the splitter splits on the user's demand. Only the bit is kept (views ask
// it to tell such a splitter from a static one); splitting on demand is not built.
#define SPLS_DYNAMIC_SPLIT 0x0001u

// A static splitter: a fixed grid of panes, each a view with id AFX_IDW_PANE_FIRST + 16 * row
// + col, separated by bars the user drags to resize columns and rows. A pane's view can be
// deleted and another created in its place.
class CSplitterWnd : public CWnd
{
    DECLARE_DYNAMIC(CSplitterWnd)

public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols,
                      DWORD dwStyle = 0x50000000u /* WS_CHILD | WS_VISIBLE */,
                      UINT nID = 0xE900);
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                            CCreateContext* pContext);
    virtual void DeleteView(int row, int col);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    // A column before the last that gives way on a narrow splitter: it never takes more than
    // nPercent of the width inside the border, whatever its ideal size (0: no limit).
    void SetColumnMaxShare(int col, int nPercent);
    CWnd* GetPane(int row, int col) const;
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
    int IdFromRowCol(int row, int col) const;
    virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
    virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
    virtual void RecalcLayout();

    // Sizes in pixels of the bar between panes and of the border around them.
    int m_cxSplitter = 7;
    int m_cySplitter = 7;
    int m_cxBorder = 2;
    int m_cyBorder = 2;

protected:
    struct CRowColInfo
    {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
        int nMaxPercent = 0;    // of the space, 0: none
    };

    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<CRowColInfo> m_rowInfo;
    std::vector<CRowColInfo> m_colInfo;
    int m_trackingCol = -1;    // the bar being dragged: the column (or row) left of it
    int m_trackingRow = -1;
    CPoint m_trackStart;

    // The bar under a client point: column index in *pCol (or row in *pRow), else -1.
    void HitBar(CPoint point, int* pCol, int* pRow) const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

    DECLARE_MESSAGE_MAP()
};
