/*
 * Stores a cell's attributes sparsely and merges them. An include mask says which attributes are
 * set; small ones share packed words, while borders, font and user attributes sit on the heap and
 * are made on first use. Clearing an include bit can leave the value behind, so code that reuses a
 * heap part looks at the bit first. MergeStyle picks copying, combining or removing, and
 * LoadBaseStyles repeats a filling merge along the chain of base styles. Serialising, profiles and
 * subset tests go to features registered in the application data.
 */
#include "grid/engine/GXStyle.h"

#include "grid/engine/GXAbstractGridProfileImp.h"
#include "grid/engine/GXAbstractStyleCompareSubsetImp.h"
#include "grid/engine/GXAbstractStyleSerializeImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXUserAttribute.h"
#include "grid/engine/GXUserAttributeMap.h"
#include "platform/core/LocaleInfo.h"

#include <set>
#include <vector>

IMPLEMENT_SERIAL(CGXStyle, CObject, 0)

const char* const CGXStyle::kAttributeNames[28] = {
    "HorizontalAlignment", "VerticalAlignment", "ReadOnly", "ControlId", "Interior",
    "TextColor", "WrapText", "AllowEnter", "Font", "Borders", "Top", "Left", "Bottom", "Right",
    "Value", "MaxLength", "VerticalScrollbar", "ChoicesList", "Enabled", "TriState",
    "Draw3dFrame", "AutoSize", "BaseStyle", "FloatCell", "FloodCell", "MergeCell", "Format",
    "Places",
};

namespace {

constexpr DWORD kMaskBits = 0x03FFFFFF;
constexpr DWORD kFloodFloat = (DWORD{1} << 21) | (DWORD{1} << 22);

// The public and the stored order differ only in bits 21 and 22, which trade places.
DWORD SwapFloodFloat(DWORD mask)
{
    // The swap is its own inverse, so it serves reading and writing alike: 0x00200000 becomes
    // 0x00400000 and back.
    const DWORD flood = (mask >> 21) & 1;
    const DWORD floatCell = (mask >> 22) & 1;
    return (mask & ~kFloodFloat) | (flood << 22) | (floatCell << 21);
}

const CGXBrush& ZeroedInterior()
{
    // Every freed style takes it: made once.
    static const CGXBrush zeroed = [] {
        CGXBrush brush;
        brush.SetPattern(0).SetStyle(BS_SOLID);
        return brush;
    }();
    return zeroed;
}

// The attribute-word bits each include bit governs (the value's bits are its type).
struct CAttrBits
{
    DWORD byInclude[32];
};

constexpr CAttrBits MakeAttrBits()
{
    using S = CGXStyle;
    // Include bits not listed, such as ibControl or ibInterior, stay 0 because their values live
    // outside the attribute word.
    CAttrBits a{};
    a.byInclude[S::ibHorizontalAlignment] = DWORD{3} << 14;
    a.byInclude[S::ibVerticalAlignment] = DWORD{3} << 16;
    a.byInclude[S::ibReadOnly] = DWORD{1} << 2;
    a.byInclude[S::ibTextColor] = DWORD{3} << 18;
    a.byInclude[S::ibWrapText] = DWORD{1} << 4;
    a.byInclude[S::ibAllowEnter] = DWORD{1} << 5;
    a.byInclude[S::ibValue] = DWORD{7} << 20;
    a.byInclude[S::ibVerticalScrollbar] = DWORD{1} << 3;
    a.byInclude[S::ibEnabled] = DWORD{1} << 6;
    a.byInclude[S::ibTriState] = DWORD{1} << 7;
    a.byInclude[S::ibDraw3dFrame] = DWORD{3} << 0;
    a.byInclude[S::ibAutoSize] = DWORD{1} << 8;
    a.byInclude[S::ibFloodCell] = DWORD{1} << 9;
    a.byInclude[S::ibFloatCell] = DWORD{1} << 10;
    a.byInclude[S::ibMergeCell] = DWORD{7} << 11;
    return a;
}

constexpr CAttrBits kAttrBits = MakeAttrBits();

// The attribute-word bits of any include mask, a byte of the mask at a time.
struct CAttrBitTables
{
    DWORD byByte[4][256];
};

constexpr CAttrBitTables MakeAttrBitTables()
{
    CAttrBitTables tables{};
    // Byte 1 with value 5 collects the bits governed by include bits 8 and 10. A merge then needs
    // four lookups instead of a loop over 32 bits.
    for (int byte = 0; byte < 4; ++byte) {
        for (int value = 0; value < 256; ++value) {
            DWORD bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if ((value >> bit) & 1)
                    bits |= kAttrBits.byInclude[byte * 8 + bit];
            }
            tables.byByte[byte][value] = bits;
        }
    }
    return tables;
}

constexpr CAttrBitTables kAttrBitTables = MakeAttrBitTables();

// The font objects of freed styles, kept for the next fonts set: a composed cell's style is
// freed and given the standard style's font again, cell after cell. Kept fonts are cleared,
// so they hold no reference in the font table. Per thread, as the styles using them are.
thread_local bool t_fontPoolGone = false;

class CFontPool
{
public:
    ~CFontPool()
    {
        for (CGXFont* font : m_fonts)
            delete font;
        m_fonts.clear();
        // The flag outlives the pool because a plain bool has no destructor; a style destroyed
        // later reads it and deletes its font itself.
        t_fontPoolGone = true;
    }
    // Hands the most recently kept font to the caller, who then owns it; null when none is kept.
    CGXFont* Take() { return m_fonts.empty() ? nullptr : Pop(); }
    bool Keep(CGXFont* font)
    {
        // At 16 kept fonts the pool refuses, and the font still belongs to the caller.
        if (m_fonts.size() >= kMaxKept)
            return false;
        font->Clear();
        m_fonts.push_back(font);
        return true;
    }

private:
    CGXFont* Pop()
    {
        CGXFont* font = m_fonts.back();
        m_fonts.pop_back();
        return font;
    }
    static constexpr std::size_t kMaxKept = 16;
    std::vector<CGXFont*> m_fonts;
};

thread_local CFontPool t_fontPool;

// Styles that outlive the thread's pool (static ones, at exit) neither take nor keep fonts.
CGXFont* CopyFont(const CGXFont& font)
{
    CGXFont* kept = t_fontPoolGone ? nullptr : t_fontPool.Take();
    if (kept == nullptr)
        return new CGXFont(font);
    *kept = font;
    return kept;
}

void DropFont(CGXFont* font)
{
    // Keep takes the font when it returns true; otherwise a font that is not null is deleted here.
    // After either the caller's pointer must not be used.
    if (font != nullptr && (t_fontPoolGone || !t_fontPool.Keep(font)))
        delete font;
}

}    // namespace

CGXStyle::CGXStyle() : m_interior(ZeroedInterior())
{
}

CGXStyle::CGXStyle(const CGXStyle& src) : CObject(), m_interior(ZeroedInterior())
{
    *this = src;
}

CGXStyle::~CGXStyle()
{
    FreeBorders();
    FreeFont();
    // Deleted rather than recycled: FreeUserAttributes leaves the map object in place for reuse.
    delete m_pUserAttributes;
}

void CGXStyle::Serialize(CArchive& ar)
{
    SerializeEx(ar, nullptr);
}

CGXStyle* CGXStyle::Clone() const
{
    return new CGXStyle(*this);
}

CGXStyle& CGXStyle::SetValueText(LPCTSTR pszValue)
{
    return SetValue(pszValue);
}

CGXStyle& CGXStyle::operator=(const CGXStyle& src)
{
    if (this == &src)
        return *this;
    // An empty source may still hold leftovers of attributes that are no longer set; freeing this
    // style avoids copying them.
    if (src.m_nIncludeMask == 0) {
        Free();
        return *this;
    }
    Assign(src);
    return *this;
}

// Copies the plain fields whole and the heap parts only when the source's mask includes them,
// reusing a map, border array or font that is already allocated.
void CGXStyle::Assign(const CGXStyle& src)
{
    m_nIncludeMask = src.m_nIncludeMask;
    m_interior = src.m_interior;
    m_nMaxLength = src.m_nMaxLength;
    m_nControl = src.m_nControl;
    m_pItemData = src.m_pItemData;
    m_dwAttr = src.m_dwAttr;
    m_dwTextColor = src.m_dwTextColor;
    m_dwFormat = src.m_dwFormat;
    // Texts of attributes that are not set are emptied, so they cannot come back later. Copied
    // into the buffers already there, without a temporary: every undo record passes here.
    if (src.GetIncludeValue())
        m_strValue = src.m_strValue;
    else
        m_strValue.Empty();
    if (src.GetIncludeChoicesList())
        m_strChoices = src.m_strChoices;
    else
        m_strChoices.Empty();
    SetUserAttributes(src.GetIncludeUserAttributes() ? src.m_pUserAttributes : nullptr);
    if (src.GetIncludeBorders() && src.m_pBorders != nullptr)
        SetBorders(src.m_pBorders);
    else
        FreeBorders();
    if (src.GetIncludeFont() && src.m_pFont != nullptr) {
        if (m_pFont == nullptr)
            m_pFont = CopyFont(*src.m_pFont);
        else
            *m_pFont = *src.m_pFont;
    } else {
        FreeFont();
    }
    // The heap parts' setters changed bits the source's mask decides.
    m_nIncludeMask = src.m_nIncludeMask;
}

CGXStyle& CGXStyle::SetStandardDefaults()
{
    // Starting from an empty style, the calls below leave the base style, the borders and the user
    // attributes unset.
    Free();
    SetHorizontalAlignment(0);
    SetVerticalAlignment(0);
    SetReadOnly(FALSE);
    SetControl(kEditControlId);
    SetInterior(CGXBrush().SetColor(0xF9000000u));    // system colour 5, the window
    SetVerticalScrollbar(FALSE);
    SetMaxLength(0);
    SetDraw3dFrame(0);
    SetTextColor(0xF6000000u);    // system colour 8, the window text
    SetWrapText(TRUE);
    SetAllowEnter(FALSE);
    SetEnabled(TRUE);
    SetTriState(FALSE);
    SetAutoSize(FALSE);
    CGXFont font;
    font.SetDefaultFont();
    SetFont(font, mergeCopy);
    SetValue("");
    SetChoicesList("");
    SetFloodCell(TRUE);
    SetFloatCell(TRUE);
    SetMergeCell(0);
    SetFormat(0);
    SetPlaces(13);
    SetItemDataPtr(nullptr);
    return *this;
}

BOOL CGXStyle::IsSubsetOf(const CGXStyle& pattern) const
{
    // The comparison is an optional feature; without it no style counts as a subset.
    if (CGXAbstractStyleCompareSubsetImp* imp = GXGetAppData()->m_pStyleCompareSubsetImp)
        return imp->IsSubsetOf(*this, pattern);
    return FALSE;
}

void CGXStyle::SerializeEx(CArchive& ar, const CGXStylesMap* pStylesMap)
{
    // Without the registered feature nothing is read or written, and the archive position does not
    // move.
    if (CGXAbstractStyleSerializeImp* imp = GXGetAppData()->m_pStyleSerializeImp)
        imp->SerializeStyle(*this, ar, pStylesMap);
}

void CGXStyle::WriteProfile(LPCTSTR pszSection, const CGXStylesMap* pStylesMap) const
{
    if (CGXAbstractGridProfileImp* imp = GXGetAppData()->m_pGridProfileImp)
        imp->WriteStyle(*this, pszSection, pStylesMap);
}

BOOL CGXStyle::ReadProfile(LPCTSTR pszSection, const CGXStylesMap* pStylesMap)
{
    CGXAbstractGridProfileImp* imp = GXGetAppData()->m_pGridProfileImp;
    return imp != nullptr ? imp->ReadStyle(*this, pszSection, pStylesMap) : FALSE;
}

void CGXStyle::LoadBaseStyles(const CGXStylesMap& stylesMap)
{
    // Most composed cells name no base style: no chain to follow.
    if (!GetIncludeBaseStyle())
        return;
    // A chain that leads back to a style met before would never end; stop there.
    std::set<WORD> visited;
    // Nearest base first: mergeFill takes only what is still unset, so a nearer style wins over a
    // farther one.
    const CGXStyle* current = this;
    while (current->GetIncludeBaseStyle()) {
        const WORD id = current->GetBaseStyle();
        // With 5 based on 7 and 7 on 5, both are merged once and the second 5 ends the loop.
        if (!visited.insert(id).second)
            break;
        CGXStyle* base = nullptr;
        if (!stylesMap.FindBaseStyle(id, base) || base == nullptr)
            break;
        MergeStyle(*base, mergeFill);
        current = base;
    }
}

CGXStyle& CGXStyle::MergeStyle(const CGXStyle& other, int mode)
{
    if (mode == mergeRemove) {
        if (other.m_nIncludeMask != 0)
            RemoveAttributes(other);
        return *this;
    }
    // With nothing set here, filling and overriding both come down to a copy.
    if (mode == mergeCopy || m_nIncludeMask == 0)
        return *this = other;
    if (other.m_nIncludeMask == 0 || this == &other)
        return *this;
    CombineAttributes(other, mode == mergeOverride);
    return *this;
}

// Clears from this style what other sets. Borders and fonts are made of parts, so only the
// matching parts go, and keep names the include bits that stay in spite of other's mask.
void CGXStyle::RemoveAttributes(const CGXStyle& other)
{
    const DWORD mask = other.m_nIncludeMask;
    const bool bothBorders = GetIncludeBorders() && other.GetIncludeBorders() &&
                             m_pBorders != nullptr && other.m_pBorders != nullptr;
    const bool bothFonts = GetIncludeFont() && other.GetIncludeFont() && m_pFont != nullptr &&
                           other.m_pFont != nullptr;
    DWORD keep = 0;
    if (bothBorders) {
        bool any = false;
        for (int side = 0; side < kSideCount; ++side) {
            // Only sides that other sets are switched off: with top and left set here and left set
            // there, top stays and so does the borders bit.
            if (other.m_pBorders[side].GetInclude())
                m_pBorders[side].SetInclude(FALSE);
            any = any || m_pBorders[side].GetInclude();
        }
        if (any)
            keep |= DWORD{1} << ibBorders;
    }
    if (bothFonts) {
        m_pFont->ChangeFont(*other.m_pFont, mergeRemove);
        keep |= DWORD{1} << ibFont;
    }
    if (other.GetIncludeValue())
        m_strValue.Empty();
    if (m_pUserAttributes != nullptr && other.m_pUserAttributes != nullptr &&
        !other.m_pUserAttributes->IsEmpty()) {
        m_pUserAttributes->MergeMap(*other.m_pUserAttributes, mergeRemove);
    }
    // Deliberate: the user-attribute bit stays as it was, whatever the maps held.
    keep |= m_nIncludeMask & (DWORD{1} << ibUserAttributes);
    // keep is masked with the current bits, so it can preserve a bit but not add one. With value
    // and font here, and font and read-only in other, value and font remain.
    m_nIncludeMask = (m_nIncludeMask & ~mask) | (m_nIncludeMask & keep);
}

// Takes other's set attributes, all of them when override is set, or just those missing here.
// Scalars go by bit mask; borders are decided side by side, and font and user attributes pass the
// mode down to their own merge.
void CGXStyle::CombineAttributes(const CGXStyle& other, bool override)
{
    // Every composed cell passes here several times: the scalar attributes are taken by
    // mask, word by word, rather than through their setters one by one.
    constexpr DWORD kScalarBits =
        (DWORD{1} << ibHorizontalAlignment) | (DWORD{1} << ibVerticalAlignment) |
        (DWORD{1} << ibReadOnly) | (DWORD{1} << ibControl) | (DWORD{1} << ibInterior) |
        (DWORD{1} << ibTextColor) | (DWORD{1} << ibWrapText) | (DWORD{1} << ibAllowEnter) |
        (DWORD{1} << ibValue) | (DWORD{1} << ibChoicesList) |
        (DWORD{1} << ibVerticalScrollbar) | (DWORD{1} << ibMaxLength) |
        (DWORD{1} << ibBaseStyle) | (DWORD{1} << ibEnabled) | (DWORD{1} << ibTriState) |
        (DWORD{1} << ibDraw3dFrame) | (DWORD{1} << ibAutoSize) | (DWORD{1} << ibItemData) |
        (DWORD{1} << ibFloodCell) | (DWORD{1} << ibFloatCell) | (DWORD{1} << ibMergeCell) |
        (DWORD{1} << ibFormat) | (DWORD{1} << ibPlaces);
    // If both styles set ReadOnly and only other sets WrapText, filling takes WrapText alone and
    // overriding takes both.
    const DWORD take =
        other.m_nIncludeMask & kScalarBits & (override ? ~DWORD{0} : ~m_nIncludeMask);
    if (take != 0) {
        // Translates the taken include bits into the attribute-word bits they own, so one masked
        // copy moves all these fields.
        const DWORD attr = kAttrBitTables.byByte[0][take & 0xFF] |
                           kAttrBitTables.byByte[1][(take >> 8) & 0xFF] |
                           kAttrBitTables.byByte[2][(take >> 16) & 0xFF] |
                           kAttrBitTables.byByte[3][take >> 24];
        m_dwAttr = (m_dwAttr & ~attr) | (other.m_dwAttr & attr);
        // This word holds two attributes: the colour in the low 24 bits and the base style id in
        // the top byte. Each is copied only if its bit is taken.
        DWORD textColor = 0;
        if (take & (DWORD{1} << ibTextColor))
            textColor |= 0x00FFFFFF;
        if (take & (DWORD{1} << ibBaseStyle))
            textColor |= 0xFF000000;
        m_dwTextColor = (m_dwTextColor & ~textColor) | (other.m_dwTextColor & textColor);
        // Likewise the format lies in bits 0 to 4 and the places in bits 5 to 8.
        DWORD format = 0;
        if (take & (DWORD{1} << ibFormat))
            format |= 0x1F;
        if (take & (DWORD{1} << ibPlaces))
            format |= DWORD{0xF} << 5;
        m_dwFormat = (m_dwFormat & ~format) | (other.m_dwFormat & format);
        if (take & (DWORD{1} << ibControl))
            m_nControl = other.m_nControl;
        if (take & (DWORD{1} << ibMaxLength))
            m_nMaxLength = other.m_nMaxLength;
        if (take & (DWORD{1} << ibItemData))
            m_pItemData = other.m_pItemData;
        if (take & (DWORD{1} << ibInterior))
            m_interior = other.m_interior;
        if (take & (DWORD{1} << ibValue))
            m_strValue = other.m_strValue;
        if (take & (DWORD{1} << ibChoicesList))
            m_strChoices = other.m_strChoices;
        m_nIncludeMask |= take;
    }
    if (other.GetIncludeBorders() && other.m_pBorders != nullptr) {
        for (int side = 0; side < kSideCount; ++side) {
            const CGXPen& pen = other.m_pBorders[side];
            // HasBorder sees no sides while the borders bit is clear, so leftovers do not block a
            // fill; the first SetBorders call then resets them.
            if (pen.GetInclude() && (override || !HasBorder(side)))
                SetBorders(side, pen);
        }
    }
    if (other.GetIncludeFont() && other.m_pFont != nullptr)
        SetFont(*other.m_pFont, override ? mergeOverride : mergeFill);
    if (other.m_pUserAttributes != nullptr && !other.m_pUserAttributes->IsEmpty() &&
        other.GetIncludeUserAttributes()) {
        // With the bit clear, the map's entries are leftovers; if they stayed, they would count as
        // set again once the bit is on.
        if (!GetIncludeUserAttributes())
            FreeUserAttributes();
        if (m_pUserAttributes == nullptr)
            m_pUserAttributes = new CGXUserAttributeMap;
        m_pUserAttributes->MergeMap(*other.m_pUserAttributes,
                                    override ? mergeOverride : mergeFill);
        m_nIncludeMask |= DWORD{1} << ibUserAttributes;
    }
}

void CGXStyle::Free()
{
    FreeBorders();
    FreeFont();
    FreeUserAttributes();
    m_strValue.Empty();
    m_strChoices.Empty();
    // Every field back to its constructed value, so a freed style equals a new one.
    m_nIncludeMask = 0;
    m_nMaxLength = 0;
    m_interior = ZeroedInterior();
    m_nControl = 0;
    m_dwAttr = 0;
    m_dwTextColor = 0;
    m_dwFormat = 0;
    m_pItemData = nullptr;
}

DWORD CGXStyle::GetIncludeMask() const
{
    return SwapFloodFloat(m_nIncludeMask & kMaskBits);
}

CGXStyle& CGXStyle::SetIncludeMask(DWORD mask)
{
    // Zero clears the whole mask; any other value leaves the bits above 25 as they are.
    if (mask == 0)
        m_nIncludeMask = 0;
    else
        m_nIncludeMask = (m_nIncludeMask & ~kMaskBits) | (SwapFloodFloat(mask) & kMaskBits);
    return *this;
}

// Changes the mask alone. Clearing a bit frees and resets nothing, so the old value stays until a
// setter or Free replaces it.
CGXStyle& CGXStyle::Include(int bit, BOOL b)
{
    if (b)
        m_nIncludeMask |= DWORD{1} << bit;
    else
        m_nIncludeMask &= ~(DWORD{1} << bit);
    return *this;
}

CGXStyle& CGXStyle::SetAttr(int shift, DWORD mask, unsigned value, int includeBit)
{
    // The value is cut to the field's width, so excess bits cannot spill into the neighbouring
    // attribute.
    m_dwAttr = (m_dwAttr & ~(mask << shift)) | ((DWORD{value} & mask) << shift);
    return Include(includeBit, TRUE);
}

CGXStyle& CGXStyle::SetHorizontalAlignment(DWORD align)
{
    return SetAttr(14, 3, align == 1 ? 1u : align == 2 ? 2u : 0u, ibHorizontalAlignment);
}

DWORD CGXStyle::GetVerticalAlignment() const
{
    switch (AttrField(16, 3)) {
    case 1: return 4;
    case 2: return 8;
    default: return 0;
    }
}

CGXStyle& CGXStyle::SetVerticalAlignment(DWORD align)
{
    // The stored codes 0, 1 and 2 stand for 0, 4 and 8 outside: setting 8 stores 2, which is bit
    // 17. Other values become 0.
    return SetAttr(16, 3, align == 4 ? 1u : align == 8 ? 2u : 0u, ibVerticalAlignment);
}

CGXStyle& CGXStyle::SetControl(WORD nControl)
{
    m_nControl = nControl;
    return Include(ibControl, TRUE);
}

CGXStyle& CGXStyle::SetMaxLength(WORD nLength)
{
    m_nMaxLength = nLength;
    return Include(ibMaxLength, TRUE);
}

CGXStyle& CGXStyle::SetBaseStyle(WORD nBaseStyle)
{
    // Only the low byte of the id fits: 300 would be stored as 44. The colour in the lower 24 bits
    // is kept.
    m_dwTextColor = (m_dwTextColor & 0x00FFFFFF) | (DWORD{nBaseStyle & 0xFFu} << 24);
    return Include(ibBaseStyle, TRUE);
}

CGXStyle& CGXStyle::SetFormat(unsigned nFormat)
{
    m_dwFormat = (m_dwFormat & ~DWORD{0x1F}) | (nFormat & 0x1F);
    return Include(ibFormat, TRUE);
}

CGXStyle& CGXStyle::SetPlaces(unsigned nPlaces)
{
    // Four bits, 0 to 15, starting at bit 5: 13 is stored as 0x1A0.
    m_dwFormat = (m_dwFormat & ~(DWORD{0xF} << 5)) | ((nPlaces & 0xF) << 5);
    return Include(ibPlaces, TRUE);
}

CGXStyle& CGXStyle::SetItemDataPtr(void* p)
{
    // Only the pointer is kept; this class does not delete what it points to.
    m_pItemData = p;
    return Include(ibItemData, TRUE);
}

void CGXStyle::PutTextColor(GXStoredColor color)
{
    // One colour lies in two words: its 24-bit value beside the base style id, and its two-bit
    // kind in bits 18 and 19 of the attribute word. The include bit is left to the caller.
    m_dwTextColor = (m_dwTextColor & 0xFF000000) | (color.rgb & 0xFFFFFF);
    m_dwAttr = (m_dwAttr & ~(DWORD{3} << 18)) | ((color.kind & 3) << 18);
}

CGXStyle& CGXStyle::SetTextColor(COLORREF color)
{
    PutTextColor(GXEncodeColor(color));
    return Include(ibTextColor, TRUE);
}

CGXStyle& CGXStyle::SetValue(LPCTSTR pszValue)
{
    m_strValue = pszValue != nullptr ? pszValue : "";
    return SetAttr(20, 7, valueText, ibValue);
}

CGXStyle& CGXStyle::SetValue(const CString& strValue)
{
    m_strValue = strValue;
    return SetAttr(20, 7, valueText, ibValue);
}

CGXStyle& CGXStyle::SetValue(LONG lValue)
{
    m_strValue.Format("%ld", static_cast<long>(lValue));
    return SetAttr(20, 7, valueNumber, ibValue);
}

CGXStyle& CGXStyle::SetValue(DWORD dwValue)
{
    m_strValue.Format("%lu", static_cast<unsigned long>(dwValue));
    return SetAttr(20, 7, valueNumber, ibValue);
}

CGXStyle& CGXStyle::SetValue(float fValue)
{
    // Precision 7 suits a float, which carries about seven decimal digits; the decimal point is
    // adjusted afterwards.
    m_strValue = FormatDoubleC('g', 7, fValue);
    GXGetAppData()->NormalizeDecimalPoint(m_strValue);
    return SetAttr(20, 7, valueNumber, ibValue);
}

CGXStyle& CGXStyle::SetValueType(unsigned nType)
{
    // Leaves the include bit alone, unlike SetAttr, so the type can change without making the
    // value set.
    m_dwAttr = (m_dwAttr & ~(DWORD{7} << 20)) | ((nType & 7) << 20);
    return *this;
}

CGXStyle& CGXStyle::SetIncludeValue(BOOL b)
{
    // Switching off drops the text as well, so it cannot reappear when the bit is set again.
    if (!b)
        m_strValue.Empty();
    return Include(ibValue, b);
}

CGXStyle& CGXStyle::SetChoicesList(LPCTSTR pszChoices)
{
    m_strChoices = pszChoices != nullptr ? pszChoices : "";
    return Include(ibChoicesList, TRUE);
}

CGXStyle& CGXStyle::SetInterior(const CGXBrush& brush)
{
    m_interior = brush;
    return Include(ibInterior, TRUE);
}

CGXStyle& CGXStyle::SetInterior(COLORREF color)
{
    m_interior.SetStyle(BS_SOLID).SetColor(color);
    return Include(ibInterior, TRUE);
}

// Gives the side array for writing and makes it when needed. Call it before setting the borders
// bit: with the bit already on, stale sides would be taken for set ones.
CGXPen* CGXStyle::Borders()
{
    if (m_pBorders == nullptr) {
        m_pBorders = new CGXPen[kSideCount];
    } else if (!GetIncludeBorders()) {
        // Sides left from before the borders were dropped from the mask are not set.
        for (int side = 0; side < kSideCount; ++side)
            m_pBorders[side] = CGXPen();
    }
    return m_pBorders;
}

void CGXStyle::FreeBorders()
{
    delete[] m_pBorders;
    m_pBorders = nullptr;
}

CGXStyle& CGXStyle::SetBorders(int side, const CGXPen& pen)
{
    if (side != sideAll && (side < 0 || side >= kSideCount))
        return *this;
    CGXPen* borders = Borders();
    for (int s = 0; s < kSideCount; ++s) {
        if (side == sideAll || side == s)
            borders[s] = pen;
    }
    return Include(ibBorders, TRUE);
}

CGXStyle& CGXStyle::SetBorders(const CGXPen* pBorders)
{
    if (pBorders == nullptr) {
        FreeBorders();
        return Include(ibBorders, FALSE);
    }
    CGXPen* borders = Borders();
    for (int s = 0; s < kSideCount; ++s)
        borders[s] = pBorders[s];
    return Include(ibBorders, TRUE);
}

CGXStyle& CGXStyle::SetIncludeBorders(int side, BOOL b)
{
    if (side != sideAll && (side < 0 || side >= kSideCount))
        return *this;
    CGXPen* borders = Borders();
    if (side == sideAll) {
        for (int s = 0; s < kSideCount; ++s)
            borders[s].SetInclude(b);
        return Include(ibBorders, b);
    }
    borders[side].SetInclude(b);
    // The common bit follows the sides: it stays on while any side is included and goes off with
    // the last one.
    bool any = false;
    for (int s = 0; s < kSideCount; ++s)
        any = any || borders[s].GetInclude();
    return Include(ibBorders, any ? TRUE : FALSE);
}

BOOL CGXStyle::HasBorder(int side) const
{
    // A side counts only if the common bit, the array and the pen's own flag all agree.
    return GetIncludeBorders() && m_pBorders != nullptr && side >= 0 && side < kSideCount &&
           m_pBorders[side].GetInclude();
}

CGXPen CGXStyle::GetBorders(int side) const
{
    // Reads the stored pen without looking at the include bits; HasBorder answers whether it is
    // set.
    if (m_pBorders == nullptr || side < 0 || side >= kSideCount)
        return CGXPen();
    return m_pBorders[side];
}

void CGXStyle::FreeFont()
{
    // The font may go to the pool, where another style can pick it up, so this style must drop its
    // pointer.
    DropFont(m_pFont);
    m_pFont = nullptr;
}

CGXStyle& CGXStyle::SetFont(const CGXFont& font, int mode)
{
    if (mode == mergeRemove) {
        if (GetIncludeFont() && m_pFont != nullptr)
            m_pFont->ChangeFont(font, mergeRemove);
        return *this;
    }
    // A font left over after its bit was cleared is not this style's font any more.
    if (m_pFont != nullptr && GetIncludeFont())
        m_pFont->ChangeFont(font, mode);
    else if (m_pFont != nullptr)
        *m_pFont = font;
    else
        m_pFont = CopyFont(font);
    return Include(ibFont, TRUE);
}

CGXFont CGXStyle::GetFont() const
{
    return m_pFont != nullptr ? *m_pFont : CGXFont();
}

void CGXStyle::FreeUserAttributes()
{
    // Keeps the map object, so m_pUserAttributes can be non-null while nothing is set;
    // VisibleUserAttributes hides such an empty map.
    if (m_pUserAttributes != nullptr)
        m_pUserAttributes->Recycle();
}

CGXUserAttributeMap* CGXStyle::VisibleUserAttributes() const
{
    if (m_pUserAttributes == nullptr ||
        (m_pUserAttributes->IsEmpty() && !GetIncludeUserAttributes()))
        return nullptr;
    return m_pUserAttributes;
}

CGXStyle& CGXStyle::SetUserAttribute(WORD nId, CGXAbstractUserAttribute* pValue)
{
    // Null changes nothing. The map is expected to take over pValue: callers here pass a new
    // object and keep no pointer to delete.
    if (pValue == nullptr)
        return *this;
    if (m_pUserAttributes == nullptr)
        m_pUserAttributes = new CGXUserAttributeMap;
    m_pUserAttributes->SetAttribute(nId, pValue);
    return Include(ibUserAttributes, TRUE);
}

CGXStyle& CGXStyle::SetUserAttribute(WORD nId, const CGXAbstractUserAttribute& value)
{
    return SetUserAttribute(nId, value.Clone());
}

CGXStyle& CGXStyle::SetUserAttribute(WORD nId, LPCTSTR pszValue)
{
    if (m_pUserAttributes == nullptr)
        m_pUserAttributes = new CGXUserAttributeMap;
    m_pUserAttributes->SetAttributeText(nId, pszValue);
    return Include(ibUserAttributes, TRUE);
}

CGXStyle& CGXStyle::SetIncludeUserAttribute(WORD nId, BOOL b)
{
    if (b) {
        // An id that is already there keeps its value; a missing one gets an empty attribute.
        if (!HasUserAttribute(nId))
            SetUserAttribute(nId, new CGXUserAttribute);
        return *this;
    }
    if (m_pUserAttributes != nullptr) {
        m_pUserAttributes->RemoveAttribute(nId);
        if (m_pUserAttributes->IsEmpty())
            Include(ibUserAttributes, FALSE);
    }
    return *this;
}

BOOL CGXStyle::HasUserAttribute(WORD nId) const
{
    return m_pUserAttributes != nullptr && m_pUserAttributes->FindIndex(nId) >= 0;
}

const CGXAbstractUserAttribute& CGXStyle::GetUserAttribute(WORD nId) const
{
    // One shared object that lives until the program ends, so the reference stays good after a
    // failed lookup.
    static const CGXUserAttribute empty;
    if (m_pUserAttributes != nullptr) {
        if (const CGXAbstractUserAttribute* attribute = m_pUserAttributes->GetAttribute(nId))
            return *attribute;
    }
    return empty;
}

CGXStyle& CGXStyle::SetUserAttributes(const CGXUserAttributeMap* pMap)
{
    // Merging the map into itself is avoided; the include bit stays as it is.
    if (pMap == m_pUserAttributes && pMap != nullptr)
        return *this;
    if (pMap == nullptr || pMap->IsEmpty()) {
        FreeUserAttributes();
        return Include(ibUserAttributes, FALSE);
    }
    if (m_pUserAttributes == nullptr)
        m_pUserAttributes = new CGXUserAttributeMap;
    m_pUserAttributes->MergeMap(*pMap, mergeCopy);
    return Include(ibUserAttributes, TRUE);
}

void CGXStyle::AdoptUserAttributeMap(CGXUserAttributeMap* pMap)
{
    // Without this test the map just handed over would be deleted while still in use.
    if (pMap == m_pUserAttributes)
        return;
    // The style now owns pMap; the include bit is not touched and is the caller's to set.
    delete m_pUserAttributes;
    m_pUserAttributes = pMap;
}
