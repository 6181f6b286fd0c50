#pragma once

#include "widgets/StaticColor.h"
#include "widgets/TreeCtrlNoCollapse.h"
#include "widgets/TreeItemArray.h"
#include "data/MajorPeriod.h"
#include "platform/ui/framework/Dialog.h"

class CDateTimeFormatHelper;
class CRateSchedule;

// Edits a major period's name, kWh cost and colour and manages its minor periods in a tree.
// Works on a copy; read GetMajorPeriod after IDOK.
class CDialogMajorPeriod : public CDialog
{
public:
    CDialogMajorPeriod(CMajorPeriod& period, CDateTimeFormatHelper* formats,
                       CWnd* pParent = nullptr);

    const CMajorPeriod& GetMajorPeriod() const { return m_period; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelectColor();
    void OnAddMinor();
    void OnDeleteMinor();
    void OnEditMinor();
    void OnNameChange();
    void OnTreeDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // Takes the name and the cost from their edits; a cost that is no number is reported,
    // gets the focus and gives FALSE.
    BOOL SaveFields();
    void FillMinorTree(int minorId);
    // The selected minor period's index, -1 for the root, -2 with nothing selected.
    int SelectedMinorIndex() const;

    CTreeCtrlNoCollapse m_tree;
    CStaticColor m_swatch;
    CMajorPeriod m_period;
    CTreeItemArray m_rows;
    CDateTimeFormatHelper* m_formats;
    CString m_costShown;    // the cost as first shown, rounded to cents
};

// Edits the major period at index of the schedule until its name and colour clash with no
// other period; TRUE when the schedule took a changed period.
BOOL EditMajorPeriod(CRateSchedule& schedule, int index, CDateTimeFormatHelper* formats,
                     CWnd* pParent);
// Edits the minor period at index of that major period of the schedule; TRUE when the
// schedule took a changed period.
BOOL EditMinorPeriod(CRateSchedule& schedule, CMajorPeriod* major, int index,
                     CDateTimeFormatHelper* formats, CWnd* pParent);
