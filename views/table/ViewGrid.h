#pragma once

#include "views/common/BuildFromSelection.h"
#include "views/common/ParametersForView.h"

#include "grid/engine/GXGridView.h"
#include "grid/features/GXGridDropTarget.h"
#include "data/DateTimeFormatHelper.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CLoggerDataDoc;
class CStdioFile;

// What every analysis table shares: the child frame's parameters, drawing locked while a table
// is built and released by a short timer, the print header, File Save and Save As with the CSV
// output of the tables that have one, the font command and the load and cost commands. It
// shows nothing itself: each table sets the grid up and supplies its cells.
class CViewGrid : public CGXGridView
{
    DECLARE_DYNCREATE(CViewGrid)

public:
    // The timer that ends the locked first build.
    static constexpr UINT_PTR kLayoutTimer = 1;
    static constexpr UINT kLayoutTimerMs = 100;
    // View > Font; no menu of the program offers it, the command reaches the view only when
    // sent.
    static constexpr UINT kViewFontCommand = 1002;

    CViewGrid();
    ~CViewGrid() override;

    CLoggerDataDoc* GetDocument() const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // Fits every column to its contents, only ever widening one; a table may fit otherwise.
    virtual void ResizeColumnsToFit();

    // The table's name, from the view-name string id.
    virtual void GetViewName(CString& out);
    virtual BOOL CanExportCSV();
    // The save dialog: a ".csv" name exports the table, any other saves the data file.
    virtual void SaveAs();
    // Writes the table as CSV text; FALSE (the base writes nothing) has the file removed.
    virtual BOOL WriteCSV(CStdioFile& file, const CString& path);
    // Creates the file and has WriteCSV fill it; a failure is told with its reason.
    virtual void ExportCSV(const CString& path);

    // Locks drawing and starts the layout timer; its end unlocks and repaints everything.
    void BeginDeferredRedraw();
    void EndDeferredRedraw();
    // The end of a table's initial update: initialised, widths fitted, drawn after the timer
    // (at once when no timer could be started).
    void CompleteInitialUpdate();
    // The summaries' page look: no grid lines, no header row or column, and the area beyond
    // the cells in the window's colour.
    void ShowAsPage();
    // The print header of the table (footer none); nothing before the table is set up.
    void SetupPrintHeaderFooter();

    // The tables' walk over the members shown, the last first: a member whose data cannot be
    // used is told under the data-errors caption and not counted; one whose data stops at a
    // discontinuity gets the document's data-error check, noting that the data was cut there.
    // Without reportErrors nothing is told. FALSE when no member was used, and then the frame
    // is sent back to the Summary unless askForSummary is FALSE.
    BOOL BuildFromSelection(const CMemberBuild& build, BOOL reportErrors,
                            BOOL askForSummary = TRUE);

    // Undo recording off while a table writes its own cells (its build, fills, the columns its
    // data decides): none of that is a step the user could take back. As it was at the end.
    class CUndoPause
    {
    public:
        explicit CUndoPause(CGXGridCore& grid);
        ~CUndoPause();
        CUndoPause(const CUndoPause&) = delete;
        CUndoPause& operator=(const CUndoPause&) = delete;

    private:
        CGXGridParam* m_param;
        BOOL m_bWasEnabled;
    };

    const CParametersForView& GetParameters() const { return m_parameters; }
    BOOL IsInitialised() const { return m_bInitialised; }
    UINT_PTR GetLayoutTimer() const { return m_nLayoutTimer; }
    UINT GetViewNameId() const { return m_nViewNameId; }
    CDateTimeFormatHelper& GetDateTimeFormatter() { return m_dateTimeFormatter; }

protected:
    afx_msg void OnViewFont();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg void OnSave();
    afx_msg void OnSaveAs();
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();
    afx_msg void OnSetConnectedLoad();
    afx_msg void OnSetKWhCost();
    DECLARE_MESSAGE_MAP()

    // Never registered with the window: the tables take no drops.
    CGXGridDropTarget m_dropTarget;
    BOOL m_bInitialised = FALSE;
    UINT_PTR m_nLayoutTimer = 0;
    CParametersForView m_parameters;
    // Set by the tables that write CSV.
    BOOL m_bCanExportCSV = FALSE;
    // Set by each table's constructor; the default names nothing.
    UINT m_nViewNameId;
    CDateTimeFormatHelper m_dateTimeFormatter;

private:
    // Box 1238 and TRUE when the view shows only some members of a combined file.
    BOOL RefusePartialSave();
};

// Handles every message waiting now, for the CSV writers' long loops; FALSE when the program
// is quitting.
BOOL PumpPendingMessages();
