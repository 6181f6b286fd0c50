#pragma once

#include "widgets/TreeItemArray.h"
#include "data/DateTimeFormatHelper.h"
#include "data/FileSelectionList.h"
#include "platform/ui/framework/TreeView.h"

class CLoggerDataDoc;

// The left pane of every child frame: the document and, when combined, its members. Choosing
// an item tells the frame which members the analysis shows (UM_FILE_SELECTION); Delete
// removes the chosen member or deletes the whole file. Made by the splitter through dynamic
// creation; the frame owns it.
class CTreeViewAggregationFiles : public CTreeView
{
    DECLARE_DYNCREATE(CTreeViewAggregationFiles)

public:
    CTreeViewAggregationFiles();
    ~CTreeViewAggregationFiles() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnInitialUpdate() override;

    const CFileSelectionList& GetSelection() const { return m_selection; }
    // The timer that ends a redraw pause; 0 when none runs.
    UINT_PTR GetRedrawTimer() const { return m_redrawTimer; }

    static constexpr UINT_PTR kRedrawTimerId = 1;
    static constexpr UINT kRedrawPauseMs = 100;

protected:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnFileSelection(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CLoggerDataDoc* GetDataDocument() const;
    void Rebuild();
    void FormatRootText(CString& text);
    // Turns redrawing off until the redraw timer fires, so a rebuild shows once.
    void SuspendRedraw();
    void ResumeRedraw();

    CTreeItemArray m_items;
    CFileSelectionList m_selection;
    CDateTimeFormatHelper m_formats;
    UINT_PTR m_redrawTimer = 0;
    BOOL m_initialised = FALSE;
    BOOL m_routing = FALSE;
};
