#pragma once

#include "views/table/ViewGrid.h"

#include "data/RateScheduleSummary.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/win32/SysColors.h"

class CPeriodSummary;
class CRateSchedule;

// Summarize by Rate Schedule for one data file: sixteen rows on the file and the current
// schedule, then a block of rows per major period (on-time, switching, percentages and cost).
// The schedule is read from the registry on every fill, so a changed schedule shows at once;
// the red "[Change]" cell beside its name opens another one. The combined-file table derives
// from it with its own fixed rows.
class CViewRateScheduleSummary : public CViewGrid
{
    DECLARE_DYNCREATE(CViewRateScheduleSummary)

public:
    // The number format the summaries use.
    static constexpr unsigned kFixedFormat = 2;
    // The places of column 3's numbers unless a cell sets its own.
    static constexpr unsigned kValuePlaces = 2;
    static constexpr COLORREF kScheduleNameColor = RGB(0, 0, 255);
    static constexpr COLORREF kChangeColor = RGB(255, 0, 0);

    CViewRateScheduleSummary();
    ~CViewRateScheduleSummary() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // A printed page leaves out what only works on the screen: the "[Change]" cell.
    BOOL QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType) override;

    virtual void FillSummary();
    // Fixed rows, then one block per period of the summary.
    virtual int GetTotalRowCount();
    virtual int GetFixedRowCount();
    virtual int GetRowsPerPeriod();
    // Row index (row - 1) to its label, "" for an unlabelled row.
    virtual void GetRowLabel(int index, CString& out);
    virtual UINT GetFixedRowLabelId(int index);
    // Rows whose value spans columns 3 and 4.
    virtual BOOL IsCoveredRow(ROWCOL nRow);

    void Refresh();
    void ComputeTotals();
    void UpdateRowLayout();
    // Warns once per schedule edit of a gap or an overlap in the schedule.
    void CheckScheduleCoverage(CRateSchedule& schedule);
    void FillPeriodRows(int firstRow);
    // Hours, or "none" when negative.
    void SetDurationCell(ROWCOL nRow, ROWCOL nCol, float hours);

    const CRateScheduleSummary& GetSummary() const { return m_summary; }

protected:
    // The member whose figures the table shows: the single selected one, else member 0.
    int GetShownMember() const;
    // The summary of the registry's current schedule over the document, and the rows it needs.
    void CalculateSummary(CLoggerDataDoc& doc);
    // Column 3 below the top rows: right-aligned numbers with two places.
    void FormatValueColumn();
    // What a period costs at its kWh price, added to the period cost total.
    virtual float GetPeriodCost(const CPeriodSummary& period);

    // Value helpers: a text value, a number shown through the cell's format (with places of
    // its own when given, -1 for the column's; never a negative zero), and a cell emptied.
    void SetText(ROWCOL nRow, ROWCOL nCol, const CString& text);
    void SetFloat(ROWCOL nRow, ROWCOL nCol, float value, int places = -1);
    void SetInt(ROWCOL nRow, ROWCOL nCol, int value);
    void SetFixed(ROWCOL nRow, ROWCOL nCol, unsigned places);
    void SetTextColor(ROWCOL nRow, ROWCOL nCol, COLORREF color);
    // "hrs", "kW", ... from the string table.
    static CString Text(UINT id);
    // "%s   (%s)" of "kW" and the time, without padding.
    CString PeakNote(const COleDateTime& when);
    // The read-only switch of the whole table, with the static control on every cell.
    void SetTableStatic(BOOL readOnly);

    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnParametersChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRSPeriodChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRateScheduleChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CRateScheduleSummary m_summary;
    int m_nTotalRows = 0;
    // Column 3 is number-formatted from the row after this one.
    int m_nTopRows = 5;
    float m_energy = 0.0f;
    float m_onHours = 0.0f;
    float m_energyCost = 0.0f;
    float m_connectedLoad = 0.0f;
    float m_totalHours = 0.0f;
    float m_onHoursSinceReset = 0.0f;
    float m_hoursSinceReset = 0.0f;
    float m_periodCostTotal = 0.0f;
    // The shown member's records are too few for the analysis: its figures stay blank.
    BOOL m_bNoFigures = FALSE;
    // The row whose unit cell the period filling rewrites; 0 for none.
    ROWCOL m_nOnTimeRow = 7;
    // The description cell's row, rewritten when the description changes.
    ROWCOL m_nDescriptionRow = 4;
    // Whether cell (2, 4) is the "[Change]" cell that opens another schedule.
    BOOL m_bChangeCell = TRUE;
};
