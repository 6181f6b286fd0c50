/*
 * Gives a graph view its common behaviour around one graph component, whose handle is m_hGraph and
 * may be null. The view hides while it is built and a timer shows it again; the title is put
 * together from stored settings, the document's description and the date range. The component's
 * notifications arrive in OnCommand and its keys in TranslateGraphKey, and both lead to the same
 * title, copy and print actions. Colour changes are posted as messages and answered by a rebuild,
 * while document updates and new parameters rebuild through UpdateFromDocument and
 * TakeScrollingParameters. Several methods do nothing here and serve as points where a graph adds
 * its own part.
 */
#include "views/graph/ViewGraph.h"

#include "views/graph/DialogGraphTitle.h"
#include "views/common/ViewSaveAs.h"

#include "services/ApplicationServices.h"
#include "services/RegistryHelper.h"
#include "services/UserMessages.h"
#include "widgets/DialogColor.h"
#include "widgets/ModelessMessageDateRangeBox.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/StatusCode.h"
#include "resources/resource.h"

#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/core/ReplacingStdioFile.h"
#include "platform/graph/Graph.h"
#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/framework/CommonDialogs.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/SaveReport.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/Registry.h"

#include <cstring>

namespace {

constexpr UINT kPageSetup = 53507;
constexpr int kGraphId = 1001;
constexpr int kGraphType = 300;

} // namespace

IMPLEMENT_DYNCREATE(CViewGraph, CView)

BEGIN_MESSAGE_MAP(CViewGraph, CView)
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_EDIT_GRAPH_TITLE, OnEditGraphTitle)
    ON_COMMAND(ID_SET_CONNECTED_LOAD, OnSetConnectedLoad)
    ON_COMMAND(ID_SET_KWH_COST, OnSetKWhCost)
    ON_COMMAND(ID_FILE_SAVE, OnSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnSaveAs)
    ON_COMMAND(kPageSetup, OnPageSetup)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPrintPreview)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdatePrintPreview)
END_MESSAGE_MAP()

CViewGraph::CViewGraph() : m_nNameId(IDS_GRAPH_NO_NAME)
{
}

CViewGraph::~CViewGraph() = default;

// Gives nullptr when the view has no document or one of another class, so callers test the result
// before using it.
CLoggerDataDoc* CViewGraph::GetDocument() const
{
    return dynamic_cast<CLoggerDataDoc*>(m_pDocument);
}

void CViewGraph::OnInitialUpdate()
{
    // Rebuild comes through here again. The flag keeps a title the user has edited from being
    // replaced by the defaults.
    if (!m_bTitleDefaultsLoaded)
        InitTitleDefaults();
    BeginDeferredShow();
}

void CViewGraph::OnDraw(CDC*)
{
    // The component window covers the client area.
}

BOOL CViewGraph::OnPreparePrinting(CPrintInfo* pInfo)
{
    // Posted to the frame, so it is handled once the messages are being read again. OnEndPrinting
    // posts the counterpart, after a print as well as after a preview.
    if (pInfo->m_bPreview && GetParentFrame() != nullptr)
        GetParentFrame()->PostMessage(UM_HIDE_BARS, 0, 0);
    // A graph is one page, as the component prints it.
    pInfo->SetMaxPage(1);
    return DoPreparePrinting(pInfo);
}

void CViewGraph::OnBeginPrinting(CDC*, CPrintInfo*)
{
}

void CViewGraph::OnPrint(CDC* pDC, CPrintInfo*)
{
    // The page the component's own print makes, so that a preview shows what Print prints.
    GraphPrintPage(m_hGraph, pDC->GetSafeHdc());
}

void CViewGraph::OnEndPrinting(CDC*, CPrintInfo*)
{
    if (GetParentFrame() != nullptr)
        GetParentFrame()->PostMessage(UM_SHOW_BAR, 0, 0);
}

CString CViewGraph::GetGraphName() const
{
    return m_strReportName;
}

// The defaults have to be in the fields before LoadGraphSettings runs, since it passes the current
// fields as the fallback for values not stored. The file description comes from the document and
// is not among the stored settings.
void CViewGraph::InitTitleDefaults()
{
    m_bTitleDefaultsLoaded = TRUE;
    m_strReportName.LoadString(m_nNameId);
    int member = -1;
    m_parameters.m_fileSelection.GetSingleSelection(member);
    if (GetDocument() != nullptr)
        m_strFileDescription = GetDocument()->GetDescription(member);
    m_bShowReportName = TRUE;
    m_bShowDateRange = TRUE;
    LoadGraphSettings();
}

// Without a settings section or an application object the defaults stay as they are.
void CViewGraph::LoadGraphSettings()
{
    CWinApp* app = AfxGetApp();
    if (m_strSection.IsEmpty() || app == nullptr)
        return;
    m_strReportName = app->GetProfileString(m_strSection, "GraphName", m_strReportName);
    m_bShowReportName = static_cast<BOOL>(
        app->GetProfileInt(m_strSection, "GraphShowReportName", m_bShowReportName));
    m_bShowDateRange = static_cast<BOOL>(
        app->GetProfileInt(m_strSection, "GraphShowDateRange", m_bShowDateRange));
}

void CViewGraph::SaveGraphSettings()
{
    CWinApp* app = AfxGetApp();
    if (m_strSection.IsEmpty() || app == nullptr)
        return;
    // One rewrite of the settings file for the three values: all are stored or none. The
    // title keeps its new form for this session either way; a store that kept its old file is
    // told once.
    CSettingsBatch batch;
    BOOL saved = app->WriteProfileString(m_strSection, "GraphName", m_strReportName);
    // The write stands to the left of && so that it is made even when an earlier one has failed;
    // the other way round, a failure would skip the rest.
    saved = app->WriteProfileInt(m_strSection, "GraphShowReportName", m_bShowReportName) && saved;
    saved = app->WriteProfileInt(m_strSection, "GraphShowDateRange", m_bShowDateRange) && saved;
    // End is called first in the condition, so the batch is closed whether or not a single write
    // failed.
    if (batch.End() != ERROR_SUCCESS || !saved)
        CRegistryHelper::ReportNotSaved();
}

// With the name "Load", the description "Pump 2" and both switches on, the title is "Load - Pump
// 2:  first - last". With both off it is just "Pump 2". The separators belong to the optional
// parts and vanish with them.
void CViewGraph::ComposeTitle(CString& title)
{
    // A title may be asked for before the first OnInitialUpdate, so the defaults are loaded here
    // too if need be.
    if (!m_bTitleDefaultsLoaded)
        InitTitleDefaults();
    CString name;
    if (m_bShowReportName)
        name.Format("%s - ", static_cast<LPCSTR>(m_strReportName));
    CString range;
    if (m_bShowDateRange) {
        CString firstText;
        CString lastText;
        FormatShownRange(firstText, lastText);
        range = ":  " + firstText + " - " + lastText;
    }
    title.Format("%s%s%s", static_cast<LPCSTR>(name), static_cast<LPCSTR>(m_strFileDescription),
                 static_cast<LPCSTR>(range));
}

void CViewGraph::UpdateTitle()
{
}

// Without a document both dates keep what the caller put in them.
void CViewGraph::GetDateRange(COleDateTime& first, COleDateTime& last)
{
    if (GetDocument() != nullptr) {
        GetDocument()->GetStartTime(first);
        GetDocument()->GetEndTime(last);
    }
}

// Takes over the dialog's fields one by one, so that OK without a change neither rewrites the
// settings nor refreshes the title. UpdateTitle comes last, when all fields have their new values.
void CViewGraph::EditGraphTitle()
{
    CDialogGraphTitle dlg(m_strReportName, m_strFileDescription, m_bShowReportName,
                          m_bShowDateRange, this);
    if (dlg.DoModal() != IDOK)
        return;
    BOOL changed = FALSE;
    if (dlg.m_strReportName != m_strReportName) {
        m_strReportName = dlg.m_strReportName;
        changed = TRUE;
    }
    if (dlg.m_strFileDescription != m_strFileDescription) {
        // Only this view's title changes: the document keeps its description.
        m_strFileDescription = dlg.m_strFileDescription;
        changed = TRUE;
    }
    if (dlg.m_bShowReportName != m_bShowReportName) {
        m_bShowReportName = dlg.m_bShowReportName;
        changed = TRUE;
    }
    if (dlg.m_bShowDateRange != m_bShowDateRange) {
        m_bShowDateRange = dlg.m_bShowDateRange;
        changed = TRUE;
    }
    if (changed) {
        SaveGraphSettings();
        UpdateTitle();
    }
}

// Hides the view until the timer fires. A second call while the timer runs neither starts another
// nor restarts it, so several rebuilds in a row end in one showing.
void CViewGraph::BeginDeferredShow()
{
    // The focus is looked at before hiding, which takes it away, and only while the view is
    // visible: a second call on the hidden view would otherwise overwrite the answer with FALSE.
    if (IsWindowVisible()) {
        const HWND focus = ::GetFocus();
        m_bFocusBeforeHide = focus != nullptr && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
    }
    ShowWindow(SW_HIDE);
    if (m_nTimerId == 0)
        m_nTimerId = SetTimer(kDeferredShowTimer, kDeferredShowMs, nullptr);
}

void CViewGraph::EndDeferredShow()
{
    if (m_nTimerId != 0)
        KillTimer(m_nTimerId);
    // Zero means that no timer runs. It is set back so that the next BeginDeferredShow can start
    // one.
    m_nTimerId = 0;
    ShowWindow(SW_SHOW);
    // Hiding handed the focus to the pane around the view. The keys are the view's again
    // (Shift+F10 opens its menu), unless the user has put the focus elsewhere meanwhile.
    if (m_bFocusBeforeHide && ::GetFocus() == ::GetParent(m_hWnd))
        SetFocus();
    m_bFocusBeforeHide = FALSE;
    Invalidate(TRUE);
}

// Ends the first build: from here on UpdateFromDocument no longer ignores updates.
void CViewGraph::FinishInitialUpdate()
{
    m_bInitialised = TRUE;
    BeginDeferredShow();
    // SetTimer gives 0 when it fails. No timer message would then come to show the view, so it is
    // shown at once.
    if (m_nTimerId == 0)
        EndDeferredShow();
}

// Runs the first build's path again. The title fields survive, because the defaults are loaded
// once.
void CViewGraph::Rebuild()
{
    OnInitialUpdate();
}

// The message travels as the WPARAM of UM_BROADCAST to the main window; without one, this view
// posts it to itself. Either way it is posted, so the caller finishes before anyone reacts.
void CViewGraph::Broadcast(UINT message)
{
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main->m_hWnd != nullptr)
        main->PostMessage(UM_BROADCAST, message, 0);
    else
        PostMessage(message, 0, 0);
}

BOOL CViewGraph::OnEraseBkgnd(CDC*)
{
    // TRUE tells Windows that the background is dealt with. Erasing it would flicker, as the
    // component covers the client area.
    return TRUE;
}

void CViewGraph::OnTimer(UINT_PTR nIDEvent)
{
    // The test for 0 keeps a timer message from counting as the view's own when none is running.
    // Other timers go to the base class.
    if (m_nTimerId != 0 && nIDEvent == m_nTimerId)
        EndDeferredShow();
    else
        CView::OnTimer(nIDEvent);
}

void CViewGraph::OnContextMenu(CWnd*, CPoint point)
{
    // From the keyboard (Shift+F10, the Menu key) there is no point. A component with a menu
    // of its own opens that one, as a right click does, at its upper left corner: the same
    // items, each working, whichever way the user asked.
    const bool fromKeyboard = point.x == -1 && point.y == -1;
    // The component gets the keyboard's own form of the message, with -1 as the position, and
    // places the menu itself.
    if (fromKeyboard && m_hGraph != nullptr && GraphGetInt(m_hGraph, 2180) != 0) {
        ::SendMessage(m_hGraph, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hGraph), -1);
        return;
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_GRAPH_POPUPS))
        return;
    // Without that menu the keyboard's opens at the view's upper left, not the screen's.
    if (fromKeyboard) {
        point = CPoint(0, 0);
        ClientToScreen(&point);
    }
    CString name;
    name.LoadString(m_nNameId);
    // Finds the popup by its caption, which has to equal the string of m_nNameId. The search runs
    // from the last entry to the first, and when no caption fits, no menu opens.
    for (int i = static_cast<int>(menu.GetMenuItemCount()) - 1; i >= 0; --i) {
        CString text;
        menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        CMenu* popup = menu.GetSubMenu(i);
        if (popup != nullptr && text == name) {
            CWnd* owner = AfxGetMainWnd();
            // The chosen command goes to the owner window, so the main window is preferred and the
            // view serves when there is none.
            popup->TrackPopupMenu(TPM_LEFTALIGN, point.x, point.y,
                                  owner != nullptr ? owner : this);
            return;
        }
    }
}

void CViewGraph::OnEditGraphTitle()
{
    EditGraphTitle();
}

void CViewGraph::OnSetConnectedLoad()
{
    // The member starts as -1 and is passed on like that if the selection does not fill it in.
    int member = -1;
    m_parameters.m_fileSelection.GetSingleSelection(member);
    if (GetDocument() != nullptr)
        GetDocument()->EditConnectedLoad(member);
}

void CViewGraph::OnSetKWhCost()
{
    int member = -1;
    m_parameters.m_fileSelection.GetSingleSelection(member);
    if (GetDocument() != nullptr)
        GetDocument()->EditEnergyCost(member);
}

// TRUE means that the user has had the message and the caller has to stop. Both save commands ask
// this before anything else.
BOOL CViewGraph::RefusePartialSave()
{
    if (!m_parameters.m_fileSelection.IsPartialSelection())
        return FALSE;
    AfxMessageBox(IDS_PARTIAL_SAVE_REFUSED);
    return TRUE;
}

void CViewGraph::OnSave()
{
    if (RefusePartialSave() || GetDocument() == nullptr)
        return;
    // A document that has never been saved has no path to save to, so the user is asked for one.
    if (GetDocument()->GetPathName().IsEmpty())
        OnSaveAs();
    else
        GetDocument()->DoFileSave();
}

void CViewGraph::OnSaveAs()
{
    if (RefusePartialSave() || GetDocument() == nullptr)
        return;
    // The document's path without its extension.
    CString name = GetDocument()->GetPathName();
    const int slash = name.ReverseFind('/');
    const int dot = name.ReverseFind('.');
    // The dot counts only behind the last slash: "/data/run.log" becomes "/data/run", while
    // "/data/v1.2/run" stays whole. With neither in the name both are -1 and nothing is cut.
    if (dot > slash)
        name = name.Left(dot);
    CFileDialog dlg(FALSE, "log", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING,
                    "Data File (*.log)|*.log|Comma Separated Files (*.csv)|*.csv|"
                    "All Files (*.*)|*.*||",
                    this);
    // The dialog's loop may run a close or a switch that ends the graph or its document.
    const CGuardedPtr<CView> self(this);
    const CGuardedPtr<CLoggerDataDoc> doc(GetDocument());
    if (dlg.DoModal() != IDOK)
        return;
    const CString path = dlg.GetPathName();
    // The lambda holds this view and a reference to the local path, so it may run only before this
    // method returns and while the view exists; the second argument tells whether it does. The
    // extension is compared without regard to case, so "CSV" counts too.
    FinishViewSaveAs(doc.Get(), self.Get() != nullptr, path,
                     dlg.GetFileExt().CompareNoCase("csv") == 0, [this, &path] { ExportCSV(path); });
}

void CViewGraph::ExportCSV(const CString& path)
{
    BeginWaitCursor();
    // Shared by the two ways a failure arrives: Open returns FALSE and fills error, while later
    // failures are thrown.
    auto report = [](const CFileException& e) {
        CString text;
        text.LoadString(IDS_EXPORT_WRITE_ERROR);
        text += "\r\n";
        // A system number above 0 is put into words by strerror; without one there is no reason to
        // give.
        text += e.m_lOsError > 0 ? std::strerror(e.m_lOsError) : "Unknown error";
        // The empty file is in place: not an error of writing.
        const bool written = dynamic_cast<const CUnconfirmedFileException*>(&e) != nullptr;
        AfxMessageBox(written ? AfxUnconfirmedSaveText(e) : text);
    };
    try {
        // Replaced whole, as every save: a failure leaves the file the user had.
        CReplacingStdioFile file;
        CFileException error;
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error))
            report(error);
        else
            file.Close();    // Deliberate: graphs have no rows, so the file stays empty.
    } catch (CFileException* e) {
        report(*e);
        e->Delete();
    }
    EndWaitCursor();
}

void CViewGraph::OnPageSetup()
{
}

void CViewGraph::OnPrintPreview()
{
    CView::OnFilePrintPreview();
}

void CViewGraph::OnUpdatePrintPreview(CCmdUI* pCmdUI)
{
    // Without a component there is no page to show.
    pCmdUI->Enable(m_hGraph != nullptr);
}

void CViewGraph::ShowScrollDateTip(HWND hGraph, BOOL show)
{
    // Set on the component before the early returns, so it applies when the box is hidden or does
    // not exist as well.
    GraphSetInt(hGraph, 2977, 2);
    CModelessMessageDateRangeBox* box = GetApplicationServices()->GetDateRangeBox();
    if (box == nullptr)
        return;
    if (!show) {
        box->Hide();
        return;
    }
    CWnd* parent = GetParent();
    CRect rect;
    if (parent != nullptr)
        parent->GetWindowRect(&rect);
    // Screen coordinates: 40 to the right of the parent's centre and 44 above its lower edge. A
    // parent from 100 to 900 across with its bottom at 700 puts the box at (540, 656).
    const CPoint point((rect.left + rect.right) / 2 + 40, rect.bottom - 44);
    COleDateTime first;
    COleDateTime last;
    GetDateRange(first, last);
    CString text;
    text.Format("%s - %s", static_cast<LPCSTR>(first.Format("%m/%d/%y")),
                static_cast<LPCSTR>(last.Format("%m/%d/%y")));
    box->ShowAt(text, point);
}

BOOL CViewGraph::BuildFromSelection(const CMemberBuild& build, BOOL reportErrors,
                                    BOOL writeErrorLog, BOOL& truncated)
{
    // The leading :: picks the free function; without it the name would mean this method.
    return ::BuildFromSelection(this, GetDocument(), m_parameters.m_fileSelection, build,
                                reportErrors, writeErrorLog, "",
                                [&truncated](int, CLoggerData*, const CStatusCode&) {
                                    // The flag is set but not cleared here, so the caller has to
                                    // start it as FALSE. After the build it can go to
                                    // ReportTruncation.
                                    truncated = TRUE;
                                });
}

// A control's notification carries its window handle in lParam and the code in the high word of
// wParam. Anything not from the component goes to the base class.
BOOL CViewGraph::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The null test has to stay: a menu command has 0 in lParam, which would equal a missing
    // component's handle and be taken for its notification.
    if (m_hGraph == nullptr || reinterpret_cast<HWND>(lParam) != m_hGraph)
        return CView::OnCommand(wParam, lParam);
    switch (HIWORD(wParam)) {
    case kGraphClick:
        OnGraphClick();
        return TRUE;
    case kGraphMenuOpening:
        // TRUE ends the handling here; FALSE lets the notification go on to the base class.
        if (OnGraphMenuOpening())
            return TRUE;
        break;
    case kGraphMenuChosen: {
        // Items 0 to 2 follow the order of kCommon in SetGraphPopupItems, so the two have to
        // change together. Item 3 is the separator, and a graph's own items begin at 4.
        const int item = GraphGetInt(m_hGraph, 2675);
        if (item == 0)
            EditGraphTitle();
        else if (item == 1)
            CopyToClipboard();
        else if (item == 2)
            OnFilePrint();
        else
            OnGraphMenuItem(item);
        return TRUE;
    }
    case 3976: {
        int point[2] = {0, 0};    // read and ignored
        GraphGetArray(m_hGraph, 2612, point);
        return TRUE;
    }
    case 3975:
        GraphGetInt(m_hGraph, 3215);    // read and ignored
        return TRUE;
    default:
        break;
    }
    return CView::OnCommand(wParam, lParam);
}

void CViewGraph::OnGraphClick()
{
}

void CViewGraph::SetPopupMenuItems()
{
}

// Receives the component's item index as it is, so the first of a graph's own items is 4, not 0.
void CViewGraph::OnGraphMenuItem(int)
{
}

BOOL CViewGraph::OnGraphMenuOpening()
{
    return FALSE;
}

void CViewGraph::DestroyGraph()
{
    if (m_hGraph != nullptr)
        GraphDestroy(m_hGraph);
    // Cleared so that a second call does nothing and the null tests elsewhere hold.
    m_hGraph = nullptr;
}

// Leaves the click's position in point for the caller and tells which area it hit. The plot is
// tested first, so it wins where the title's strip overlaps it.
CViewGraph::EClickArea CViewGraph::GetClickArea(int (&point)[2])
{
    point[0] = 0;
    point[1] = 0;
    int plot[4] = {0, 0, 0, 0};
    GraphGetArray(m_hGraph, 2637, point);
    GraphGetArray(m_hGraph, 3049, plot);
    // The plot's four numbers are used as left, top, right and bottom. A click exactly on the
    // border is outside.
    if (point[0] > plot[0] && point[0] < plot[2] && point[1] > plot[1] && point[1] < plot[3])
        return EClickArea::Plot;
    CRect client;
    GetClientRect(&client);
    const int centre = client.Width() / 2;
    // Estimates the title's width at 10 per character, plus 20 on each side. A title of 30
    // characters gives 170, so in a client area 800 wide the title reaches from 230 to 570, within
    // the top 20.
    const int halfWidth = m_strTitle.GetLength() * 10 / 2 + 20;
    if (point[1] <= 20 && point[0] >= centre - halfWidth && point[0] <= centre + halfWidth)
        return EClickArea::Title;
    return EClickArea::Other;
}

// TRUE means that the key is used up and must not be handled further. A graph that does not scroll
// passes no scroll, which leaves the arrows and the space bar alone. previousKey is updated only
// by keys that are not used up here.
BOOL CViewGraph::TranslateGraphKey(MSG* pMsg, UINT& previousKey, const CKeyScroll* scroll)
{
    if (pMsg->message != WM_KEYDOWN || m_hGraph == nullptr)
        return FALSE;
    const UINT key = static_cast<UINT>(pMsg->wParam);
    // Ctrl must be held: a C pressed after Ctrl was released is no shortcut.
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    if (scroll != nullptr && (key == VK_LEFT || key == VK_RIGHT)) {
        const BOOL blocked = key == VK_LEFT ? scroll->atStart : scroll->atEnd;
        // At the end of the data the arrow only beeps, yet it still counts as used, so nothing
        // else reacts to it.
        if (blocked)
            MessageBeep(MB_ICONEXCLAMATION);
        else
            scroll->step(key == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT);
        return TRUE;
    }
    if (scroll != nullptr && key == VK_SPACE) {
        GraphSpaceKey(m_hGraph);
        return TRUE;
    }
    if (ctrl && (key == 'C' || key == 'c')) {
        CopyToClipboard();
        return TRUE;
    }
    if (ctrl && (key == 'P' || key == 'p')) {
        OnFilePrint();
        return TRUE;
    }
    previousKey = key;
    return FALSE;
}

void CViewGraph::CopyToClipboard()
{
    if (m_hGraph == nullptr)
        return;
    const POINT size{2000, 1000};
    // A result of 0 is a failure of the component, and the user is told.
    if (GraphCopyToClipboard(m_hGraph, &size) == 0)
        AfxMessageBox(IDS_GRAPH_COPY_FAILED);
}

void CViewGraph::OnFilePrint()
{
    int reserved = 0;
    // Printing goes straight to the component; OnPrint draws the page through GraphPrintPage
    // instead.
    GraphPrint(m_hGraph, 1, &reserved);
}

BOOL CViewGraph::ChooseGraphColor(DWORD& color)
{
    // The dialog works on a plain COLORREF, so the top byte is masked off here and 0xFF put back
    // after OK. 0xFF0000FF goes in as 0x000000FF, and a choice of 0x0000FF00 comes out as
    // 0xFF00FF00.
    CDialogColor dlg(0, color & 0x00FFFFFF, this);
    dlg.SetTitle("Graph Color");
    if (dlg.DoModal() != IDOK)
        return FALSE;
    color = dlg.GetColor() | 0xFF000000;
    // As the message is posted, the caller can store the new colour before any view is told to
    // rebuild.
    Broadcast(UM_GRAPH_COLOR);
    return TRUE;
}

void CViewGraph::SelectGraphColor(CGraphViewAttributes& attributes, UINT titleId, UINT message)
{
    CDialogColor dlg(titleId, attributes.values.graphColor & 0x00FFFFFF, this);
    if (dlg.DoModal() != IDOK)
        return;
    attributes.values.graphColor = dlg.GetColor() | 0xFF000000;
    // The new colour is stored before the broadcast, with or without a component to hand along.
    if (m_hGraph != nullptr)
        SaveGraphAttributes(attributes, m_hGraph);
    else
        StoreGraphAttributes(attributes);
    Broadcast(message);
}

LRESULT CViewGraph::OnGraphColorChanged(WPARAM, LPARAM)
{
    Rebuild();
    return 0;
}

// Overwrites m_hGraph without destroying a former component, so DestroyGraph has to come first on
// a rebuild.
void CViewGraph::CreateGraph(const CRect& client)
{
    m_hGraph = GraphCreate(kGraphType, WS_VISIBLE, &client, m_hWnd, kGraphId);
}

// Fits the component to the new size without painting it, as the last argument of MoveWindow is
// FALSE. The answer FALSE tells the caller that there is no component to fit.
BOOL CViewGraph::FitGraph(int cx, int cy)
{
    if (m_hGraph == nullptr)
        return FALSE;
    ::MoveWindow(m_hGraph, 0, 0, cx, cy, FALSE);
    return TRUE;
}

void CViewGraph::SetGraphPopupItems(std::initializer_list<const char*> own)
{
    static constexpr const char* kCommon[] = {"Edit the Graph Title",
                                              "Copy the Graph to the Clipboard  (Ctrl+C)",
                                              "Print the Graph  (Ctrl+P)", "|"};
    // The index runs on through both loops: the common entries take 0 to 3, so two items of the
    // graph's own land at 4 and 5. OnCommand relies on these places.
    int index = 0;
    for (const char* text : kCommon)
        GraphSetElement(m_hGraph, 2670, index++, text);
    for (const char* text : own)
        GraphSetElement(m_hGraph, 2670, index++, text);
    GraphSetInt(m_hGraph, 2669, 0);
    ClearGraphMenuOptions(m_hGraph);
}

void CViewGraph::UpdateFromDocument(CView* pSender, LPARAM lHint,
                                    const std::function<void()>& rebuild)
{
    // Updates before the first build is finished, those this view sent itself and the title hint
    // are ignored.
    if (!m_bInitialised || pSender == this || lHint == HINT_TITLE_CHANGED)
        return;
    // A new description touches the title alone, which spares the graph a rebuild.
    if (lHint == HINT_DESCRIPTION_CHANGED)
        UpdateTitle();
    else
        rebuild();
    Invalidate();
}

void CViewGraph::FormatShownRange(CString& firstText, CString& lastText)
{
    COleDateTime first;
    COleDateTime last;
    GetDateRange(first, last);
    m_dateFormatter.FormatDate(first, firstText);
    m_dateFormatter.FormatDate(last, lastText);
}

// Here every zoom is accepted. A graph that refuses one answers FALSE and names the reason in
// messageId, which ChangeZoom shows and TakeScrollingParameters does not.
BOOL CViewGraph::SetZoom(int zoom, UINT& messageId)
{
    m_parameters.m_nZoomID = zoom;
    messageId = 0;
    return TRUE;
}

LRESULT CViewGraph::TakeScrollingParameters(
    WPARAM wParam, LPARAM lParam, const std::function<bool(const CParametersForView&)>& unchanged)
{
    const auto* sent = reinterpret_cast<const CParametersForView*>(wParam);
    if (sent == nullptr)
        return 0;
    // The parameters are the child frame's, and the frame is not counted under a posted
    // message: the zoom's rebuild may show a box, whose loop can end the frame or change them.
    // They are read once, before it.
    const CParametersForView parameters = *sent;
    if (parameters.m_nZoomID != m_parameters.m_nZoomID) {
        UINT messageId = 0;
        SetZoom(parameters.m_nZoomID, messageId);
        Invalidate();
    }
    // SetZoom has already put the new zoom into m_parameters, so a comparison made here finds only
    // the other differences.
    if (unchanged(parameters))
        return 0;
    m_parameters = parameters;
    // With any other lParam the parameters are kept for later and the graph is not rebuilt.
    if (lParam == 1) {
        Rebuild();
        Invalidate();
    }
    return 0;
}

// To be called after the build, with the flag that BuildFromSelection set. The extra text goes
// into the document's own error check, so there is one report.
void CViewGraph::ReportTruncation(BOOL truncated)
{
    if (!truncated || GetDocument() == nullptr)
        return;
    CString extra;
    extra.LoadString(IDS_DATA_TRUNCATED);
    GetDocument()->CheckDataErrors(0, extra);
}

// Tells the caller to leave out a build for this resize. With the count at 0, the types 1, 5, 5, 5
// answer FALSE, TRUE, TRUE, FALSE: type 1 arms the skip, and the second 5 ends it.
BOOL CViewGraph::SkipsResizeBuild(int type)
{
    if (type == 1)
        m_bSkipResize = TRUE;
    if (!m_bSkipResize || type != 5)
        return FALSE;
    if (++m_nSkipCount == 2)
        m_bSkipResize = FALSE;
    return TRUE;
}

// TRUE means that another zoom was asked for, even if SetZoom refused it and the reason was shown.
// FALSE means that nothing had to be done.
BOOL CViewGraph::ChangeZoom(int zoom)
{
    if (zoom == m_parameters.m_nZoomID)
        return FALSE;
    UINT messageId = 0;
    if (!SetZoom(zoom, messageId))
        AfxMessageBox(messageId);
    return TRUE;
}

void CViewGraph::SetPercentScale()
{
    GraphSetInt(m_hGraph, 3050, 3);
    const double zero = 0.0;
    const double hundred = 100.0;
    // The bounds go in by address as arrays of one double, which is why 0 and 100 need variables
    // of their own.
    GraphSetArray(m_hGraph, 3055, &zero, 1);
    GraphSetArray(m_hGraph, 3060, &hundred, 1);
    GraphSetString(m_hGraph, 3071, "||%");
}
