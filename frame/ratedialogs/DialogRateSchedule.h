#pragma once

#include "widgets/TreeCtrlNoCollapse.h"
#include "widgets/TreeItemArray.h"
#include "data/DateTimeFormatHelper.h"
#include "data/RateSchedule.h"
#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/ImageList.h"

// The editor of a whole rate schedule: the name at the root of a tree, the major periods
// below with their colour and cost, their minor periods below those. Works on a copy; OK
// checks the copy's coverage and lets the user repair it. Read GetRateSchedule after IDOK.
class CDialogRateSchedule : public CDialog
{
public:
    CDialogRateSchedule(CRateSchedule* schedule, CWnd* pParent = nullptr);

    CRateSchedule& GetRateSchedule() { return m_working; }
    BOOL IsModified() const { return m_modified; }
    void GetSelectedPeriodIds(int& majorIndex, int& minorIndex) const;
    void FillTree(int kind, int id);
    int MakeColorImage(COLORREF color);
    CImageList& GetImageList() { return m_images; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnAddMajor();
    void OnAddMinor();
    void OnDelete();
    void OnEdit();
    void OnTreeDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnItemExpanded(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    BOOL SelectedRow(CTreeItem& row) const;

    CTreeCtrlNoCollapse m_tree;
    CRateSchedule m_working;
    const CRateSchedule* m_given;
    BOOL m_modified = FALSE;
    CTreeItemArray m_rows;
    CImageList m_images;
    int m_imageCount = 0;
    CDateTimeFormatHelper m_formats;
};
