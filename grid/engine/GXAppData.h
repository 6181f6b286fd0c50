#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <utility>
#include <vector>

class CGXAbstractControlFactory;
class CGXAbstractDataCopyMoveCellsImp;
class CGXAbstractDateTimeImp;
class CGXAbstractDelayedRangePoolImp;
class CGXAbstractCoveredCellPoolImp;
class CGXAbstractDrawRotatedTextImp;
class CGXAbstractGridDocSerializeImp;
class CGXAbstractGridParamCopyOperatorImp;
class CGXAbstractGridProfileImp;
class CGXAbstractGridSortMoveDataImp;
class CGXAbstractLongOperationImp;
class CGXAbstractNumberFormattingImp;
class CGXAbstractPrintDeviceImp;
class CGXAbstractSerializeV5CompatibleImp;
class CGXAbstractSpanCellPoolImp;
class CGXAbstractStyleCompareSubsetImp;
class CGXAbstractStyleSerializeImp;

// The grid library's one process-wide object (GXGetAppData): the application-level feature
// objects (a NULL slot means the feature is absent), the objects freed at exit, the look-and-
// feel values and the locale's number separators. Every grid, cell control and feature reaches
// it; the grid library's start-up fills it.
class CGXAppData
{
public:
    CGXAppData();
    virtual ~CGXAppData();
    CGXAppData(const CGXAppData&) = delete;
    CGXAppData& operator=(const CGXAppData&) = delete;

    // Takes an application-level feature object into the list freed at exit (or by
    // ReleaseAppFeatures). The object is deleted as the type it is handed in as.
    template <class T>
    void AddToDeleteList(T* object)
    {
        if (object != nullptr)
            m_deleteList.emplace_back(object, [](void* p) { delete static_cast<T*>(p); });
    }

    // Frees the control factory and every object of the delete-at-exit list and empties the
    // feature slots, as shut-down does. Tests use it to start again from an empty application data.
    void ReleaseAppFeatures();

    // The system colour cached at the last colour refresh (CGXSysColors::UpdateSysColors)
    // when the index is below the cached count, else the live system colour.
    COLORREF GetSysColorCached(int index) const;

    // Replaces the first locale decimal separator in text by '.' when the locale separators
    // are in use and the decimal separator is not '.'; the table views call it before they
    // convert typed numbers.
    void NormalizeDecimalPoint(CString& text) const;

    // With the locale separators in use, reads the decimal and thousands separators from the
    // locale-information service (one character each). The C runtime's numeric locale stays
    // "C": numbers are always converted with '.', and the separators are exchanged in text.
    void ReadLocaleSeparators();

    int m_bInitDone = 0;
    int m_bGridPopupActive = 0;
    // SetGridLookAndFeel: [0] grid-line position and, with [2], header borders of the
    // standard styles; [1] the grid-line pen style.
    int m_nLookAndFeel[3] = {0, 0, 0};
    int m_nDefaultStoredValueMode = 1;

    // The installed control factory (owned; NULL before start-up).
    CGXAbstractControlFactory* m_pControlFactory = nullptr;

    // Application-level feature slots (NULL: the feature is absent).
    CGXAbstractPrintDeviceImp* m_pPrintDeviceImp = nullptr;
    CGXAbstractStyleCompareSubsetImp* m_pStyleCompareSubsetImp = nullptr;
    CGXAbstractStyleSerializeImp* m_pStyleSerializeImp = nullptr;
    CGXAbstractSerializeV5CompatibleImp* m_pSerializeV5CompatibleImp = nullptr;
    CGXAbstractGridProfileImp* m_pGridProfileImp = nullptr;
    CGXAbstractGridDocSerializeImp* m_pDocSerializeImp = nullptr;
    CGXAbstractGridParamCopyOperatorImp* m_pParamCopyOperatorImp = nullptr;
    CGXAbstractDrawRotatedTextImp* m_pDrawRotatedTextImp = nullptr;
    CGXAbstractNumberFormattingImp* m_pNumberFormattingImp = nullptr;
    CGXAbstractDateTimeImp* m_pDateTimeImp = nullptr;
    CGXAbstractGridSortMoveDataImp* m_pSortMoveDataImp = nullptr;
    CGXAbstractDataCopyMoveCellsImp* m_pDataCopyMoveCellsImp = nullptr;
    CGXAbstractLongOperationImp* m_pLongOperationImp = nullptr;
    CGXAbstractCoveredCellPoolImp* m_pCoveredCellPoolImp = nullptr;
    CGXAbstractSpanCellPoolImp* m_pSpanCellPoolImp = nullptr;
    CGXAbstractDelayedRangePoolImp* m_pDelayedRangePoolImp = nullptr;

    // The locale's number separators, one character and its terminator each.
    char m_cDecimalSep[2] = {'.', '\0'};
    char m_cThousandSep[2] = {',', '\0'};
    int m_bUseLocaleSeparators = 0;
    int m_bFormulaSupport = 0;

private:
    std::vector<std::pair<void*, void (*)(void*)>> m_deleteList;
};

// The one application data of the process.
CGXAppData* GXGetAppData();

// Stores the three look-and-feel values; the application passes 1, 2, 1 after start-up.
void SetGridLookAndFeel(int nLook1, int nLook2, int nLook3);

// Switches to the locale's separators and reads them, unless a formula sheet is set up
// (formulas keep '.' and ','). Nothing in this program calls it.
void EnableLocaleSeparators();
