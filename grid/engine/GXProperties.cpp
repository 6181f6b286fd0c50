/*
 * Holds the display and print settings and sets up their defaults: margins, colours, tokens and
 * the header and footer texts. Copying, archiving and profile storage go to features found through
 * m_pAppData and do nothing when the feature is absent; header and footer work goes to the print
 * feature of a grid looked up on each call. Colours live in two parallel arrays and are addressed
 * by index, so the order in which they are added matters. User properties live in a map whose
 * entries and styles this object owns and deletes.
 */
#include "grid/engine/GXProperties.h"

#include "grid/engine/GXAbstractGridDocSerializeImp.h"
#include "grid/engine/GXAbstractGridParamCopyOperatorImp.h"
#include "grid/engine/GXAbstractGridPrintImp.h"
#include "grid/engine/GXAbstractGridProfileImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXFontFaceTable.h"
#include "grid/engine/GXGridCore.h"
#include "platform/core/Exception.h"

#include <cmath>
#include <memory>

IMPLEMENT_SERIAL(CGXProperties, CObject, 0)

namespace {

constexpr UINT kMarkTextIds[5] = {51006, 51007, 51008, 51009, 20059};

// Inches to pixels of the screen's horizontal resolution, rounded as the settings always were.
int InchesToPixels(double inches)
{
    const int dpi = CGXFontFaceTable::GetInstance()->m_nLogPixelsX;
    // Adding 0.51 before truncating rounds to the nearest pixel: at 96 dpi 0.4 inches is 38.4,
    // then 38.91, and gives 38.
    return static_cast<int>(std::trunc(inches * dpi + 0.51));
}

// A string resource, or the fallback name when the library's text is absent.
CString NameOrFallback(UINT nId, LPCTSTR pszFormat)
{
    CString name;
    // The fallback contains the id, so missing texts still give distinct names such as
    // "COLOR52232"; equal names would make AddColorByName merge two colours.
    if (!name.LoadString(nId) || name.IsEmpty())
        name.Format(pszFormat, nId);
    return name;
}

} // namespace

CGXProperties::CGXProperties() : m_pAppData(GXGetAppData())
{
    for (int i = 0; i < 5; ++i)
        if (!m_sMarkText[i].LoadString(kMarkTextIds[i]))
            m_sMarkText[i].Empty();

    // Grid lines, selection, two reds and the area outside the cells; the first, second and
    // fifth follow the system colours.
    AddColor(52232, 0xED000000 | 17);
    AddColor(52233, 0xFC000000 | 2);
    AddColor(52234, 0x000000FF);
    AddColor(52236, 0x000000FF);
    // As the fifth colour this gets index 4, which kBackgroundColor relies on, just as
    // kGridLineColor relies on the first getting 0. The top byte follows the system colour
    // encoding: 254 - 15 = 239 = 0xEF.
    AddColor(52235, 0xEF000000 | 15);

    m_nLeftMargin = m_nRightMargin = InchesToPixels(1.0);
    m_nTopMargin = m_nBottomMargin = InchesToPixels(1.5);
    m_nDistTop = m_nDistBottom = InchesToPixels(0.4);

    // The order fixes the indexes in m_sTokenArray, from 0 for "$F" to 5 for "$R".
    for (LPCTSTR token : {"$F", "$A", "$P", "$N", "$D", "$R"})
        AddToken(token);

    m_dataHeader.SetColCount(3);
    m_dataHeader.SetRowCount(10);
    CGXStyle title;
    title.SetValue("$R");
    title.SetFont(CGXFont().SetBold(TRUE).SetSize(16));
    m_dataHeader.SetCellStyle(1, 2, &title, CGXStyle::mergeCopy, 0);

    m_dataFooter.SetColCount(3);
    m_dataFooter.SetRowCount(10);
    m_dataFooter.SetCellValue(1, 1, "$D");
    m_dataFooter.SetCellValue(1, 3, "$P/$N");
}

// m_pAppData must be set first because the assignment reaches the copy feature through it. None of
// the default colours, tokens or texts are added here, so without that feature the copy has empty
// lists and GetColor gives 0.
CGXProperties::CGXProperties(const CGXProperties& src) : CObject(), m_pAppData(src.m_pAppData)
{
    *this = src;
}

CGXProperties::~CGXProperties()
{
    // Deletes the entries in the map, so two objects must never share a CGXUserPropertyInfo or its
    // style.
    ClearColorsAndUserProperties();
}

CGXProperties& CGXProperties::operator=(const CGXProperties& src)
{
    // Uses the target's own application data, and this operator does not itself change that
    // pointer.
    if (this != &src && m_pAppData->m_pParamCopyOperatorImp != nullptr)
        m_pAppData->m_pParamCopyOperatorImp->CopyProperties(*this, src);
    return *this;
}

void CGXProperties::Serialize(CArchive& ar)
{
    if (CGXAbstractGridDocSerializeImp* imp = m_pAppData->m_pDocSerializeImp)
        imp->SerializeProperties(*this, ar);
}

void CGXProperties::AddDefaultUserProperties()
{
    CString choices;
    for (int i = 0; i < 5; ++i) {
        // Separators go between the texts only. A text that failed to load still takes up an empty
        // line, so the later choices keep their positions.
        if (i > 0)
            choices += '\n';
        choices += m_sMarkText[i];
    }
    CGXStyle style;
    style.SetControl(kGXControlComboBoxWndList);
    style.SetChoicesList(choices);
    style.SetValue(m_sMarkText[0]);
    // SetUserProperty stores a clone, so the local style may go out of scope.
    SetUserProperty(kFrameStyleProperty, style);
}

void CGXProperties::WriteProfile() const
{
    if (CGXAbstractGridProfileImp* imp = m_pAppData->m_pGridProfileImp)
        imp->WriteProperties(*this);
}

BOOL CGXProperties::ReadProfile()
{
    CGXAbstractGridProfileImp* imp = m_pAppData->m_pGridProfileImp;
    return imp != nullptr ? imp->ReadProperties(*this) : FALSE;
}

void CGXProperties::GetMargins(int& top, int& left, int& bottom, int& right) const
{
    top = m_nTopMargin;
    left = m_nLeftMargin;
    bottom = m_nBottomMargin;
    right = m_nRightMargin;
}

void CGXProperties::SetMargins(int top, int left, int bottom, int right)
{
    m_nTopMargin = top;
    m_nLeftMargin = left;
    m_nBottomMargin = bottom;
    m_nRightMargin = right;
}

void CGXProperties::GetDistances(int& top, int& bottom) const
{
    top = m_nDistTop;
    bottom = m_nDistBottom;
}

void CGXProperties::SetDistances(int top, int bottom)
{
    m_nDistTop = top;
    m_nDistBottom = bottom;
}

int CGXProperties::AddColor(UINT nNameId, COLORREF color)
{
    return AddColorByName(NameOrFallback(nNameId, "COLOR%u"), color);
}

int CGXProperties::AddColorByName(LPCTSTR pszName, COLORREF color)
{
    // A known name returns its index and keeps its present colour; use SetColor to change it. The
    // search is linear and compares whole names.
    for (INT_PTR i = 0; i < m_ColorNameArray.GetSize(); ++i)
        if (m_ColorNameArray[i] == pszName)
            return static_cast<int>(i);
    // Name and colour are added together so that both arrays keep the same length and one index
    // serves both.
    m_ColorNameArray.Add(CString(pszName));
    return static_cast<int>(m_ColorArray.Add(color));
}

COLORREF CGXProperties::GetColor(int index) const
{
    // Reading a bad index gives 0, which is black, while SetColor throws for the same index.
    return index >= 0 && index < m_ColorArray.GetSize() ? m_ColorArray[index] : 0;
}

void CGXProperties::SetColor(int index, COLORREF color)
{
    if (index < 0 || index >= m_ColorArray.GetSize())
        AfxThrowInvalidArgException();
    m_ColorArray[index] = color;
}

void CGXProperties::SetUserProperty(WORD nId, const CGXStyle& style)
{
    CGXUserPropertyInfo* info = nullptr;
    if (m_UserPropertyInfoMap.Lookup(nId, info)) {
        delete info->m_pStyle;
        info->m_pStyle = style.Clone();
        return;
    }
    // The entry stays in a unique_ptr until its name and style are complete, so an exception while
    // building them frees it and the map never sees a half-made one.
    auto made = std::make_unique<CGXUserPropertyInfo>();
    made->m_nId = nId;
    made->m_sName = NameOrFallback(nId, "USERPROP%u");
    made->m_pStyle = style.Clone();
    m_UserPropertyInfoMap[nId] = made.release();
}

void CGXProperties::AdoptUserProperty(WORD nId, const CString& name, CGXStyle* pStyle)
{
    // Ownership is taken at once, so the style is freed if making a new entry throws.
    std::unique_ptr<CGXStyle> style(pStyle);
    CGXUserPropertyInfo* info = nullptr;
    if (!m_UserPropertyInfoMap.Lookup(nId, info)) {
        auto made = std::make_unique<CGXUserPropertyInfo>();
        made->m_nId = nId;
        made->m_sName = name;
        // Keeps a plain pointer for the code below, since release() empties the unique_ptr.
        info = made.get();
        m_UserPropertyInfoMap[nId] = made.release();
    }
    // A new entry has a null style here, which delete ignores. Adopting a null style leaves the
    // entry without one, and GetUserProperty then answers with the empty style.
    delete info->m_pStyle;
    info->m_pStyle = style.release();
}

const CGXStyle& CGXProperties::GetUserProperty(WORD nId) const
{
    CGXUserPropertyInfo* info = nullptr;
    // The reference is to the stored style itself and ends when that property is replaced or the
    // properties are cleared.
    if (m_UserPropertyInfoMap.Lookup(nId, info) && info->m_pStyle != nullptr)
        return *info->m_pStyle;
    return m_styleEmpty;
}

void CGXProperties::ChangeUserProperty(WORD nId, const CGXStyle& style)
{
    CGXUserPropertyInfo* info = nullptr;
    if (!m_UserPropertyInfoMap.Lookup(nId, info))
        AfxThrowResourceException();
    // A known id may have no style yet; there is nothing to merge into, so it gets a clone.
    if (info->m_pStyle == nullptr)
        info->m_pStyle = style.Clone();
    else
        info->m_pStyle->MergeStyle(style, CGXStyle::mergeOverride);
}

void CGXProperties::ClearColorsAndUserProperties()
{
    m_ColorNameArray.RemoveAll();
    m_ColorArray.RemoveAll();
    for (POSITION pos = m_UserPropertyInfoMap.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CGXUserPropertyInfo* info = nullptr;
        // Moves pos on before the entry is deleted. The map keeps the dead pointers until
        // RemoveAll below, so nothing may look up an id in between.
        m_UserPropertyInfoMap.GetNextAssoc(pos, id, info);
        delete info->m_pStyle;
        delete info;
    }
    m_UserPropertyInfoMap.RemoveAll();
}

int CGXProperties::AddToken(LPCTSTR pszName)
{
    // Unlike the colours, tokens are not checked for duplicates: adding "$F" again after the
    // defaults gives index 6.
    return static_cast<int>(m_sTokenArray.Add(CString(pszName)));
}

CGXAbstractGridPrintImp* CGXProperties::PrintImp() const
{
    // Looked up on each call and not cached, as the grid registered for these properties can
    // change. No grid and a grid without a print feature both give null, which callers must test.
    CGXGridCore* grid = m_pAppData->GetFirstGridForObject(this);
    return grid != nullptr ? grid->m_pPrintImp : nullptr;
}

CString CGXProperties::ExpandTokens(LPCTSTR pszText)
{
    CGXAbstractGridPrintImp* imp = PrintImp();
    return imp != nullptr ? imp->ExpandTokens(this, pszText) : CString();
}

CString CGXProperties::GetTokenValue(int nToken, CString& strRest)
{
    CGXAbstractGridPrintImp* imp = PrintImp();
    // Without a print feature strRest is left as the caller passed it.
    return imp != nullptr ? imp->GetTokenValue(this, nToken, strRest) : CString();
}

void CGXProperties::PrintHeaderAndFooter(CDC* pDC, CPrintInfo* pInfo, CDocument* pDocument,
                                         CGXGridParam* pParam)
{
    if (CGXAbstractGridPrintImp* imp = PrintImp())
        imp->PrintHeaderFooter(this, pDC, pInfo, pDocument, pParam);
}

int CGXProperties::CalcHeaderFooterHeight(CDC* pDC, CGXData* pData, CGXStylesMap* pStylesMap)
{
    CGXAbstractGridPrintImp* imp = PrintImp();
    return imp != nullptr ? imp->CalcHeaderFooterHeight(pDC, pData, pStylesMap) : 0;
}

void CGXProperties::DrawHeaderFooter(CDC* pDC, const CRect& rect, CGXData* pData,
                                     CGXStylesMap* pStylesMap)
{
    if (CGXAbstractGridPrintImp* imp = PrintImp())
        imp->DrawHeaderFooter(this, pDC, rect, pData, pStylesMap);
}

CString CGXProperties::GetHeaderFooterDateFormat(CString& strRest)
{
    CGXAbstractGridPrintImp* imp = PrintImp();
    return imp != nullptr ? imp->GetHeaderFooterDateFormat(strRest) : CString();
}
