#pragma once

#include "views/table/ViewGrid.h"

#include "platform/core/OleDateTime.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

class CGXStyle;

// The Summary analysis: when the logger was reset, how long and how often the load was on and
// off, the energy and cost that implies, and when the data starts and ends, as four columns
// (label, spacer, value, unit) of labelled rows. It computes everything at once and writes the
// cells. The Description and Connected Load cells are edited in place and go straight to the
// document; an undone or redone edit goes there the same way.
class CViewSummary : public CViewGrid
{
    DECLARE_DYNCREATE(CViewSummary)

public:
    static constexpr int kLabelRows = 29;
    // The rows, each under its label; the rows between groups have none. The user may edit
    // the description and the connected load.
    static constexpr ROWCOL kFileNameRow = 1;
    static constexpr ROWCOL kLoggerRow = 2;
    static constexpr ROWCOL kDescriptionRow = 3;
    static constexpr ROWCOL kResetRow = 4;
    static constexpr ROWCOL kSinceResetRow = 5;
    static constexpr ROWCOL kOnSinceResetRow = 6;
    static constexpr ROWCOL kPercentOnSinceResetRow = 7;
    static constexpr ROWCOL kLoadRow = 9;
    static constexpr ROWCOL kCostRow = 10;
    static constexpr ROWCOL kStartRow = 12;
    static constexpr ROWCOL kEndRow = 13;
    static constexpr ROWCOL kElapsedRow = 14;
    static constexpr ROWCOL kAnnualOnRow = 15;
    static constexpr ROWCOL kTurnOnsRow = 17;
    static constexpr ROWCOL kPercentOnRow = 18;
    static constexpr ROWCOL kOnTimeRow = 19;
    static constexpr ROWCOL kAverageOnRow = 20;
    static constexpr ROWCOL kLongestOnRow = 21;
    static constexpr ROWCOL kShortestOnRow = 22;
    static constexpr ROWCOL kTurnOffsRow = 24;
    static constexpr ROWCOL kPercentOffRow = 25;
    static constexpr ROWCOL kOffTimeRow = 26;
    static constexpr ROWCOL kAverageOffRow = 27;
    static constexpr ROWCOL kLongestOffRow = 28;
    static constexpr ROWCOL kShortestOffRow = 29;
    static constexpr ROWCOL kLabelCol = 1;
    static constexpr ROWCOL kSpacerCol = 2;
    static constexpr ROWCOL kValueCol = 3;
    static constexpr ROWCOL kUnitCol = 4;
    // The number format "fixed" with its places, and the value column's places.
    static constexpr unsigned kFixedFormat = 2;
    static constexpr unsigned kValuePlaces = 2;

    CViewSummary();
    ~CViewSummary() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // Called by the grid after a cell's value changed: an edit of the description or the
    // connected load goes to the document.
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    // Undoing or redoing an edit reaches the document as typing the restored text would.
    BOOL Undo() override;
    BOOL Redo() override;
    // A typed connected load that is no number is refused before it is stored.
    BOOL OnCheckCellValue(ROWCOL nRow, ROWCOL nCol) override;

    // The label of row index + 1 followed by ":"; empty outside the table or for a row
    // without a label.
    virtual void GetRowLabel(int index, CString& out);
    // Computes the summary and writes every value and unit cell.
    virtual void FillSummary();

    void ComputeSummary();
    // Empties the value and unit cells of rows first to last: a figure the data cannot give.
    void ClearRows(ROWCOL first, ROWCOL last);
    // Hours, or "none" for a negative value.
    void SetDurationCell(ROWCOL row, ROWCOL col, float hours);
    // Hours, "< 0.01" below a hundredth, or "none" for a negative value.
    void SetShortDurationCell(ROWCOL row, ROWCOL col, float hours);
    // The unit of such a row: "hrs" and the note, nothing beside "none".
    void SetHoursUnitCell(ROWCOL row, float hours, const CString& note);
    // The average kW of the busiest 15-minute interval of the selected members, and that
    // interval's start; -1 when the members give no such interval.
    float GetPeak15MinuteLoad(COleDateTime& when);

    int GetLabelRowCount() const { return m_nLabelRows; }
    int GetLoadDecimals() const { return m_nLoadDecimals; }
    BOOL IsComputed() const { return m_bComputed; }

protected:
    // The rows whose value and unit cells are joined into one.
    virtual void GetCoveredRows(std::vector<ROWCOL>& rows);
    // The first row below the joined rows at the top: the numbers start there.
    virtual ROWCOL GetFirstValueRow();

    // The member this view shows alone (0 for a single file), and the document index that
    // names it for the document's setters.
    int GetShownMember() const;
    int GetShownIndex() const;

    // Cell writers: a text, a number shown through the cell's format ("%.7g"; places -1 for
    // the value column's, never a negative zero), a whole number.
    void SetTextCell(ROWCOL row, ROWCOL col, const CString& text);
    void SetFloatCell(ROWCOL row, ROWCOL col, float value, int places = -1);
    void SetIntCell(ROWCOL row, ROWCOL col, int value);
    // The text of an energy note (kWh, with its cost when there is one); empty for none.
    CString EnergyNote(float kWh, BOOL withCost) const;
    // The four on-time rows from firstRow (total, average, longest, shortest) with their
    // energy notes, and the four off-time rows with the average given.
    void FillOnTimeRows(ROWCOL firstRow, BOOL withCost);
    void FillOffTimeRows(ROWCOL firstRow, float averageOffHours);
    CString LoadString(UINT id) const;

    // While set, the grid's own writes are not taken for user edits, record no undo step and
    // send the document's other views no hints.
    class CFillScope
    {
    public:
        explicit CFillScope(CViewSummary& view);
        ~CFillScope();
        CFillScope(const CFillScope&) = delete;
        CFillScope& operator=(const CFillScope&) = delete;

    private:
        CViewSummary& m_view;
        CUndoPause m_undoPause;
        BOOL m_bHintsWere;
    };

    // Reads an edited cell and hands it to the document.
    void ApplyEdit(ROWCOL row);
    // A connected load as typed: a number, or nothing for none.
    static BOOL IsLoadText(const CString& text);
    // The whole table's static control and read-only setting.
    void SetTableStatic(BOOL readOnly);

    afx_msg LRESULT OnParametersChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDataInconsistent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_nLabelRows;
    BOOL m_bComputed = FALSE;
    CString m_strLoggerName;
    CString m_strDescription;
    CString m_strFileName;
    CString m_strIncludedFiles;
    float m_fTotalHours = 0;
    float m_fHoursSinceReset = 0;
    float m_fOnHoursSinceReset = 0;
    int m_nTurnOns = 0;
    float m_fPercentOn = 0;
    float m_fTotalOnHours = 0;
    float m_fConnectedLoad = 0;
    float m_fEnergy = 0;
    float m_fAverageOnTime = 0;
    float m_fAverageOnEnergy = 0;
    float m_fLongestOnTime = 0;
    float m_fLongestOnEnergy = 0;
    float m_fShortestOnTime = 0;
    float m_fShortestOnEnergy = 0;
    int m_nTurnOffs = 0;
    float m_fPercentOff = 0;
    float m_fTotalOffHours = 0;
    float m_fAverageOffTime = 0;
    float m_fLongestOffTime = 0;
    float m_fShortestOffTime = 0;
    BOOL m_bDataErrorWarning = FALSE;
    int m_nLoadDecimals = 1;
    float m_fEnergyCost = 0;

    // Set while the grid writes cells of its own accord (a fill, an undo step).
    int m_nFilling = 0;
    // Set while this view's edit is with the document: the hints it causes are its own.
    BOOL m_bApplyingEdit = FALSE;
};
