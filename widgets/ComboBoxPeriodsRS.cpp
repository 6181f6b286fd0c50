/*
 * Keeps a list of rate periods built at run time from a private copy of a schedule.
 * SetRateSchedule builds the value table from that copy and FillList takes the labels from it, so
 * both follow the same row order. OnRateScheduleChanged compares the list with the registry's
 * schedule and rebuilds it only on a difference.
 */
#include "widgets/ComboBoxPeriodsRS.h"

#include "services/UserMessages.h"
#include "resources/resource.h"

#include "platform/ui/framework/MessageMap.h"

CComboBoxPeriodsRS::CComboBoxPeriodsRS() : CComboBoxTOU(nullptr, 0, UM_RS_PERIOD) {}

BEGIN_MESSAGE_MAP(CComboBoxPeriodsRS, CComboBoxTOU)
    ON_MESSAGE(UM_RS_PERIOD, SelectValue)
    ON_MESSAGE(UM_RATE_SCHEDULE_CHANGED, OnRateScheduleChanged)
END_MESSAGE_MAP()

void CComboBoxPeriodsRS::SetRateSchedule(const CRateSchedule* schedule)
{
    // Clearing the flag lets FillList run again, and the base's pointer is dropped before the
    // table it points into is freed.
    m_bFilled = 0;
    m_nRows = 0;
    m_pValues = nullptr;
    m_table.reset();
    if (schedule != nullptr)
        m_schedule = *schedule;
    else
        m_schedule.RemoveAllMajorPeriods();
    const int rows = m_schedule.GetMajorPeriodCount() + 1;
    // Periods with ids 4 and 7 give the values -1, 4, 7. The label ids stay 0 because the names
    // come from the schedule.
    m_table = std::make_unique<int[][2]>(static_cast<std::size_t>(rows));
    m_table[0][0] = -1;
    m_table[0][1] = 0;
    for (int row = 1; row < rows; ++row) {
        const CMajorPeriod* major = m_schedule.GetMajorPeriodAt(row - 1);
        m_table[row][0] = major != nullptr ? major->GetId() : 0;
        m_table[row][1] = 0;
    }
    m_pValues = m_table.get();
    m_nRows = rows;
    FillList();
}

void CComboBoxPeriodsRS::FillList()
{
    if (m_bFilled || m_pValues == nullptr)
        return;
    m_bFilled = 1;
    ResetContent();
    CString all;
    all.LoadString(IDS_RS_ALL_PERIODS);
    AddString(all);
    for (int row = 1; row < m_nRows; ++row) {
        if (const CMajorPeriod* major = m_schedule.GetMajorPeriodAt(row - 1))
            AddString(major->GetName());
    }
    SetCurSel(0);
}

LRESULT CComboBoxPeriodsRS::OnRateScheduleChanged(WPARAM, LPARAM)
{
    const int selectedRow = GetCurSel();
    const bool hadPeriod = selectedRow > 0 && selectedRow < m_nRows;
    const int rememberedId = hadPeriod ? m_pValues[selectedRow][0] : -1;

    // The registry copy is the current schedule; the one the message may carry is not used.
    CRateSchedule current;
    current.LoadFromRegistry();
    const int periods = current.GetMajorPeriodCount();
    bool differs = m_nRows != periods + 1;
    int newRow = 0;
    if (!differs) {
        for (int row = 1; row < m_nRows; ++row) {
            const CMajorPeriod* major = current.GetMajorPeriodAt(row - 1);
            CString text;
            if (row < GetCount())
                GetLBText(row, text);
            // The name is compared too, since a renamed period keeps its id but needs a new label.
            if (m_pValues[row][0] != major->GetId() || text != major->GetName())
                differs = true;
            if (hadPeriod && major->GetId() == rememberedId)
                newRow = row;
        }
    }
    if (differs)
        SetRateSchedule(&current);
    SetCurSel(newRow);
    // SetCurSel sends no notification, so the fall back to row 0 is posted to the parent here, as
    // -1.
    if (hadPeriod && newRow == 0)
        OnCloseUp();
    return 0;
}
