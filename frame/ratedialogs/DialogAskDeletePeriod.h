#pragma once

#include "widgets/StaticColor.h"
#include "data/DateTimeFormatHelper.h"
#include "platform/ui/framework/Dialog.h"

class CMajorPeriod;
class CMinorPeriod;

// "Delete this major period?": its name and colour; Yes gives IDOK, No IDCANCEL.
class CDialogAskDeleteMajorPeriod : public CDialog
{
public:
    CDialogAskDeleteMajorPeriod(CMajorPeriod* major, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    CMajorPeriod* m_major;
    CStaticColor m_swatch;
};

// "Delete this minor period from its major period?": the minor period's description and the
// major period's name and colour; Yes gives IDOK, No IDCANCEL.
class CDialogAskDeleteMinorPeriod : public CDialog
{
public:
    CDialogAskDeleteMinorPeriod(CMajorPeriod* major, CMinorPeriod* minor,
                                CDateTimeFormatHelper* formats, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    CMajorPeriod* m_major;
    CMinorPeriod* m_minor;
    CDateTimeFormatHelper* m_formats;
    CStaticColor m_swatch;
};
