/*
 * Edits one major period with its name, cost, colour and tree of minor periods, and runs such
 * edits on a rate schedule. The button handlers and OnOK first call SaveFields, which moves name
 * and cost into m_period, and stop if the cost is no number. Changes to the minor periods go into
 * m_period and then rebuild the tree through FillMinorTree. EditMajorPeriod and EditMinorPeriod
 * work on copies, which reach the schedule only after OK.
 */
#include "frame/ratedialogs/DialogMajorPeriod.h"

#include "widgets/DialogColor.h"
#include "data/DateTimeFormatHelper.h"
#include "data/MinorPeriod.h"
#include "data/RateSchedule.h"
#include "frame/ratedialogs/DialogAskDeletePeriod.h"
#include "frame/ratedialogs/DialogMinorPeriod.h"
#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

#include <cstdlib>

BEGIN_MESSAGE_MAP(CDialogMajorPeriod, CDialog)
    ON_COMMAND(IDC_RS_SELECT_COLOR, OnSelectColor)
    ON_COMMAND(IDC_RS_ADD_MINOR, OnAddMinor)
    ON_COMMAND(IDC_RS_DELETE_MINOR, OnDeleteMinor)
    ON_COMMAND(IDC_RS_EDIT_MINOR, OnEditMinor)
    ON_CONTROL(EN_CHANGE, IDC_RS_NAME, OnNameChange)
    ON_NOTIFY(NM_DBLCLK, IDC_RS_MINOR_TREE, OnTreeDblClk)
END_MESSAGE_MAP()

CDialogMajorPeriod::CDialogMajorPeriod(CMajorPeriod& period, CDateTimeFormatHelper* formats,
                                       CWnd* pParent)
    : CDialog(IDD_RS_MAJOR_PERIOD, pParent), m_period(period), m_formats(formats)
{
}

BOOL CDialogMajorPeriod::OnInitDialog()
{
    CDialog::OnInitDialog();
    VERIFY(m_tree.SubclassDlgItem(IDC_RS_MINOR_TREE, this));
    VERIFY(m_swatch.SubclassDlgItem(IDC_RS_COLOR, this));
    m_swatch.SetColor(m_period.GetColor());
    SetDlgItemText(IDC_RS_NAME, m_period.GetName());
    // Kept for SaveFields to compare with: 0.1234 shows as 0.12, and reading that back would lose
    // the rest.
    m_costShown.Format("%.2f", static_cast<double>(m_period.GetKWhCost()));
    SetDlgItemText(IDC_RS_COST, m_costShown);
    FillMinorTree(-1);
    // The cost is what a user most often comes to change: it keeps the focus.
    GotoDlgCtrl(GetDlgItem(IDC_RS_COST));
    // FALSE tells the framework that the focus is already set; TRUE would let it move the focus to
    // its default control.
    return FALSE;
}

BOOL CDialogMajorPeriod::SaveFields()
{
    CString name, cost;
    GetDlgItemText(IDC_RS_NAME, name);
    GetDlgItemText(IDC_RS_COST, cost);
    // The name is stored before the cost is checked, so it is kept even when the method returns
    // FALSE.
    m_period.SetName(name);
    // The edit shows cents: an untouched cost keeps its full value.
    if (cost == m_costShown)
        return TRUE;
    CString trimmed = cost;
    trimmed.Trim();
    if (trimmed.IsEmpty()) {
        m_period.SetKWhCost(0.0f);
        return TRUE;
    }
    char* end = nullptr;
    const double value = std::strtod(trimmed, &end);
    // The whole text must be a number: 1.5x stops at the x and is refused.
    if (end == nullptr || *end != '\0') {
        AfxMessageBox(AFX_IDP_PARSE_REAL, MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(IDC_RS_COST));
        return FALSE;
    }
    m_period.SetKWhCost(static_cast<float>(value));
    return TRUE;
}

void CDialogMajorPeriod::FillMinorTree(int minorId)
{
    // The handles in m_rows die with the tree's items, so both are emptied together. Each row
    // pairs a handle with its kind, 0 for the major period and 1 for a minor one, and with the id
    // that SelectedMinorIndex looks up again.
    m_rows.RemoveAll();
    m_tree.DeleteAllItems();
    const HTREEITEM root = m_tree.InsertItem(m_period.GetName());
    CTreeItem rootRow(root, 0, m_period.GetId());
    m_rows.Add(rootRow);
    // The root stays selected when no minor period has the id asked for.
    HTREEITEM select = root;
    for (int i = 0; i < m_period.GetMinorPeriodCount(); ++i) {
        const CMinorPeriod* minor = m_period.GetMinorPeriodAt(i);
        CString text;
        if (m_formats != nullptr)
            minor->GetDescription(*m_formats, text);
        const HTREEITEM item = m_tree.InsertItem(text, root);
        CTreeItem row(item, 1, minor->GetId());
        m_rows.Add(row);
        if (minor->GetId() == minorId)
            select = item;
    }
    m_tree.Expand(root, TVE_EXPAND);
    m_tree.SelectItem(select);
}

// Gives -2 when nothing is selected, -1 for the major period's own row and otherwise looks up the
// minor period's index by the id kept with the row. Delete and edit answer -2 with a message and
// -1 with nothing.
int CDialogMajorPeriod::SelectedMinorIndex() const
{
    CTreeItem row;
    const HTREEITEM selected = m_tree.GetSelectedItem();
    if (selected == nullptr || !m_rows.Find(selected, row))
        return -2;
    if (row.GetKind() == 0)
        return -1;
    return m_period.FindMinorPeriodIndex(row.GetItemData());
}

void CDialogMajorPeriod::OnNameChange()
{
    // Setting the name in OnInitDialog can also lead here, before the tree has a root. Only the
    // label follows the typing; m_period gets the name in SaveFields.
    CString name;
    GetDlgItemText(IDC_RS_NAME, name);
    if (m_tree.m_hWnd != nullptr)
        if (const HTREEITEM root = m_tree.GetRootItem())
            m_tree.SetItemText(root, name);
}

void CDialogMajorPeriod::OnSelectColor()
{
    if (!SaveFields())
        return;
    CDialogColor dlg(IDS_COLOR_MAJOR_PERIOD, m_period.GetColor(), this);
    if (dlg.DoModal() != IDOK)
        return;
    m_period.SetColor(dlg.GetColor());
    m_swatch.SetColor(dlg.GetColor());
}

void CDialogMajorPeriod::OnAddMinor()
{
    if (!SaveFields())
        return;
    const int selected = SelectedMinorIndex();
    // A new period goes right after the selected one, index 2 giving position 3; with the root or
    // nothing selected it goes first.
    const int position = selected >= 0 ? selected + 1 : 0;
    CMinorPeriod fresh(m_period.GetId());
    CDialogMinorPeriod dlg(m_period, &fresh, m_formats, this);
    if (dlg.DoModal() != IDOK)
        return;
    const CMinorPeriod added = dlg.GetMinorPeriod();
    m_period.InsertMinorPeriod(added, position);
    // Refilled, so the new period shows where the period list put it.
    FillMinorTree(added.GetId());
}

void CDialogMajorPeriod::OnDeleteMinor()
{
    if (!SaveFields())
        return;
    const int index = SelectedMinorIndex();
    if (index == -2) {
        AfxMessageBox(IDS_RS_NO_PERIOD_SELECTED, MB_OK);
        return;
    }
    if (index < 0)
        return;
    CMinorPeriod* minor = m_period.GetMinorPeriodAt(index);
    CDialogAskDeleteMinorPeriod ask(&m_period, minor, m_formats, this);
    if (ask.DoModal() != IDOK)
        return;
    m_period.DeleteMinorPeriod(*minor);
    const int count = m_period.GetMinorPeriodCount();
    // The period that moved up is selected next, or else the last one: of three, deleting index 0
    // selects 0 and deleting index 2 selects 1. Deleting the only one gives -1 and so the root.
    const int next = index < count ? index : count - 1;
    FillMinorTree(next >= 0 ? m_period.GetMinorPeriodAt(next)->GetId() : -1);
}

void CDialogMajorPeriod::OnEditMinor()
{
    if (!SaveFields())
        return;
    const int index = SelectedMinorIndex();
    if (index == -2) {
        AfxMessageBox(IDS_RS_NO_PERIOD_SELECTED, MB_OK);
        return;
    }
    if (index < 0)
        return;
    CMinorPeriod* minor = m_period.GetMinorPeriodAt(index);
    // Owned by this dialog, so that it cannot fall behind it.
    CDialogMinorPeriod dlg(m_period, minor, m_formats, this);
    if (dlg.DoModal() != IDOK || !dlg.IsChanged())
        return;
    const int id = minor->GetId();
    *minor = dlg.GetMinorPeriod();
    FillMinorTree(id);
}

void CDialogMajorPeriod::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    // Posted: run inside the tree's notification, the edit refilled the tree under the item
    // the tree was still handling, and the tree then used that deleted item.
    PostMessage(WM_COMMAND, IDC_RS_EDIT_MINOR);
    *pResult = 0;
}

void CDialogMajorPeriod::OnOK()
{
    if (!SaveFields())
        return;
    // Tested only here, so the other buttons work while the name is still empty.
    if (m_period.GetName().IsEmpty()) {
        AfxMessageBox(IDS_RS_MAJOR_NAME_EMPTY, MB_OK);
        GotoDlgCtrl(GetDlgItem(IDC_RS_NAME));
        return;
    }
    CDialog::OnOK();
}

BOOL EditMajorPeriod(CRateSchedule& schedule, int index, CDateTimeFormatHelper* formats,
                     CWnd* pParent)
{
    const CMajorPeriod* current = schedule.GetMajorPeriodAt(index);
    if (current == nullptr)
        return FALSE;
    CMajorPeriod copy(*current);
    BOOL accepted = FALSE;
    // A name already in use brings the dialog up again with the entries of the last round, since
    // copy has taken them over.
    for (;;) {
        CDialogMajorPeriod dlg(copy, formats, pParent);
        if (dlg.DoModal() != IDOK)
            break;
        copy = dlg.GetMajorPeriod();
        CString message;
        if (!schedule.IsNameUsed(copy, message)) {
            accepted = TRUE;
            break;
        }
        AfxMessageBox(message, MB_OK);
    }
    if (!accepted || copy.IsEqual(*current))
        return FALSE;
    return schedule.ReplaceMajorPeriod(copy);
}

BOOL EditMinorPeriod(CRateSchedule& schedule, CMajorPeriod* major, int index,
                     CDateTimeFormatHelper* formats, CWnd* pParent)
{
    if (major == nullptr)
        return FALSE;
    const CMinorPeriod* current = major->GetMinorPeriodAt(index);
    if (current == nullptr)
        return FALSE;
    CMinorPeriod copy(*current);
    CDialogMinorPeriod dlg(*major, &copy, formats, pParent);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    const CMinorPeriod& edited = dlg.GetMinorPeriod();
    if (edited.Compare(*current))
        return FALSE;
    // The edit goes back through the schedule and not straight into major; no index is passed, so
    // the edited copy itself must tell which period it replaces.
    return schedule.ReplaceMinorPeriod(edited);
}
