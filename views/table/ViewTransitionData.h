#pragma once

#include "views/table/TransitionCellFormatter.h"
#include "views/table/ViewGrid.h"

#include "data/TimestampTOU.h"
#include "grid/engine/GXRange.h"

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

// The Transition Data Points table: one row per record of the member shown (date, time,
// state), every cell read from the document when it is drawn. The one table in which records
// are corrected: an edited cell goes back to the document, which applies or refuses it, and
// selected rows are deleted with the Delete key after a question. The child frame owns it.
class CViewTransitionData : public CViewGrid
{
    DECLARE_DYNCREATE(CViewTransitionData)

public:
    CViewTransitionData();
    ~CViewTransitionData() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL WriteCSV(CStdioFile& file, const CString& path) override;
    // As the base's fit, but measuring one record cell per text shape (see the .cpp).
    void ResizeColumnsToFit() override;

    void SetModifiedFlag(BOOL bModified = TRUE) override;
    BOOL QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType) override;
    BOOL StoreCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                        int nType) override;
    ROWCOL GetRowCount() override;
    BOOL SetStyleRange(const CGXRange& range, const CGXStyle* pStyle, int mode, int nType = 0,
                       const CObArray* pCellsArray = nullptr, UINT flags = kGXInvalidate,
                       int ctCmd = kGXCmdDo) override;
    // A refused edit's undo entry is dropped here, before it reaches a list.
    void AddCommand(CObject* pCmd, int ctCmd) override;
    // Nothing is cleared: an empty date, time or state is no record.
    BOOL CanClear() override;
    BOOL ClearRange(const CGXRangeList& selList, BOOL bStyleOrValue = TRUE) override;
    // A record cell copies as its text, without the blanks the mask pads it with.
    void GetCellCopyText(CString& strText, ROWCOL nRow, ROWCOL nCol) override;

    // Asks, then deletes the records of the selection's first range; never the last record.
    void DeleteSelectedRows();

    int GetMemberIndex() const { return m_nMemberIndex; }
    BOOL IsDeleteBlocked() const { return m_bDeleteBlocked; }

protected:
    afx_msg LRESULT OnParametersChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    // -2 shows every member until the parameters name one.
    int m_nMemberIndex = -2;
    // Set when the last mouse selection began with whole columns or the whole table.
    BOOL m_bDeleteBlocked = FALSE;

private:
    // Whether the digits of the cells' font are all drawn the same width.
    BOOL DigitsDrawAlike();
    // The cells whose widths a full fit would find the widest: the headers and, per column,
    // one record of each text shape. FALSE when the records cannot be walked.
    BOOL CollectWidthSamples(std::vector<CGXRange>& samples);
    // After a deletion: the shown member's discontinuities listed, and the list offered.
    void WarnOfDataErrors();
    // Undo and redo entries name rows by number; after a change the table did not make
    // through an edit of its own they would name other records.
    void ForgetUndoAndRedo();
    // A record's text in a record column, formatted once while its row stays on screen.
    const CString& ShownText(ROWCOL nRow, ROWCOL nCol, const CTimestampTOU& record);
    void ForgetShownTexts();

    // The texts of recently shown records, a slot per row number modulo the count. A slot
    // holds while its record is the one it was made from: the texts follow from the record
    // alone, so an edit that reached the document some other way cannot show old text.
    struct CShownRecord
    {
        bool filled = false;
        CTimestampTOU record;
        CString texts[3];
    };
    static constexpr ROWCOL kShownSlots = 256;
    std::vector<CShownRecord> m_shown;
    CTransitionCellFormatter m_formatter;

    // Set while the document applies an edit of this table, so its hints are known as ours.
    BOOL m_bInOwnEdit = FALSE;
    // Set by a refused edit until the grid files (and so drops) its undo entry.
    BOOL m_bEditRefused = FALSE;
};
