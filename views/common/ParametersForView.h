#pragma once

#include "data/FileSelectionList.h"
#include "platform/core/Types.h"

// The analysis parameters a child frame owns and hands to its analysis views: bucket size,
// zoom, load-profile period and day filter, rate-schedule period and the members shown. Each
// view keeps its own copy, taken from UM_PARAMETERS_CHANGED.
class CParametersForView
{
public:
    // The PC Setup values, rate-schedule period -1 (all), no file selection.
    CParametersForView();
    CParametersForView(const CParametersForView& other) = default;
    virtual ~CParametersForView() = default;

    CParametersForView& operator=(const CParametersForView& other);
    BOOL IsSameFileSelection(const CParametersForView& other) const;

    int m_nBucketSizeID = 0;
    int m_nZoomID = 0;
    int m_nPeriodID = 0;        // load profile: 0 daily, 1 weekly
    int m_nDaysID = 0;          // load profile: 0 all days, 1 weekdays, 2 weekends
    int m_nRSPeriodID = -1;     // a major period's id, -1 for all
    CFileSelectionList m_fileSelection;
};
