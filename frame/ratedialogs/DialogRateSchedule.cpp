/*
 * Edits a copy of a rate schedule in a tree and checks it for overlaps and gaps on OK. FillTree
 * rebuilds the tree and m_rows, which links each period's tree item to a kind (0 major, 1 minor)
 * and an id. Commands go from the selected item through m_rows to indexes in m_working, change
 * m_working, and call FillTree again to show the result. The root has no row, which is how
 * commands tell it from a period. OnOK asks about saving, runs the check and may open a period for
 * repair, then posts itself to check again.
 */
#include "frame/ratedialogs/DialogRateSchedule.h"

#include "data/MajorPeriod.h"
#include "data/MinorPeriod.h"
#include "data/RateScheduleCheck.h"
#include "frame/ratedialogs/DialogAskDeletePeriod.h"
#include "frame/ratedialogs/DialogMajorPeriod.h"
#include "frame/ratedialogs/DialogMinorPeriod.h"
#include "frame/ratedialogs/DialogRateScheduleReports.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

#include <cstdint>
#include <set>
#include <vector>

// The buttons and the double click share command ids, so OnEdit runs the same way from either.
BEGIN_MESSAGE_MAP(CDialogRateSchedule, CDialog)
    ON_COMMAND(IDC_RS_ADD_MAJOR, OnAddMajor)
    ON_COMMAND(IDC_RS_EDITOR_ADD_MINOR, OnAddMinor)
    ON_COMMAND(IDC_RS_DELETE, OnDelete)
    ON_COMMAND(IDC_RS_EDIT, OnEdit)
    ON_NOTIFY(NM_DBLCLK, IDC_RS_TREE, OnTreeDblClk)
    ON_NOTIFY(TVN_ENDLABELEDIT, IDC_RS_TREE, OnEndLabelEdit)
    ON_NOTIFY(TVN_ITEMEXPANDED, IDC_RS_TREE, OnItemExpanded)
END_MESSAGE_MAP()

CDialogRateSchedule::CDialogRateSchedule(CRateSchedule* schedule, CWnd* pParent)
    : CDialog(IDD_RS_EDITOR, pParent),
      m_working(schedule != nullptr ? *schedule : CRateSchedule()), m_given(schedule)
{
    // Needed before FillTree, which passes these formats on for the minor periods' descriptions.
    m_formats.LoadLocaleFormats();
}

BOOL CDialogRateSchedule::OnInitDialog()
{
    CDialog::OnInitDialog();
    VERIFY(m_tree.SubclassDlgItem(IDC_RS_TREE, this));
    // The size must match the 10 by 10 bitmaps that MakeColorImage adds.
    VERIFY(m_images.Create(10, 10, ILC_COLOR24, 0, 1));
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    // A kind of -1 matches no row, so the root starts out selected.
    FillTree(-1, -1);
    // A schedule with any other name shows it in the title; this one leaves the title as the
    // dialog template has it.
    if (m_working.GetName() != "Rate Schedule") {
        CString title;
        title.Format("Rate Schedule: %s", static_cast<LPCSTR>(m_working.GetName()));
        SetWindowText(title);
    }
    return TRUE;
}

// Adds a plain square of the colour to the image list and returns its index, or -1 when the bitmap
// or the list fails. A COLORREF keeps red in the lowest byte and the bitmap keeps blue there, so
// the two are swapped: RGB(255, 128, 0) becomes pixel 0xFF8000.
int CDialogRateSchedule::MakeColorImage(COLORREF color)
{
    // 32-bit rows: blue, green, red and an unused byte per pixel.
    const std::uint32_t pixel = (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
                                (static_cast<std::uint32_t>(GetGValue(color)) << 8) |
                                GetBValue(color);
    const std::vector<std::uint32_t> bits(10 * 10, pixel);
    CBitmap square;
    if (!square.CreateBitmap(10, 10, 1, 32, bits.data()))
        return -1;
    // The list copies the pixels, so the local bitmap may go when the function ends.
    const int index = m_images.Add(&square, static_cast<CBitmap*>(nullptr));
    if (index >= 0)
        ++m_imageCount;
    return index;
}

// Rebuilds the whole tree from m_working and selects the row with the given kind and id, or the
// root when none matches. Old item handles are void afterwards, so callers pass an id to keep
// their place.
void CDialogRateSchedule::FillTree(int kind, int id)
{
    m_rows.RemoveAll();
    m_tree.DeleteAllItems();
    // Runs from the last image to the first, because removing one moves the later ones down.
    for (int i = m_images.GetImageCount() - 1; i >= 0; --i)
        m_images.Remove(i);
    m_imageCount = 0;

    CString name = m_working.GetName();
    if (name.IsEmpty())
        VERIFY(name.LoadString(IDS_RS_DEFAULT_NAME));
    // Made first, so it gets index 0 in the emptied list.
    const int white = MakeColorImage(RGB(255, 255, 255));
    const HTREEITEM root = m_tree.InsertItem(name, white, white);
    HTREEITEM select = root;
    for (int i = 0; i < m_working.GetMajorPeriodCount(); ++i) {
        const CMajorPeriod* major = m_working.GetMajorPeriodAt(i);
        const int image = MakeColorImage(major->GetColor());
        CString text;
        text.Format("%s - kWh Cost: $%.2f", static_cast<LPCSTR>(major->GetName()),
                    static_cast<double>(major->GetKWhCost()));
        const HTREEITEM item = m_tree.InsertItem(text, image, image, root);
        // Only the item handle, the kind and the id are kept, not a pointer, so rows do not dangle
        // when the schedule's periods move.
        CTreeItem row(item, 0, major->GetId());
        m_rows.Add(row);
        if (kind == 0 && id == major->GetId())
            select = item;
        for (int j = 0; j < major->GetMinorPeriodCount(); ++j) {
            const CMinorPeriod* minor = major->GetMinorPeriodAt(j);
            CString description;
            minor->GetDescription(m_formats, description);
            // The mask names only the text, so the image arguments are not used. TVI_LAST keeps
            // the items in the order of the schedule.
            const HTREEITEM child = m_tree.InsertItem(TVIF_TEXT, description, 0, 0, 0, 0, 0,
                                                      item, TVI_LAST);
            CTreeItem minorRow(child, 1, minor->GetId());
            m_rows.Add(minorRow);
            if (kind == 1 && id == minor->GetId())
                select = child;
        }
        m_tree.Expand(item, TVE_EXPAND);
    }
    m_tree.Expand(root, TVE_EXPAND);
    m_tree.SelectItem(select);
}

// FALSE both with nothing selected and with the root selected. OnDelete and OnEdit test for an
// empty selection first so that they can give each case its own message.
BOOL CDialogRateSchedule::SelectedRow(CTreeItem& row) const
{
    const HTREEITEM selected = m_tree.GetSelectedItem();
    return selected != nullptr && m_rows.Find(selected, row);
}

// Gives positions within the schedule, not ids. Both stay -1 when the root or nothing is selected.
void CDialogRateSchedule::GetSelectedPeriodIds(int& majorIndex, int& minorIndex) const
{
    majorIndex = -1;
    minorIndex = -1;
    CTreeItem row;
    if (SelectedRow(row))
        m_working.FindTreeItemPeriods(row.GetKind(), row.GetItemData(), majorIndex, minorIndex);
}

namespace {

// The colours a new major period is given, in order: far apart from each other on a graph.
constexpr COLORREF kNewPeriodColors[] = {
    RGB(255, 0, 0),   RGB(0, 0, 255),     RGB(0, 128, 0),   RGB(255, 128, 0),
    RGB(128, 0, 128), RGB(0, 128, 128),   RGB(128, 128, 0), RGB(255, 0, 255),
    RGB(128, 64, 0),  RGB(0, 0, 128),     RGB(128, 0, 0),   RGB(0, 128, 255),
    RGB(0, 192, 0),   RGB(255, 192, 0),   RGB(128, 128, 128), RGB(0, 0, 0),
};

// A colour no major period of the schedule uses: the first free one of the list, else the
// lowest free value. Every new period once started black, and OK refused the second one.
COLORREF UnusedPeriodColor(const CRateSchedule& schedule)
{
    std::set<COLORREF> used;
    for (int i = 0; i < schedule.GetMajorPeriodCount(); ++i)
        used.insert(schedule.GetMajorPeriodAt(i)->GetColor());
    // With red and blue taken, the third entry RGB(0, 128, 0) is returned.
    for (const COLORREF color : kNewPeriodColors) {
        if (used.count(color) == 0)
            return color;
    }
    // Reached only when the whole list is taken. Black is in that list, so 0 is in use and the
    // search gives 1 or higher.
    COLORREF color = 0;
    while (used.count(color) != 0)
        ++color;
    return color;
}

} // namespace

void CDialogRateSchedule::OnAddMajor()
{
    CMajorPeriod period;
    period.SetName("");
    period.SetColor(UnusedPeriodColor(m_working));
    period.SetKWhCost(0.1f);
    // Asks again until the name check passes or the user cancels. The period takes over the
    // dialog's values each time, so a refused entry comes back for correction instead of blank.
    for (;;) {
        CDialogMajorPeriod dlg(period, &m_formats, this);
        if (dlg.DoModal() != IDOK)
            return;
        period = dlg.GetMajorPeriod();
        CString message;
        if (!m_working.IsNameUsed(period, message))
            break;
        AfxMessageBox(message, MB_OK);
    }
    int majorIndex = -1, minorIndex = -1;
    GetSelectedPeriodIds(majorIndex, minorIndex);
    // The new period goes right after the selected major period, or after the owner of the
    // selected minor one: index 2 gives position 3. Without either, -1 is passed.
    const int position = majorIndex >= 0 ? majorIndex + 1 : -1;
    m_working.InsertMajorPeriod(period, position);
    FillTree(0, period.GetId());
}

void CDialogRateSchedule::OnAddMinor()
{
    int majorIndex = -1, minorIndex = -1;
    GetSelectedPeriodIds(majorIndex, minorIndex);
    // Goes after the selected minor period, or to the front when the major period itself is
    // selected.
    int position = minorIndex >= 0 ? minorIndex + 1 : 0;
    CMajorPeriod* major = m_working.GetMajorPeriodAt(majorIndex);
    // With a single major period there is no doubt about the owner, so the root may be selected
    // too; the new period then goes to the end.
    if (major == nullptr && m_working.GetMajorPeriodCount() == 1) {
        major = m_working.GetMajorPeriodAt(0);
        position = major->GetMinorPeriodCount();
    }
    if (major == nullptr) {
        AfxMessageBox(IDS_RS_NO_MAJOR_FOR_MINOR, MB_OK);
        return;
    }
    // Carries the owner's id, by which OnOK later finds the major period of a minor one.
    CMinorPeriod fresh(major->GetId());
    CDialogMinorPeriod dlg(*major, &fresh, &m_formats, this);
    if (dlg.DoModal() != IDOK)
        return;
    const CMinorPeriod added = dlg.GetMinorPeriod();
    major->InsertMinorPeriod(added, position);
    FillTree(1, added.GetId());
}

void CDialogRateSchedule::OnDelete()
{
    if (m_tree.GetSelectedItem() == nullptr) {
        AfxMessageBox(IDS_RS_NO_PERIOD_SELECTED, MB_OK);
        return;
    }
    CTreeItem row;
    if (!SelectedRow(row)) {
        AfxMessageBox(IDS_RS_ROOT_NOT_DELETABLE, MB_OK);
        return;
    }
    int majorIndex = -1, minorIndex = -1;
    m_working.FindTreeItemPeriods(row.GetKind(), row.GetItemData(), majorIndex, minorIndex);
    CMajorPeriod* major = m_working.GetMajorPeriodAt(majorIndex);
    if (major == nullptr)
        return;
    if (row.GetKind() == 0) {
        CDialogAskDeleteMajorPeriod ask(major, this);
        if (ask.DoModal() != IDOK)
            return;
        m_working.DeleteMajorPeriod(*major);
        const int count = m_working.GetMajorPeriodCount();
        // Selects the period that moved into the gap, or the new last one. Deleting index 2 of 3
        // leaves a count of 2, so index 1 is selected; deleting the only one gives -1 and selects
        // the root.
        const int next = majorIndex < count ? majorIndex : count - 1;
        if (next >= 0)
            FillTree(0, m_working.GetMajorPeriodAt(next)->GetId());
        else
            FillTree(-1, -1);
        return;
    }
    CMinorPeriod* minor = major->GetMinorPeriodAt(minorIndex);
    if (minor == nullptr)
        return;
    CDialogAskDeleteMinorPeriod ask(major, minor, &m_formats, this);
    if (ask.DoModal() != IDOK)
        return;
    major->DeleteMinorPeriod(*minor);
    const int count = major->GetMinorPeriodCount();
    // The same choice among the minor periods, falling back to the owner when none is left.
    const int next = minorIndex < count ? minorIndex : count - 1;
    if (next >= 0)
        FillTree(1, major->GetMinorPeriodAt(next)->GetId());
    else
        FillTree(0, major->GetId());
}

void CDialogRateSchedule::OnEdit()
{
    if (m_tree.GetSelectedItem() == nullptr) {
        AfxMessageBox(IDS_RS_NO_PERIOD_SELECTED, MB_OK);
        return;
    }
    CTreeItem row;
    if (!SelectedRow(row)) {
        AfxMessageBox(IDS_RS_ROOT_NOT_EDITABLE, MB_OK);
        return;
    }
    int majorIndex = -1, minorIndex = -1;
    m_working.FindTreeItemPeriods(row.GetKind(), row.GetItemData(), majorIndex, minorIndex);
    BOOL changed = FALSE;
    if (row.GetKind() == 0)
        changed = EditMajorPeriod(m_working, majorIndex, &m_formats, this);
    else
        changed = EditMinorPeriod(m_working, m_working.GetMajorPeriodAt(majorIndex), minorIndex,
                                  &m_formats, this);
    if (changed)
        FillTree(row.GetKind(), -1);
}

void CDialogRateSchedule::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    // Posted so that the edit dialog opens after the tree has finished with the double click, not
    // inside its notification.
    PostMessage(WM_COMMAND, IDC_RS_EDIT);
    *pResult = 0;
}

void CDialogRateSchedule::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* info = reinterpret_cast<const NMTVDISPINFO*>(pNMHDR);
    *pResult = FALSE;
    // The text is null when the user cancelled the label edit. The result stays FALSE there and
    // for an empty name, so the tree keeps the old label.
    if (info->item.pszText == nullptr || *info->item.pszText == '\0')
        return;
    // Only the schedule's own name is edited in place.
    if (info->item.hItem != m_tree.GetRootItem())
        return;
    m_working.SetName(info->item.pszText);
    *pResult = TRUE;
}

void CDialogRateSchedule::OnItemExpanded(NMHDR*, LRESULT* pResult)
{
    *pResult = TRUE;
}

void CDialogRateSchedule::OnCancel()
{
    // Only an OK that found changes sets the flag: a Cancel before it discards at once.
    if (m_modified && AfxMessageBox(IDS_RS_DISCARD_CHANGES, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    // GetRateSchedule returns the copy, so it is set back to the given schedule in case it is read
    // after a cancel.
    if (m_given != nullptr)
        m_working = *m_given;
    EndDialog(IDCANCEL);
}

void CDialogRateSchedule::OnOK()
{
    // Raised on each OK; within this dialog only the Ignore choice further down sets it back to 0.
    g_rateScheduleCheckPending = 1;
    // Compared anew each time, so edits that were undone by hand do not count. With no given
    // schedule the copy counts as modified.
    m_modified = m_given != nullptr ? m_working != *m_given : TRUE;
    if (m_modified) {
        const int answer = ::MessageBox(m_hWnd,
                                        "The Rate Schedule has been modified.\n\nDo you want to "
                                        "save the modified schedule?.",
                                        "Save Rate Schedule", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        // No drops the edits and closes as a cancel, while Cancel above returns to the editor with
        // the edits kept.
        if (answer == IDNO) {
            if (m_given != nullptr)
                m_working = *m_given;
            EndDialog(IDCANCEL);
            return;
        }
        m_working.ClearDefault();
    }
    RateScheduleCheckResult result;
    if (m_working.CheckCoverage(result)) {
        EndDialog(IDOK);
        return;
    }
    // Stays -1 when the check fails with neither an overlap nor a gap, which leads to the
    // "unidentified" message below. If both are set, only the overlap is reported.
    INT_PTR button = -1;
    int choice = 0;
    if (result.overlap) {
        CDialogRateScheduleOverlap report(&m_working, &result, m_formats, this);
        button = report.DoModal();
        choice = report.GetChoice();
    } else if (result.gap) {
        CDialogRateScheduleGap report(&m_working, &result, m_formats, this);
        button = report.DoModal();
        choice = report.GetChoice();
    }
    if (button != IDOK && button != IDCANCEL) {
        AfxMessageBox(IDS_RS_PROBLEM_UNIDENTIFIED, MB_OK);
        EndDialog(IDOK);
        return;
    }
    // Leaving the report with unsaved edits asks once more. Yes restores the given schedule and
    // closes; No goes back to the editor.
    if (button == IDCANCEL && m_modified) {
        if (AfxMessageBox(IDS_RS_DISCARD_CHANGES, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (m_given != nullptr)
                m_working = *m_given;
            EndDialog(IDCANCEL);
        }
        return;
    }
    if (button == IDOK && choice == RSChoiceIgnore) {
        g_rateScheduleCheckPending = 0;
        EndDialog(IDOK);
        return;
    }
    // Any choice other than the two edit ones gives -1, meant to find no period, so that the user
    // is left in the editor.
    const int minorId = choice == RSChoiceEditFirst    ? result.minorId1
                        : choice == RSChoiceEditSecond ? result.minorId2
                                                       : -1;
    CMinorPeriod* minor = m_working.FindMinorPeriod(minorId);
    CMajorPeriod* owner = minor != nullptr ? m_working.FindMajorPeriod(minor->GetOwnerId())
                                           : nullptr;
    if (minor == nullptr || owner == nullptr)
        return;    // the user reviews the schedule in the editor
    // Edits a copy of the period. The pointer leads into m_working, so the assignment below
    // repairs the schedule in place.
    CDialogMinorPeriod dlg(*owner, minor, &m_formats, this);
    if (dlg.DoModal() != IDOK)
        return;
    // Read before the assignment replaces the period's contents.
    const int id = minor->GetId();
    *minor = dlg.GetMinorPeriod();
    FillTree(1, id);
    // The check runs anew on the repaired copy.
    PostMessage(WM_COMMAND, IDOK);
}
