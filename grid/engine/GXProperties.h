#pragma once

#include "grid/engine/GXData.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/DWordArray.h"
#include "platform/core/Map.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Rect.h"

class CDC;
class CDocument;
class CGXAbstractGridPrintImp;
class CGXAppData;
class CGXGridParam;
class CGXStylesMap;
class CPrintInfo;

// A named setting of the grid properties, kept as a style: the style's value is the setting,
// its control and choices tell a property editor how to edit it.
struct CGXUserPropertyInfo
{
    WORD m_nId = 0;
    CString m_sName;
    CGXStyle* m_pStyle = nullptr;    // owned
};

// The display and printing settings shared by the grids of one parameter object: grid lines,
// 3-D headers, header marking, named colours, user properties, margins, page settings and the
// page header and footer. The parameter object owns it when the core made it.
class CGXProperties : public CObject
{
    DECLARE_SERIAL(CGXProperties)
public:
    CGXProperties();
    CGXProperties(const CGXProperties& src);
    ~CGXProperties() override;
    CGXProperties& operator=(const CGXProperties& src);

    void Serialize(CArchive& ar) override;
    virtual void AddDefaultUserProperties();
    virtual void WriteProfile() const;
    virtual BOOL ReadProfile();
    // The header and footer work through the printing feature of the first grid registered for
    // these properties; without one they do nothing and give 0 or an empty text.
    virtual CString ExpandTokens(LPCTSTR pszText);
    virtual CString GetTokenValue(int nToken, CString& strRest);
    void PrintHeaderAndFooter(CDC* pDC, CPrintInfo* pInfo, CDocument* pDocument,
                              CGXGridParam* pParam);
    int CalcHeaderFooterHeight(CDC* pDC, CGXData* pData, CGXStylesMap* pStylesMap);
    void DrawHeaderFooter(CDC* pDC, const CRect& rect, CGXData* pData, CGXStylesMap* pStylesMap);
    CString GetHeaderFooterDateFormat(CString& strRest);

    // The colour painting uses for the grid lines and for the area outside the cells.
    static constexpr int kGridLineColor = 0;
    static constexpr int kBackgroundColor = 4;
    static constexpr WORD kFrameStyleProperty = 51005;

    // Screen switches, or the printing ones while the grid prints.
    BOOL GetDisplayHorzLines() const { return m_bPrinting ? m_bPrintHorzLines : m_bDisplayHorzLines; }
    BOOL GetDisplayVertLines() const { return m_bPrinting ? m_bPrintVertLines : m_bDisplayVertLines; }
    void SetDisplayHorzLines(BOOL b) { m_bDisplayHorzLines = b; }
    void SetDisplayVertLines(BOOL b) { m_bDisplayVertLines = b; }
    void SetPrintHorzLines(BOOL b) { m_bPrintHorzLines = b; }
    void SetPrintVertLines(BOOL b) { m_bPrintVertLines = b; }
    BOOL GetPrintHorzLines() const { return m_bPrintHorzLines; }
    BOOL GetPrintVertLines() const { return m_bPrintVertLines; }
    BOOL GetDisplay3dButtons() const { return m_b3dButtons; }
    void SetDisplay3dButtons(BOOL b) { m_b3dButtons = b; }
    BOOL GetMarkRowHeader() const { return m_bMarkRowHeader; }
    void SetMarkRowHeader(BOOL b) { m_bMarkRowHeader = b; }
    BOOL GetMarkColHeader() const { return m_bMarkColHeader; }
    void SetMarkColHeader(BOOL b) { m_bMarkColHeader = b; }
    BOOL GetPrinting() const { return m_bPrinting; }
    void SetPrinting(BOOL b) { m_bPrinting = b; }
    // The grid-line switches as set, whether printing or not.
    BOOL GetDisplayVertLinesSetting() const { return m_bDisplayVertLines; }
    BOOL GetDisplayHorzLinesSetting() const { return m_bDisplayHorzLines; }
    const CString& GetSection() const { return m_sSection; }
    void SetSection(const CString& section) { m_sSection = section; }
    int GetLastZoom() const { return m_nZoom; }
    void SetLastZoom(int nZoom) { m_nZoom = nZoom; }
    BOOL GetCenterHorizontal() const { return m_bCenterHorizontal; }
    void SetCenterHorizontal(BOOL b) { m_bCenterHorizontal = b; }
    BOOL GetCenterVertical() const { return m_bCenterVertical; }
    void SetCenterVertical(BOOL b) { m_bCenterVertical = b; }
    BOOL GetPrintRowHeaders() const { return m_bPrintRowHeaders; }
    void SetPrintRowHeaders(BOOL b) { m_bPrintRowHeaders = b; }
    BOOL GetPrintColHeaders() const { return m_bPrintColHeaders; }
    void SetPrintColHeaders(BOOL b) { m_bPrintColHeaders = b; }
    int GetPageOrder() const { return m_nPageOrder; }
    void SetPageOrder(int n) { m_nPageOrder = n; }
    BOOL GetBlackWhite() const { return m_bBlackWhite; }
    void SetBlackWhite(BOOL b) { m_bBlackWhite = b; }
    BOOL GetPrintFrame() const { return m_bPrintFrame; }
    void SetPrintFrame(BOOL b) { m_bPrintFrame = b; }
    int GetFirstPage() const { return m_nFirstPage; }
    void SetFirstPage(int n) { m_nFirstPage = n; }
    // Margins and distances are in pixels of the screen's horizontal resolution.
    void GetMargins(int& top, int& left, int& bottom, int& right) const;
    void SetMargins(int top, int left, int bottom, int right);
    void GetDistances(int& top, int& bottom) const;
    void SetDistances(int top, int bottom);

    // The user's page breaks: sorted columns (rows) that start a new page.
    CDWordArray& GetColBreakArray() { return m_awColBreaks; }
    CDWordArray& GetRowBreakArray() { return m_awRowBreaks; }

    CGXData& GetDataHeader() { return m_dataHeader; }
    CGXData& GetDataFooter() { return m_dataFooter; }

    // Colours are COLORREFs in the grid's colour encoding.
    int AddColor(UINT nNameId, COLORREF color);
    int AddColorByName(LPCTSTR pszName, COLORREF color);
    COLORREF GetColor(int index) const;
    // An index outside the colours throws CInvalidArgException.
    void SetColor(int index, COLORREF color);
    const CStringArray& GetColorNameArray() const { return m_ColorNameArray; }
    int GetColorCount() const { return static_cast<int>(m_ColorArray.GetSize()); }

    void SetUserProperty(WORD nId, const CGXStyle& style);
    // Takes the style: it replaces the style of a known id (the name stays), or a new entry
    // is made under the name.
    void AdoptUserProperty(WORD nId, const CString& name, CGXStyle* pStyle);
    // The empty style when the id is not registered.
    const CGXStyle& GetUserProperty(WORD nId) const;
    // Merges the style into the property's; an unknown id throws CResourceException.
    void ChangeUserProperty(WORD nId, const CGXStyle& style);
    const CMap<WORD, WORD, CGXUserPropertyInfo*, CGXUserPropertyInfo*>& GetUserPropertyInfoMap()
        const
    {
        return m_UserPropertyInfoMap;
    }
    void ClearColorsAndUserProperties();
    int AddToken(LPCTSTR pszName);
    const CStringArray& GetTokenArray() const { return m_sTokenArray; }

    CGXAppData* m_pAppData;
    CString m_sMarkText[5];
    // Two settings the document form carries that nothing here uses: kept so that a loaded
    // document writes back as it was read.
    WORD m_wArchivedSetting1 = 0;
    WORD m_wArchivedSetting2 = 0;

private:
    CGXAbstractGridPrintImp* PrintImp() const;

public:
    CGXStyle m_styleEmpty;
    CStringArray m_sTokenArray;
    CStringArray m_sTokenValueArray;
    CMap<WORD, WORD, CGXUserPropertyInfo*, CGXUserPropertyInfo*> m_UserPropertyInfoMap;
    BOOL m_b3dButtons = TRUE;
    BOOL m_bDisplayVertLines = TRUE;
    BOOL m_bDisplayHorzLines = TRUE;
    BOOL m_bMarkRowHeader = TRUE;
    BOOL m_bMarkColHeader = TRUE;
    BOOL m_bPrinting = FALSE;
    CString m_sSection = "Grid";
    CStringArray m_ColorNameArray;
    CDWordArray m_ColorArray;
    int m_nZoom = 100;
    int m_nBottomMargin = 0;
    int m_nLeftMargin = 0;
    int m_nTopMargin = 0;
    int m_nRightMargin = 0;
    BOOL m_bCenterHorizontal = TRUE;
    BOOL m_bCenterVertical = FALSE;
    BOOL m_bPrintColHeaders = TRUE;
    BOOL m_bPrintHorzLines = TRUE;
    BOOL m_bPrintRowHeaders = TRUE;
    BOOL m_bPrintVertLines = TRUE;
    int m_nPageOrder = 0;
    BOOL m_bBlackWhite = TRUE;
    BOOL m_bPrintFrame = TRUE;
    int m_nDistTop = 0;
    int m_nDistBottom = 0;
    int m_nFirstPage = -1;
    CDWordArray m_awColBreaks;
    CDWordArray m_awRowBreaks;
    CGXData m_dataFooter;
    CGXData m_dataHeader;
};
