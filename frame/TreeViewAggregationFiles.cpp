/*
 * Shows a document and its members as a tree and keeps the frame's file selection in step with it.
 * Rebuild fills the tree and records in m_items which member each item stands for; OnSelChanged
 * looks the chosen item up there, stores the result in m_selection and sends it to the frame. A
 * selection coming from outside arrives through OnFileSelection, which stores it and rebuilds. The
 * Delete key works on m_selection, not on the tree itself. Redrawing is paused by a timer while
 * the tree is first filled.
 */
#include "frame/TreeViewAggregationFiles.h"

#include "services/UserMessages.h"
#include "data/LoggerDataDoc.h"
#include "frame/dialogs/DialogAskDeleteDataFile.h"
#include "frame/dialogs/DialogAskRemoveFromAggregation.h"
#include "platform/core/File.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/MessageLoop.h"

IMPLEMENT_DYNCREATE(CTreeViewAggregationFiles, CTreeView)

BEGIN_MESSAGE_MAP(CTreeViewAggregationFiles, CTreeView)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
    ON_WM_KEYUP()
    ON_WM_TIMER()
    ON_MESSAGE(UM_FILE_SELECTION, OnFileSelection)
END_MESSAGE_MAP()

CTreeViewAggregationFiles::CTreeViewAggregationFiles() = default;

CTreeViewAggregationFiles::~CTreeViewAggregationFiles() = default;

CLoggerDataDoc* CTreeViewAggregationFiles::GetDataDocument() const
{
    return dynamic_cast<CLoggerDataDoc*>(GetDocument());
}

// Offers a command to the parent frame first and to this view's own handlers only if the frame
// leaves it unhandled.
BOOL CTreeViewAggregationFiles::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                                         AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The frame routes to its active view, which may be this one: that second visit ends here.
    if (m_routing)
        return FALSE;
    // Set only for the length of this call; left set, it would make the view refuse every later
    // command.
    m_routing = TRUE;
    CFrameWnd* frame = GetParentFrame();
    BOOL handled = frame != nullptr && frame->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (!handled)
        handled = CTreeView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    m_routing = FALSE;
    return handled;
}

void CTreeViewAggregationFiles::OnInitialUpdate()
{
    // A repeated call does nothing, so the tree is not filled twice.
    if (m_initialised)
        return;
    CTreeView::OnInitialUpdate();
    ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
    SuspendRedraw();
    Rebuild();
    m_initialised = TRUE;
    // Restarts the timer, so the pause counts from the moment the tree is full.
    SuspendRedraw();
}

void CTreeViewAggregationFiles::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    // Other hints leave the items and the selection alone.
    if (lHint == HINT_FILE_LIST_CHANGED || lHint == HINT_TITLE_CHANGED)
        Rebuild();
}

// Gives "file  (logger)  first - last", or "file  (logger)" when either date is missing.
void CTreeViewAggregationFiles::FormatRootText(CString& text)
{
    CLoggerDataDoc* doc = GetDataDocument();
    CString file;
    CString logger;
    CString first;
    CString last;
    // The dates are member 0's; a file without records has none, and its label ends at the
    // logger's name rather than in a dash between two blanks.
    if (doc != nullptr) {
        doc->GetMemberFileName(file, -2);
        doc->GetLoggerName(logger, -2);
        COleDateTime start;
        COleDateTime end;
        m_formats.LoadLocaleFormats();
        if (doc->GetRecordCount(0) > 0 && doc->GetStartTime(start) && doc->GetEndTime(end)) {
            m_formats.FormatDate(start, first);
            m_formats.FormatDate(end, last);
        }
    }
    if (first.IsEmpty() || last.IsEmpty()) {
        text.Format("%s  (%s)", file.GetString(), logger.GetString());
        return;
    }
    CString range;
    range.Format("%s - %s", first.GetString(), last.GetString());
    text.Format("%s  (%s)  %s", file.GetString(), logger.GetString(), range.GetString());
}

// Empties and refills the tree, then selects an item again. A document that is not combined gets
// one root item standing for member 0; a combined one gets a root with -1 and a child for each
// member, numbered from 0.
void CTreeViewAggregationFiles::Rebuild()
{
    CLoggerDataDoc* doc = GetDataDocument();
    CTreeCtrl& tree = GetTreeCtrl();
    // Taken before the items go, in case their deletion reports a selection of its own.
    int single = -1;
    if (!m_selection.GetSingleSelection(single))
        single = -1;

    m_items.RemoveAll();
    tree.DeleteAllItems();
    if (doc == nullptr)
        return;
    CString text;
    FormatRootText(text);
    if (!doc->IsCombined()) {
        const HTREEITEM root = tree.InsertItem(text, TVI_ROOT, TVI_LAST);
        CTreeItem row(root, 0, 0);
        // Added before SelectItem, because the selection notice looks the item up in m_items and
        // would otherwise report -2.
        m_items.Add(row);
        tree.SelectItem(root);
        return;
    }
    const HTREEITEM root = tree.InsertItem(text, TVI_ROOT, TVI_LAST);
    // The root of a combined document carries -1, so it can't be confused with member 0.
    CTreeItem rootRow(root, 0, -1);
    m_items.Add(rootRow);
    HTREEITEM chosen = nullptr;
    for (int i = 0; i < doc->GetLoggerDataCount(); ++i) {
        CString file;
        CString logger;
        doc->GetMemberFileName(file, i);
        doc->GetLoggerName(logger, i);
        CString memberText;
        memberText.Format("%s (%s)", file.GetString(), logger.GetString());
        const HTREEITEM item = tree.InsertItem(memberText, root, TVI_LAST);
        CTreeItem row(item, 0, i);
        m_items.Add(row);
        if (i == single)
            chosen = item;
    }
    tree.Expand(root, TVE_EXPAND);
    // Falls back to the root when no single member was chosen or its number is no longer in the
    // document. With member 2 chosen and only two members left, the loop ends at 1 and the root is
    // selected.
    tree.SelectItem(chosen != nullptr ? chosen : root);
}

void CTreeViewAggregationFiles::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // Without a main window the change is not passed on and m_selection stays as it was.
    if (AfxGetMainWnd() == nullptr)
        return;
    const auto* tv = reinterpret_cast<const NMTREEVIEW*>(pNMHDR);
    CTreeItem row;
    // An item not found in m_items, as while the tree is being emptied, counts as -2.
    const int payload = m_items.Find(tv->itemNew.hItem, row) ? row.GetItemData() : -2;
    CArray<int, int> entries;
    entries.Add(payload);
    m_selection.Set(entries, GetDataDocument());
    // Sent, not posted: the frame receives the address of m_selection itself and handles it before
    // this returns.
    if (CFrameWnd* frame = GetParentFrame())
        frame->SendMessage(UM_FILE_SELECTION, reinterpret_cast<WPARAM>(&m_selection));
}

LRESULT CTreeViewAggregationFiles::OnFileSelection(WPARAM wParam, LPARAM)
{
    const auto* list = reinterpret_cast<const CFileSelectionList*>(wParam);
    // A selection equal to the held one is ignored, so getting back the one just sent to the frame
    // does not start another rebuild.
    if (list != nullptr && *list != m_selection) {
        m_selection = *list;
        // Rebuild reads m_selection to choose its item, so the new selection has to be stored
        // first.
        Rebuild();
    }
    return 0;
}

void CTreeViewAggregationFiles::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The tree always stays open; a toggle carries the collapse bit too.
    const auto* tv = reinterpret_cast<const NMTREEVIEW*>(pNMHDR);
    *pResult = (tv->action & TVE_COLLAPSE) != 0 ? TRUE : FALSE;
}

void CTreeViewAggregationFiles::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar != VK_DELETE) {
        CTreeView::OnKeyUp(nChar, nRepCnt, nFlags);
        return;
    }
    CLoggerDataDoc* doc = GetDataDocument();
    if (doc == nullptr)
        return;
    // Each question's loop may close the document (a close request, the file deleted from
    // another window): it is read again after the question.
    const CGuardedPtr<CLoggerDataDoc> held(doc);
    // Delete means the whole file unless a single member of a combined document is chosen. Member
    // 1 of three is removed alone; with no single member chosen, the question is about the file.
    BOOL wholeFile = TRUE;
    int member = -1;
    if (m_selection.GetSingleSelection(member) && member >= 0)
        wholeFile = !doc->IsCombined();
    // Removing the last member would leave a combined file with nothing in it, so this too becomes
    // deleting the file.
    if (!wholeFile && doc->GetLoggerDataCount() == 1)
        wholeFile = TRUE;
    if (!wholeFile) {
        CString file;
        CString logger;
        doc->GetMemberFileName(file, member);
        doc->GetLoggerName(logger, member);
        CString text;
        text.Format("%s (%s)", file.GetString(), logger.GetString());
        CDialogAskRemoveFromAggregation ask(text, this);
        if (ask.DoModal() == IDOK && (doc = held.Get()) != nullptr)
            doc->RemoveMember(member, TRUE);
        return;
    }
    CDialogAskDeleteDataFile ask(doc, this);
    if (ask.DoModal() != IDOK || (doc = held.Get()) == nullptr)
        return;
    // The views close by posted messages; the path is taken before anything goes.
    const CString path = doc->GetPathName();
    // The views are told to close before the file is removed, and from here on only the copied
    // path is used, not the document.
    doc->CloseAllViews();
    CFile::Remove(path);
}

void CTreeViewAggregationFiles::SuspendRedraw()
{
    SetRedraw(FALSE);
    // A pause already running is replaced, so repeated calls lead to one redraw, kRedrawPauseMs
    // after the last of them.
    if (m_redrawTimer != 0)
        KillTimer(m_redrawTimer);
    m_redrawTimer = SetTimer(kRedrawTimerId, kRedrawPauseMs, nullptr);
    // Without a timer nothing would ever turn redrawing back on.
    if (m_redrawTimer == 0)
        ResumeRedraw();
}

void CTreeViewAggregationFiles::ResumeRedraw()
{
    Invalidate();
    SetRedraw(TRUE);
}

void CTreeViewAggregationFiles::OnTimer(UINT_PTR nIDEvent)
{
    if (m_redrawTimer == 0 || nIDEvent != m_redrawTimer) {
        CTreeView::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until killed; this one is meant to fire once, and 0 marks that no
    // pause is running.
    KillTimer(m_redrawTimer);
    m_redrawTimer = 0;
    ResumeRedraw();
}
