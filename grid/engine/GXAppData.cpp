#include "grid/engine/GXAppData.h"

#include "grid/engine/GXAbstractControlFactory.h"
#include "grid/engine/GXSysColors.h"
#include "platform/core/LocaleInfo.h"
#include "platform/win32/SysColors.h"

CGXAppData::CGXAppData() = default;

CGXAppData::~CGXAppData()
{
    ReleaseAppFeatures();
}

void CGXAppData::ReleaseAppFeatures()
{
    // Later objects may have been installed on top of earlier ones: free in reverse order.
    std::vector<std::pair<void*, void (*)(void*)>> objects;
    objects.swap(m_deleteList);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        it->second(it->first);
    delete m_pControlFactory;
    m_pControlFactory = nullptr;

    m_pPrintDeviceImp = nullptr;
    m_pStyleCompareSubsetImp = nullptr;
    m_pStyleSerializeImp = nullptr;
    m_pSerializeV5CompatibleImp = nullptr;
    m_pGridProfileImp = nullptr;
    m_pDocSerializeImp = nullptr;
    m_pParamCopyOperatorImp = nullptr;
    m_pDrawRotatedTextImp = nullptr;
    m_pNumberFormattingImp = nullptr;
    m_pDateTimeImp = nullptr;
    m_pSortMoveDataImp = nullptr;
    m_pDataCopyMoveCellsImp = nullptr;
    m_pLongOperationImp = nullptr;
    m_pCoveredCellPoolImp = nullptr;
    m_pSpanCellPoolImp = nullptr;
    m_pDelayedRangePoolImp = nullptr;
}

COLORREF CGXAppData::GetSysColorCached(int index) const
{
    const CGXSysColors* colors = GXGetSysColors();
    if (index >= 0 && index < colors->m_nCount && index < colors->m_arrColors.GetSize())
        return colors->m_arrColors[index];
    return GetSysColor(index);
}

void CGXAppData::NormalizeDecimalPoint(CString& text) const
{
    if (!m_bUseLocaleSeparators || m_cDecimalSep[0] == '.')
        return;
    const int at = text.Find(m_cDecimalSep[0]);
    if (at >= 0)
        text.SetAt(at, '.');
}

void CGXAppData::ReadLocaleSeparators()
{
    if (!m_bUseLocaleSeparators)
        return;
    // Deliberate: no setlocale(LC_NUMERIC, ""): the runtime's conversions stay in the "C"
    // locale for the whole program, and the grid exchanges the separators in text itself.
    char separator[2] = {'\0', '\0'};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 2) > 0)
        m_cDecimalSep[0] = separator[0];
    separator[0] = '\0';
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, 2) > 0)
        m_cThousandSep[0] = separator[0];
}

CGXAppData* GXGetAppData()
{
    static CGXAppData appData;
    return &appData;
}

void SetGridLookAndFeel(int nLook1, int nLook2, int nLook3)
{
    CGXAppData* appData = GXGetAppData();
    appData->m_nLookAndFeel[0] = nLook1;
    appData->m_nLookAndFeel[1] = nLook2;
    appData->m_nLookAndFeel[2] = nLook3;
}

void EnableLocaleSeparators()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_bFormulaSupport)
        return;
    appData->m_bUseLocaleSeparators = 1;
    appData->ReadLocaleSeparators();
}
