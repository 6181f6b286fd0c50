/*
 * Fills a view's parameters from the PC Setup values, copies them and compares their file
 * selections.
 */
#include "frame/ParametersForView.h"

#include "app/services/ValuesPCSetup.h"

CParametersForView::CParametersForView()
{
    // The rate-schedule period is not read here and keeps its -1 from the class.
    const CValuesPCSetup values;
    m_nBucketSize = values.GetBucketSizeID();
    m_nZoom = values.GetZoomID();
    m_nLPDays = values.GetDaysID();
    m_nLPPeriod = values.GetPeriodID();
}

CParametersForView& CParametersForView::operator=(const CParametersForView& other)
{
    if (this == &other)
        return *this;
    // Written out by hand: a field added to the class must be added here too, or assignment drops
    // it while the defaulted copy constructor keeps it.
    m_nBucketSize = other.m_nBucketSize;
    m_nZoom = other.m_nZoom;
    m_nLPPeriod = other.m_nLPPeriod;
    m_nLPDays = other.m_nLPDays;
    m_nRSPeriod = other.m_nRSPeriod;
    m_fileSelection = other.m_fileSelection;
    return *this;
}

BOOL CParametersForView::IsSameFileSelection(const CParametersForView& other) const
{
    return m_fileSelection == other.m_fileSelection ? TRUE : FALSE;
}
