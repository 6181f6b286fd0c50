#pragma once

#include "grid/engine/GXBrush.h"
#include "grid/engine/GXColorEncoding.h"
#include "grid/engine/GXGridDefs.h"
#include "grid/engine/GXPen.h"

#include "platform/core/Object.h"
#include "platform/core/String.h"

class CGXAbstractUserAttribute;
class CGXFont;
class CGXStylesMap;
class CGXUserAttributeMap;

// How one cell, row, column, table or base style looks and behaves. Every attribute is
// optional: an include bit per attribute says whether it is set, so styles compose (cell over
// row over column over table over base styles) with MergeStyle. Scalars are packed into a few
// DWORDs; borders, font and user attributes are owned heap objects made only when used.
// Passed by reference, copied and archived by the grid core, its data store and its controls.
class CGXStyle : public CObject
{
    DECLARE_SERIAL(CGXStyle)
public:
    // The include bits in stored order (GetIncludeMask exchanges FloodCell and FloatCell).
    enum IncludeBit
    {
        ibHorizontalAlignment = 0, ibVerticalAlignment = 1, ibReadOnly = 2, ibControl = 3,
        ibInterior = 4, ibTextColor = 5, ibWrapText = 6, ibAllowEnter = 7, ibBorders = 8,
        ibFont = 9, ibValue = 10, ibChoicesList = 11, ibVerticalScrollbar = 12,
        ibMaxLength = 13, ibBaseStyle = 14, ibEnabled = 15, ibTriState = 16, ibDraw3dFrame = 17,
        ibUserAttributes = 18, ibAutoSize = 19, ibItemData = 20, ibFloodCell = 21,
        ibFloatCell = 22, ibMergeCell = 23, ibFormat = 24, ibPlaces = 25,
    };
    // The merge modes; mergeDelete only in stores: the cell's stored style goes and its
    // control is bound afresh.
    enum { mergeOverride = 0, mergeFill = 1, mergeCopy = 2, mergeRemove = 3, mergeDelete = 4 };
    // Border sides.
    enum { sideLeft = 0, sideRight = 1, sideTop = 2, sideBottom = 3, sideAll = -1 };
    static constexpr int kSideCount = 4;
    // The value types.
    enum { valueText = 0, valueNumber = 1, valueFormula = 2, valueError = 3 };
    static constexpr WORD kEditControlId = kGXControlEdit;

    // The names of the profile form, in its order.
    static const char* const kAttributeNames[28];

    CGXStyle();
    CGXStyle(const CGXStyle& src);
    ~CGXStyle() override;

    // Virtual operations, in the order of the design.
    void Serialize(CArchive& ar) override;
    virtual CGXStyle* Clone() const;
    virtual CGXStyle& SetValueText(LPCTSTR pszValue);
    virtual CGXStyle& operator=(const CGXStyle& src);
    virtual CGXStyle& SetStandardDefaults();
    // Through the application's comparison feature; FALSE without it.
    virtual BOOL IsSubsetOf(const CGXStyle& pattern) const;
    // Through the application's serialisation feature; nothing without it.
    virtual void SerializeEx(CArchive& ar, const CGXStylesMap* pStylesMap);
    // Through the application's profile feature; nothing (FALSE) without it.
    virtual void WriteProfile(LPCTSTR pszSection, const CGXStylesMap* pStylesMap) const;
    virtual BOOL ReadProfile(LPCTSTR pszSection, const CGXStylesMap* pStylesMap);
    // Fills attributes from the base-style chain, nearest base first; stops at an id the map
    // does not hold or one met before.
    virtual void LoadBaseStyles(const CGXStylesMap& stylesMap);
    virtual CGXStyle& MergeStyle(const CGXStyle& other, int mode);
    // Releases borders, font and user attributes and clears every attribute.
    virtual void Free();

    // Include masks: the public order (bits 21 and 22 exchanged) and the stored one.
    DWORD GetIncludeMask() const;
    CGXStyle& SetIncludeMask(DWORD mask);
    DWORD GetStoredMask() const { return m_nIncludeMask; }
    void SetStoredMask(DWORD mask) { m_nIncludeMask = mask; }
    BOOL IsEmpty() const { return m_nIncludeMask == 0; }
    BOOL GetInclude(int bit) const { return (m_nIncludeMask >> bit) & 1; }

    // Alignment in DrawText terms: 0, DT_CENTER or DT_RIGHT; 0, DT_VCENTER or DT_BOTTOM.
    DWORD GetHorizontalAlignment() const { return AttrField(14, 3); }
    CGXStyle& SetHorizontalAlignment(DWORD align);
    BOOL GetIncludeHorizontalAlignment() const { return GetInclude(ibHorizontalAlignment); }
    CGXStyle& SetIncludeHorizontalAlignment(BOOL b) { return Include(ibHorizontalAlignment, b); }
    DWORD GetVerticalAlignment() const;
    CGXStyle& SetVerticalAlignment(DWORD align);
    BOOL GetIncludeVerticalAlignment() const { return GetInclude(ibVerticalAlignment); }
    CGXStyle& SetIncludeVerticalAlignment(BOOL b) { return Include(ibVerticalAlignment, b); }

#define GX_STYLE_FLAG(Name, attrBit, includeBit)                                             \
    BOOL Get##Name() const { return AttrField(attrBit, 1); }                                 \
    CGXStyle& Set##Name(BOOL b) { return SetAttr(attrBit, 1, b ? 1u : 0u, includeBit); }     \
    BOOL GetInclude##Name() const { return GetInclude(includeBit); }                         \
    CGXStyle& SetInclude##Name(BOOL b) { return Include(includeBit, b); }
    GX_STYLE_FLAG(ReadOnly, 2, ibReadOnly)
    GX_STYLE_FLAG(VerticalScrollbar, 3, ibVerticalScrollbar)
    GX_STYLE_FLAG(WrapText, 4, ibWrapText)
    GX_STYLE_FLAG(AllowEnter, 5, ibAllowEnter)
    GX_STYLE_FLAG(Enabled, 6, ibEnabled)
    GX_STYLE_FLAG(TriState, 7, ibTriState)
    GX_STYLE_FLAG(AutoSize, 8, ibAutoSize)
    GX_STYLE_FLAG(FloodCell, 9, ibFloodCell)
    GX_STYLE_FLAG(FloatCell, 10, ibFloatCell)
#undef GX_STYLE_FLAG

    // 2-bit frame kind: 0 none, 1 raised, 2 inset.
    WORD GetDraw3dFrame() const { return static_cast<WORD>(AttrField(0, 3)); }
    CGXStyle& SetDraw3dFrame(WORD n) { return SetAttr(0, 3, n, ibDraw3dFrame); }
    BOOL GetIncludeDraw3dFrame() const { return GetInclude(ibDraw3dFrame); }
    CGXStyle& SetIncludeDraw3dFrame(BOOL b) { return Include(ibDraw3dFrame, b); }
    // 3-bit merge mode.
    WORD GetMergeCell() const { return static_cast<WORD>(AttrField(11, 7)); }
    CGXStyle& SetMergeCell(WORD n) { return SetAttr(11, 7, n, ibMergeCell); }
    BOOL GetIncludeMergeCell() const { return GetInclude(ibMergeCell); }
    CGXStyle& SetIncludeMergeCell(BOOL b) { return Include(ibMergeCell, b); }

    WORD GetControl() const { return m_nControl; }
    CGXStyle& SetControl(WORD nControl);
    BOOL GetIncludeControl() const { return GetInclude(ibControl); }
    CGXStyle& SetIncludeControl(BOOL b) { return Include(ibControl, b); }

    WORD GetMaxLength() const { return m_nMaxLength; }
    CGXStyle& SetMaxLength(WORD nLength);
    BOOL GetIncludeMaxLength() const { return GetInclude(ibMaxLength); }
    CGXStyle& SetIncludeMaxLength(BOOL b) { return Include(ibMaxLength, b); }

    // 8 bits of the base-style id.
    WORD GetBaseStyle() const { return static_cast<WORD>(m_dwTextColor >> 24); }
    CGXStyle& SetBaseStyle(WORD nBaseStyle);
    BOOL GetIncludeBaseStyle() const { return GetInclude(ibBaseStyle); }
    CGXStyle& SetIncludeBaseStyle(BOOL b) { return Include(ibBaseStyle, b); }

    // Number format code (5 bits) and places (4 bits).
    unsigned GetFormat() const { return m_dwFormat & 0x1F; }
    CGXStyle& SetFormat(unsigned nFormat);
    BOOL GetIncludeFormat() const { return GetInclude(ibFormat); }
    CGXStyle& SetIncludeFormat(BOOL b) { return Include(ibFormat, b); }
    unsigned GetPlaces() const { return (m_dwFormat >> 5) & 0xF; }
    CGXStyle& SetPlaces(unsigned nPlaces);
    BOOL GetIncludePlaces() const { return GetInclude(ibPlaces); }
    CGXStyle& SetIncludePlaces(BOOL b) { return Include(ibPlaces, b); }

    // Opaque; copied, never owned. Archived as its low 32 bits.
    void* GetItemDataPtr() const { return m_pItemData; }
    CGXStyle& SetItemDataPtr(void* p);
    BOOL GetIncludeItemDataPtr() const { return GetInclude(ibItemData); }
    CGXStyle& SetIncludeItemDataPtr(BOOL b) { return Include(ibItemData, b); }

    // The text colour: GetTextColor gives a system colour as its current value with
    // 254 - index on top; GetTextColorValue the plain colour to draw with.
    COLORREF GetTextColor() const { return GXColorValue(TextColor()); }
    COLORREF GetTextColorValue() const { return GXColorResolved(TextColor()); }
    CGXStyle& SetTextColor(COLORREF color);
    BOOL GetIncludeTextColor() const { return GetInclude(ibTextColor); }
    CGXStyle& SetIncludeTextColor(BOOL b) { return Include(ibTextColor, b); }
    GXStoredColor TextColor() const { return {m_dwTextColor & 0xFFFFFF, AttrField(18, 3)}; }

    // The value text and its type.
    const CString& GetValue() const { return m_strValue; }
    CGXStyle& SetValue(LPCTSTR pszValue);
    CGXStyle& SetValue(const CString& strValue);
    CGXStyle& SetValue(LONG lValue);
    CGXStyle& SetValue(DWORD dwValue);
    CGXStyle& SetValue(float fValue);
    // Deliberate: a double would be cut to the float form's 7 digits; callers say float.
    CGXStyle& SetValue(double) = delete;
    unsigned GetValueType() const { return AttrField(20, 7); }
    CGXStyle& SetValueType(unsigned nType);
    BOOL GetIncludeValue() const { return GetInclude(ibValue); }
    // FALSE also empties the text.
    CGXStyle& SetIncludeValue(BOOL b);

    const CString& GetChoicesList() const { return m_strChoices; }
    CGXStyle& SetChoicesList(LPCTSTR pszChoices);
    BOOL GetIncludeChoicesList() const { return GetInclude(ibChoicesList); }
    CGXStyle& SetIncludeChoicesList(BOOL b) { return Include(ibChoicesList, b); }

    const CGXBrush& GetInterior() const { return m_interior; }
    CGXStyle& SetInterior(const CGXBrush& brush);
    // A solid interior of the colour (the brush's other fields stay).
    CGXStyle& SetInterior(COLORREF color);
    BOOL GetIncludeInterior() const { return GetInclude(ibInterior); }
    CGXStyle& SetIncludeInterior(BOOL b) { return Include(ibInterior, b); }

    // Borders: side 0..3 or sideAll.
    CGXStyle& SetBorders(int side, const CGXPen& pen);
    // A block of four pens, or NULL to drop the borders.
    CGXStyle& SetBorders(const CGXPen* pBorders);
    CGXStyle& SetIncludeBorders(int side, BOOL b);
    BOOL GetIncludeBorders() const { return GetInclude(ibBorders); }
    BOOL HasBorder(int side) const;
    CGXPen GetBorders(int side) const;
    const CGXPen* GetBordersBlock() const { return m_pBorders; }

    // Modes other than remove merge the font into the style's own (or store a copy when the
    // style has none); remove takes its attributes out of the style's font.
    CGXStyle& SetFont(const CGXFont& font, int mode = mergeOverride);
    // A copy; only meaningful while the font is included.
    CGXFont GetFont() const;
    const CGXFont* GetFontPtr() const { return m_pFont; }
    BOOL GetIncludeFont() const { return GetInclude(ibFont); }
    CGXStyle& SetIncludeFont(BOOL b) { return Include(ibFont, b); }

    // User attributes: the first form takes ownership, the second stores a clone, the third
    // makes a CGXUserAttribute of the text.
    CGXStyle& SetUserAttribute(WORD nId, CGXAbstractUserAttribute* pValue);
    CGXStyle& SetUserAttribute(WORD nId, const CGXAbstractUserAttribute& value);
    CGXStyle& SetUserAttribute(WORD nId, LPCTSTR pszValue);
    CGXStyle& SetIncludeUserAttribute(WORD nId, BOOL b);
    BOOL HasUserAttribute(WORD nId) const;
    // The attribute, or a shared empty one (never NULL).
    const CGXAbstractUserAttribute& GetUserAttribute(WORD nId) const;
    // Copies a non-empty map; NULL or an empty map drops the style's attributes.
    CGXStyle& SetUserAttributes(const CGXUserAttributeMap* pMap);
    // NULL when the style has no attributes and is not to have them (its map may be kept).
    const CGXUserAttributeMap* GetUserAttributeMap() const { return VisibleUserAttributes(); }
    CGXUserAttributeMap* GetUserAttributeMap() { return VisibleUserAttributes(); }
    BOOL GetIncludeUserAttributes() const { return GetInclude(ibUserAttributes); }
    // Takes a map read from an archive as the style's own (NULL: none); the include bit is
    // left as it is.
    void AdoptUserAttributeMap(CGXUserAttributeMap* pMap);

private:
    unsigned AttrField(int shift, DWORD mask) const { return (m_dwAttr >> shift) & mask; }
    CGXStyle& SetAttr(int shift, DWORD mask, unsigned value, int includeBit);
    CGXStyle& Include(int bit, BOOL b);
    void PutTextColor(GXStoredColor color);
    CGXPen* Borders();
    void FreeBorders();
    void FreeFont();
    // Empties the attributes; the map stays with its kept attributes for the next ones.
    void FreeUserAttributes();
    // The map as the accessors show it: NULL for an empty one that is not included.
    CGXUserAttributeMap* VisibleUserAttributes() const;
    // The whole stored state of another style, heap parts deep-copied.
    void Assign(const CGXStyle& src);
    void RemoveAttributes(const CGXStyle& other);
    void CombineAttributes(const CGXStyle& other, bool override);

    DWORD m_nIncludeMask = 0;
    WORD m_nMaxLength = 0;
    CGXBrush m_interior;
    WORD m_nControl = 0;
    DWORD m_dwAttr = 0;
    DWORD m_dwTextColor = 0;    // bits 0-23 colour, 24-31 base-style id
    DWORD m_dwFormat = 0;       // bits 0-4 format, 5-8 places
    CGXPen* m_pBorders = nullptr;
    CGXFont* m_pFont = nullptr;
    CString m_strValue;
    CString m_strChoices;
    CGXUserAttributeMap* m_pUserAttributes = nullptr;
    void* m_pItemData = nullptr;
};
