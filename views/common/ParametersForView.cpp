/*
 * Seeds a view's analysis parameters from the PC Setup values and copies or compares them between
 * holders.
 */
#include "views/common/ParametersForView.h"

#include "services/ValuesPCSetup.h"

CParametersForView::CParametersForView()
{
    const CValuesPCSetup setup;
    m_nBucketSizeID = setup.GetBucketSizeID();
    m_nZoomID = setup.GetZoomID();
    m_nDaysID = setup.GetDaysID();
    m_nPeriodID = setup.GetPeriodID();
}

CParametersForView& CParametersForView::operator=(const CParametersForView& other)
{
    if (this == &other)
        return *this;
    // Copied field by field, so a new member has to be added here too: the defaulted copy
    // constructor would carry it, this assignment would not.
    m_nBucketSizeID = other.m_nBucketSizeID;
    m_nZoomID = other.m_nZoomID;
    m_nPeriodID = other.m_nPeriodID;
    m_nDaysID = other.m_nDaysID;
    m_nRSPeriodID = other.m_nRSPeriodID;
    m_fileSelection = other.m_fileSelection;
    return *this;
}

BOOL CParametersForView::IsSameFileSelection(const CParametersForView& other) const
{
    return m_fileSelection == other.m_fileSelection ? TRUE : FALSE;
}
