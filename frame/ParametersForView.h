#pragma once

#include "data/FileSelectionList.h"

// The parameters an analysis view is computed from: bucket size, zoom, load-profile period and
// day filter, rate-schedule period and the members shown. Each child frame owns one, starting
// from the PC Setup defaults, and hands its address to its view in UM_PARAMETERS_CHANGED; the
// views keep a copy.
class CParametersForView
{
public:
    CParametersForView();
    CParametersForView(const CParametersForView& other) = default;
    virtual ~CParametersForView() = default;

    CParametersForView& operator=(const CParametersForView& other);
    BOOL IsSameFileSelection(const CParametersForView& other) const;

    int m_nBucketSize = 0;
    int m_nZoom = 0;
    int m_nLPPeriod = 0;
    int m_nLPDays = 0;
    int m_nRSPeriod = -1;    // -1: all rate-schedule periods
    CFileSelectionList m_fileSelection;
};
