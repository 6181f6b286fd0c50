/*
 * Gives the analysis tables their common behaviour on top of the grid: drawing locked during a
 * build, the print header, saving, CSV export and the font, load and cost commands. A table's
 * first showing begins in OnInitialUpdate, which locks drawing and starts a timer; the table then
 * builds its cells and calls CompleteInitialUpdate, and the timer's tick unlocks and repaints.
 * Saving runs from the menu commands through the partial-selection check to the document or to
 * SaveAs, where a ".csv" name leads on to ExportCSV and the table's WriteCSV. These paths share
 * the layout timer id and m_parameters.
 */
#include "views/table/ViewGrid.h"

#include "views/common/ViewSaveAs.h"

#include "services/UserMessages.h"
#include "data/LoggerDataDoc.h"
#include "data/StatusCode.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "resources/resource.h"

#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "platform/core/ReplacingStdioFile.h"
#include "platform/ui/framework/CommonDialogs.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUser.h"
#include "platform/win32/SysColors.h"

IMPLEMENT_DYNCREATE(CViewGrid, CGXGridView)

BEGIN_MESSAGE_MAP(CViewGrid, CGXGridView)
    ON_COMMAND(CViewGrid::kViewFontCommand, OnViewFont)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_COMMAND(ID_FILE_SAVE, OnSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnSaveAs)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_COMMAND(ID_SET_CONNECTED_LOAD, OnSetConnectedLoad)
    ON_COMMAND(ID_SET_KWH_COST, OnSetKWhCost)
END_MESSAGE_MAP()

CViewGrid::CViewGrid() : m_nViewNameId(IDS_GRAPH_NO_NAME)
{
    InstallIntelliMouse();
}

CViewGrid::~CViewGrid() = default;

CLoggerDataDoc* CViewGrid::GetDocument() const
{
    // Null when no document is attached or it is of another class, so a caller must be ready for
    // null.
    return dynamic_cast<CLoggerDataDoc*>(m_pDocument);
}

BOOL CViewGrid::PreCreateWindow(CREATESTRUCT& cs)
{
    return CView::PreCreateWindow(cs);
}

void CViewGrid::OnInitialUpdate()
{
    CGXGridView::OnInitialUpdate();
    // The lock starts before a derived table's own setup, which follows this call. A table that
    // finds no data and skips CompleteInitialUpdate is still unlocked by this timer.
    BeginDeferredRedraw();
}

void CViewGrid::OnPaint()
{
    // A table whose first update has not come has nothing to draw, yet a box raised before it
    // (a parameter change reports unusable data) runs the paints: its window shows empty.
    if (!IsInitialized()) {
        // The paint DC is needed even with nothing to draw: it validates the window, and without
        // that Windows would go on sending WM_PAINT.
        CPaintDC dc(this);
        CRect rect;
        GetClientRect(&rect);
        dc.FillSolidRect(&rect, ::GetSysColor(COLOR_WINDOW));
        return;
    }
    CGXGridView::OnPaint();
}

void CViewGrid::OnDraw(CDC* pDC)
{
    CGXGridView::OnDraw(pDC);
}

BOOL CViewGrid::OnPreparePrinting(CPrintInfo* pInfo)
{
    // Posted, not sent, so the frame acts on it after this call has unwound. OnEndPrinting posts
    // the counterpart.
    if (pInfo->m_bPreview && GetParentFrame() != nullptr)
        GetParentFrame()->PostMessage(UM_HIDE_BARS, 0, 0);
    return CGXView::DoPreparePrinting(pInfo);
}

void CViewGrid::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // The grid runs first so that the cap below applies to whatever page count it sets. A range
    // ending at page 3 of 10 lowers the maximum to 3; one ending at page 10 changes nothing.
    CGXGridView::OnBeginPrinting(pDC, pInfo);
    // The pages past the chosen "to" page are not printed.
    if (pInfo != nullptr && pInfo->m_pPD != nullptr && pInfo->GetToPage() < pInfo->GetMaxPage())
        pInfo->SetMaxPage(pInfo->GetToPage());
}

void CViewGrid::OnEndPrinting(CDC*, CPrintInfo*)
{
    // Deliberate: the grid's own end of printing is skipped; the next print frees the page
    // tables at its start.
    if (GetParentFrame() != nullptr)
        GetParentFrame()->PostMessage(UM_SHOW_BAR, 0, 0);
}

void CViewGrid::ResizeColumnsToFit()
{
    const ROWCOL cols = GetColCount();
    if (cols >= 1)
        ResizeColWidthsToFit(CGXRange().SetWholeCols(1, cols), TRUE, kGXResizeNoShrink);
}

void CViewGrid::GetViewName(CString& out)
{
    out.LoadString(m_nViewNameId);
}

BOOL CViewGrid::CanExportCSV()
{
    return m_bCanExportCSV;
}

void CViewGrid::SaveAs()
{
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    // The document's path without its extension.
    CString name = doc->GetPathName();
    // The dot counts only behind the last slash: in "/data.d/site" the dot is at 5 and the slash
    // at 7, so the name stays whole. With neither present both are -1 and nothing is cut, which
    // also covers an empty path.
    const int slash = name.ReverseFind('/');
    const int dot = name.ReverseFind('.');
    if (dot > slash)
        name = name.Left(dot);
    const char* filter = CanExportCSV()
        ? "Data File (*.log)|*.log|MS Excel CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||"
        : "Data File (*.log)|*.log|All Files (*.*)|*.*||";
    CFileDialog dlg(FALSE, "log", name, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING,
                    filter, this);
    // The dialog's loop may run a close or a switch that ends the table or its document.
    const CGuardedPtr<CView> self(this);
    // Both guards must be taken before DoModal, since the raw pointers cannot show afterwards
    // whether their objects still exist.
    const CGuardedPtr<CLoggerDataDoc> held(doc);
    if (dlg.DoModal() != IDOK)
        return;
    const CString path = dlg.GetPathName();
    // The extension of the chosen name, not the filter picked, decides for CSV, in either letter
    // case. The lambda holds a plain this, so the second argument has to tell whether the table
    // outlived the dialog.
    FinishViewSaveAs(held.Get(), self.Get() != nullptr, path,
                     dlg.GetFileExt().CompareNoCase("csv") == 0, [this, &path] { ExportCSV(path); });
}

BOOL CViewGrid::WriteCSV(CStdioFile&, const CString&)
{
    return FALSE;
}

// Opens the replacement file, lets WriteCSV fill it and then either commits it with Close or drops
// it with Abort. Failures from opening, writing and closing all end as text in message.
void CViewGrid::ExportCSV(const CString& path)
{
    BeginWaitCursor();
    CString message;
    auto describe = [&message](const CException& e) { message = ExportFailureText(e); };
    // Replaced whole: a failed or cancelled export leaves what the path held before.
    CReplacingStdioFile file;
    try {
        CFileException error;
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, &error)) {
            describe(error);
        } else if (WriteCSV(file, path)) {
            file.Close();
        } else {
            file.Abort();
        }
    } catch (CException* e) {
        // The text is taken before Delete frees the exception. Close lies inside the try as well,
        // so a failure while finishing the file also comes here and aborts it.
        describe(*e);
        e->Delete();
        file.Abort();
    }
    EndWaitCursor();
    // Told last, with the file settled and the wait cursor gone. A cancelled export returns FALSE
    // without an exception, leaves message empty and so raises no box.
    if (!message.IsEmpty())
        AfxMessageBox(message, MB_OK);
}

// May be called again while a timer runs: the old one is killed and the delay starts afresh. If
// SetTimer fails the id is 0 and drawing stays locked, which CompleteInitialUpdate checks for.
void CViewGrid::BeginDeferredRedraw()
{
    if (GetParam() != nullptr)
        GetParam()->m_bLockUpdate = TRUE;
    if (m_nLayoutTimer != 0)
        KillTimer(m_nLayoutTimer);
    m_nLayoutTimer = SetTimer(kLayoutTimer, kLayoutTimerMs, nullptr);
}

// Makes the timer a single shot. The id is cleared so that a second call kills nothing, and the
// lock is lifted before Invalidate so that the paint it causes can draw.
void CViewGrid::EndDeferredRedraw()
{
    if (m_nLayoutTimer != 0) {
        KillTimer(m_nLayoutTimer);
        m_nLayoutTimer = 0;
    }
    if (GetParam() != nullptr)
        GetParam()->m_bLockUpdate = FALSE;
    Invalidate(TRUE);
}

// The second initialiser reads m_param, so m_param must stay declared before m_bWasEnabled. Only a
// pointer is kept: the grid's parameters have to outlive the pause.
CViewGrid::CUndoPause::CUndoPause(CGXGridCore& grid)
    : m_param(grid.GetParam()), m_bWasEnabled(m_param != nullptr && m_param->IsUndoEnabled())
{
    if (m_param != nullptr)
        m_param->EnableUndo(FALSE);
}

// Restores the state found, not simply TRUE, so pauses can nest: an inner one that found undo off
// leaves it off for the outer one.
CViewGrid::CUndoPause::~CUndoPause()
{
    if (m_param != nullptr)
        m_param->EnableUndo(m_bWasEnabled);
}

void CViewGrid::ShowAsPage()
{
    CGXGridParam* param = GetParam();
    // The settings below need a properties object, so one is made when the grid has none.
    // GetParam() itself is used untested here and must already exist.
    if (param->GetProperties() == nullptr)
        param->SetProperties(new CGXProperties, TRUE);
    CGXProperties* properties = param->GetProperties();
    // The area beyond the cells is the window's own colour: the table reads as a page.
    properties->SetColor(4, ::GetSysColor(COLOR_WINDOW));
    properties->SetDisplayHorzLines(FALSE);
    properties->SetDisplayVertLines(FALSE);
    properties->SetPrintHorzLines(FALSE);
    properties->SetPrintVertLines(FALSE);
    HideRows(0, 0);
    HideCols(0, 0);
}

// To be called once the cells are built, since the widths are measured from them. Undo is restored
// at the inner brace, before the redraw delay is restarted from the end of the build.
void CViewGrid::CompleteInitialUpdate()
{
    m_bInitialised = TRUE;
    {
        // The first widths are the table's, not a step to undo.
        CUndoPause pause(*this);
        ResizeColumnsToFit();
    }
    BeginDeferredRedraw();
    if (m_nLayoutTimer == 0)
        EndDeferredRedraw();
}

BOOL CViewGrid::BuildFromSelection(const CMemberBuild& build, BOOL reportErrors,
                                   BOOL askForSummary)
{
    CLoggerDataDoc* doc = GetDocument();
    CString caption;
    caption.LoadString(IDS_DATA_ERRORS_CAPTION);
    // The :: reaches the shared free function, which this member's own name hides. A null view in
    // the first place is how the request for the Summary is held back.
    return ::BuildFromSelection(askForSummary ? this : nullptr, doc, m_parameters.m_fileSelection,
                                build, reportErrors,
                                FALSE, caption,
                                [doc](int member, CLoggerData*, const CStatusCode&) {
                                    CString truncated;
                                    truncated.LoadString(IDS_DATA_TRUNCATED);
                                    doc->CheckDataErrors(member, truncated);
                                });
}

// Run before each print or preview, so the old contents are deleted first and the header follows
// the present selection. Date and page go in row 1; the table name, file name and member line go
// below each other in column 2.
void CViewGrid::SetupPrintHeaderFooter()
{
    if (!m_bInitialised || GetParam() == nullptr || GetParam()->GetProperties() == nullptr)
        return;
    CGXProperties* properties = GetParam()->GetProperties();
    CGXData& header = properties->GetDataHeader();
    header.DeleteContents();
    properties->GetDataFooter().DeleteContents();

    auto put = [&header](ROWCOL row, ROWCOL col, const CString& text, double points) {
        CGXFont font;
        font.SetSize(points).SetBold(TRUE);
        CGXStyle style;
        style.SetValue(text).SetFont(font);
        header.SetCellStyle(row, col, &style, CGXStyle::mergeCopy, 0);
    };
    put(1, 1, "$D", 10);
    put(1, 3, "Page $P/$N", 10);
    CString name;
    GetViewName(name);
    put(2, 2, name, 12);
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    CString file;
    doc->GetMemberFileName(file, -2);
    put(3, 2, file, 12);
    if (!doc->IsCombined())
        return;
    CString line;
    int member = -1;
    // One selected member is named after the sub-file label, so label X and member Y print as "(X:
    // Y)". Any other selection gets the general combined-file text in the same brackets.
    if (m_parameters.m_fileSelection.GetSingleSelection(member)) {
        CString subFile;
        subFile.LoadString(IDS_TBL_SUB_FILE);
        CString memberName;
        doc->GetMemberFileName(memberName, member);
        line.Format("%s: %s", static_cast<LPCSTR>(subFile), static_cast<LPCSTR>(memberName));
    } else {
        line.LoadString(IDS_COMBINED_DATA_FILE);
    }
    CString text;
    text.Format("(%s)", static_cast<LPCSTR>(line));
    put(4, 2, text, 12);
}

void CViewGrid::OnViewFont()
{
    // A copy of the standard style, so that the dialog opens on the font in use and the other
    // style settings survive the change.
    CGXStyle style(*GetStandardStyle());
    LOGFONT logFont = style.GetFont().GetLogFont();
    CFontDialog dlg(&logFont, CF_SCREENFONTS, nullptr, this);
    if (dlg.DoModal() != IDOK)
        return;
    dlg.GetCurrentFont(&logFont);
    CGXFont font;
    font.SetLogFont(logFont);
    style.SetFont(font, CGXStyle::mergeOverride);
    ChangeStandardStyle(style, CGXStyle::mergeCopy, kGXUpdateNow);
    // New glyphs may need wider columns. The base fit never narrows, so a smaller font leaves the
    // columns as wide as they were.
    ResizeColumnsToFit();
}

void CViewGrid::OnTimer(UINT_PTR nIDEvent)
{
    // The test for 0 keeps a tick from being taken as the layout timer's when none is running;
    // other timers belong to the grid.
    if (m_nLayoutTimer != 0 && nIDEvent == m_nLayoutTimer)
        EndDeferredRedraw();
    else
        CGXGridView::OnTimer(nIDEvent);
}

BOOL CViewGrid::RefusePartialSave()
{
    if (!m_parameters.m_fileSelection.IsPartialSelection())
        return FALSE;
    AfxMessageBox(IDS_PARTIAL_SAVE_REFUSED, MB_OK);
    return TRUE;
}

void CViewGrid::OnSave()
{
    CLoggerDataDoc* doc = GetDocument();
    if (RefusePartialSave() || doc == nullptr)
        return;
    // A document without a path has nowhere to be written yet, so Save turns into Save As.
    if (doc->GetPathName().IsEmpty())
        SaveAs();
    else
        doc->OnSaveDocument(doc->GetPathName());
}

void CViewGrid::OnSaveAs()
{
    if (!RefusePartialSave())
        SaveAs();
}

void CViewGrid::OnFilePrint()
{
    // The header must be in place before the framework's print command runs, as that command
    // carries the printing through.
    SetupPrintHeaderFooter();
    CView::OnFilePrint();
}

void CViewGrid::OnFilePrintPreview()
{
    SetupPrintHeaderFooter();
    CView::OnFilePrintPreview();
}

void CViewGrid::OnSetConnectedLoad()
{
    // Preset to -1 so that a defined value is passed on even if no single member is selected and
    // the call leaves it alone.
    int member = -1;
    m_parameters.m_fileSelection.GetSingleSelection(member);
    if (GetDocument() != nullptr)
        GetDocument()->EditConnectedLoad(member);
}

void CViewGrid::OnSetKWhCost()
{
    int member = -1;
    m_parameters.m_fileSelection.GetSingleSelection(member);
    if (GetDocument() != nullptr)
        GetDocument()->EditEnergyCost(member);
}

BOOL PumpPendingMessages()
{
    AfxPumpPendingMessages();
    // The pump leaves a quit in the queue for the program's loop; the writers stop on it.
    MSG quit;
    // Looks for WM_QUIT alone. PM_NOREMOVE matters: a quit taken out here would never reach the
    // program's loop.
    return ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) ? FALSE : TRUE;
}
