/*
 * Lists the members of a combined document by file and logger name and removes the selected ones
 * on OK. Each row carries its member index as item data, and the removal goes by that, not by the
 * row's place in the list. A selection of every member removes nothing here and only sets the
 * delete flag once the user agrees.
 */
#include "frame/dialogs/DialogRemoveFromAggregation.h"

#include "data/LoggerDataDoc.h"
#include "frame/dialogs/DialogAskDeleteDataFile.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

#include <algorithm>
#include <vector>

CDialogRemoveFromAggregation::CDialogRemoveFromAggregation(CLoggerDataDoc* doc, CWnd* pParent)
    : CDialog(IDD_REMOVE_FROM_AGGREGATION, pParent), m_doc(doc)
{
    if (m_doc != nullptr)
        m_path = m_doc->GetPathName();
}

BOOL CDialogRemoveFromAggregation::OnInitDialog()
{
    CDialog::OnInitDialog();
    VERIFY(m_list.SubclassDlgItem(IDC_MEMBER_LIST, this));
    SetDlgItemText(IDC_DATA_TEXT, m_path);
    // With no document the list stays empty, and OnOK then reports that nothing is selected.
    const int count = m_doc != nullptr ? m_doc->GetLoggerDataCount() : 0;
    for (int i = 0; i < count; ++i) {
        CString file;
        CString logger;
        m_doc->GetMemberFileName(file, i);
        m_doc->GetLoggerName(logger, i);
        CString text;
        text.Format("%s (%s)", file.GetString(), logger.GetString());
        const int item = m_list.AddString(text);
        if (item >= 0)
            m_list.SetItemData(item, static_cast<DWORD_PTR>(i));
    }
    return TRUE;
}

void CDialogRemoveFromAggregation::OnOK()
{
    const int selected = m_list.GetSelCount();
    if (selected <= 0 || m_doc == nullptr) {
        AfxMessageBox(IDS_NOTHING_SELECTED_TO_REMOVE, MB_OK);
        return;
    }
    if (selected >= m_doc->GetLoggerDataCount()) {
        CDialogAskDeleteDataFile ask(m_doc, this);
        if (ask.DoModal() != IDOK)
            return;
        m_deleteFile = TRUE;
        EndDialog(IDOK);
        return;
    }
    std::vector<int> items(static_cast<std::size_t>(selected));
    // GetSelItems returns how many rows it filled in, and only those are read.
    const int got = m_list.GetSelItems(selected, items.data());
    // Choosing members 1 and 3 removes 3 and then 1; the other way round, 3 would have become 2 by
    // its turn.
    std::vector<int> members;
    for (int k = 0; k < got; ++k)
        members.push_back(static_cast<int>(m_list.GetItemData(items[static_cast<std::size_t>(k)])));
    // Highest index first, so the indexes still to remove stay valid; only the last removal
    // rebuilds the views.
    std::sort(members.begin(), members.end(), std::greater<>());
    // The last removal updates the views, whose boxes are loops: the document is read again.
    for (std::size_t k = 0; k < members.size() && m_doc != nullptr; ++k)
        m_doc->RemoveMember(members[k], k + 1 == members.size());
    EndDialog(IDOK);
}
