#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/ui/gdi/WinGdi.h"

// The font attribute of a cell style: a partial description in which weight, size,
// orientation, face, italic, underline and strike-out are each optional, so styles compose
// attribute by attribute. Packed into two DWORDs; the face is an index of CGXFontFaceTable.
// The LOGFONT that drawing needs is built on demand and shared, reference-counted, by every
// font with the same description.
class CGXFont : public CObject
{
    DECLARE_SERIAL(CGXFont)
public:
    // The "not set" values of the packed fields.
    static constexpr unsigned kNoWeight = 15;
    static constexpr unsigned kNoSize = 0;
    static constexpr unsigned kNoOrientation = 511;
    static constexpr unsigned kNoFace = 1023;

    CGXFont();
    CGXFont(const CGXFont& font);
    explicit CGXFont(const LOGFONT& lf);
    explicit CGXFont(LPCTSTR pszDescription);
    ~CGXFont() override;
    CGXFont& operator=(const CGXFont& font);

    // The archive form, through the application's style-serialisation feature.
    void Serialize(CArchive& ar) override;

    // Weight in LOGFONT units; 1500 when not set.
    LONG GetWeight() const { return static_cast<LONG>(WeightField() * 100); }
    CGXFont& SetWeight(LONG nWeight);
    BOOL GetIncludeWeight() const { return WeightField() != kNoWeight; }
    CGXFont& SetIncludeWeight(BOOL b);
    BOOL GetBold() const { return GetWeight() >= 700; }
    CGXFont& SetBold(BOOL b) { return SetWeight(b ? 700 : 400); }

    BOOL GetItalic() const { return Bit0(18); }
    CGXFont& SetItalic(BOOL b) { return SetFlag(1, 18, b); }
    BOOL GetIncludeItalic() const { return Bit0(1); }
    CGXFont& SetIncludeItalic(BOOL b) { return SetBit(1, b); }
    BOOL GetUnderline() const { return Bit0(19); }
    CGXFont& SetUnderline(BOOL b) { return SetFlag(2, 19, b); }
    BOOL GetIncludeUnderline() const { return Bit0(2); }
    CGXFont& SetIncludeUnderline(BOOL b) { return SetBit(2, b); }
    BOOL GetStrikeOut() const { return Bit0(20); }
    CGXFont& SetStrikeOut(BOOL b) { return SetFlag(3, 20, b); }
    BOOL GetIncludeStrikeOut() const { return Bit0(3); }
    CGXFont& SetIncludeStrikeOut(BOOL b) { return SetBit(3, b); }

    // Points, in quarter points.
    double GetSize() const { return SizeField() * 0.25; }
    CGXFont& SetSize(double size);
    BOOL GetIncludeSize() const { return SizeField() != kNoSize; }
    CGXFont& SetIncludeSize(BOOL b);

    // Tenths of a degree, kept in whole degrees.
    LONG GetOrientation() const { return static_cast<LONG>(OrientationField() * 10); }
    CGXFont& SetOrientation(LONG nOrientation);
    BOOL GetIncludeOrientation() const { return OrientationField() != kNoOrientation; }
    CGXFont& SetIncludeOrientation(BOOL b);

    unsigned GetFaceNameId() const { return m_dw[1] & 0x3FF; }
    CGXFont& SetFaceNameId(unsigned nId);
    // The face table's name (for a script entry "face (script)"); NULL when not set.
    LPCTSTR GetFaceName() const;
    CGXFont& SetFaceName(LPCTSTR pszName);
    BOOL GetIncludeFaceName() const { return GetFaceNameId() != kNoFace; }
    CGXFont& SetIncludeFaceName(BOOL b);

    // Makes every attribute not set.
    CGXFont& Clear();
    CGXFont& SetLogFont(const LOGFONT& lf);
    // The library's default font: 8.25 points "Arial" on a 96-dpi screen.
    CGXFont& SetDefaultFont();
    // Composition with the merge modes of CGXStyle::MergeStyle.
    CGXFont& ChangeFont(const CGXFont& font, int nMode);

    // The shared LOGFONT of this description (built on first use; valid while this font
    // keeps its description).
    const LOGFONT& GetLogFont() const;
    void GetLogFont(LOGFONT* plf) const { *plf = GetLogFont(); }
    void GetZoomedLogFont(LOGFONT* plf, int nZoom) const;

    // TRUE when the built LOGFONTs are equal.
    BOOL operator==(const CGXFont& font) const;
    // TRUE when every attribute the other sets is set here with an equal value.
    BOOL IsSubSet(const CGXFont& font) const;

    // Through the application's profile feature; nothing (FALSE) without it.
    void WriteProfile(LPCTSTR pszSection, LPCTSTR pszEntry) const;
    BOOL ReadProfile(LPCTSTR pszSection, LPCTSTR pszEntry);

    // Text form: face, size, weight, italic, underline, strike-out, orientation.
    CString GetDescription() const;
    void SetDescription(LPCTSTR pszDescription);

    // The packed description (word 0 bit 0 is the cache-reference bit).
    DWORD GetDescWord(int i) const { return m_dw[i]; }
    BOOL HoldsCacheReference() const { return (m_dw[0] & 1) != 0; }

private:
    unsigned WeightField() const { return (m_dw[0] >> 4) & 0xF; }
    unsigned SizeField() const { return (m_dw[0] >> 8) & 0x3FF; }
    unsigned OrientationField() const { return (m_dw[0] >> 21) & 0x1FF; }
    BOOL Bit0(int bit) const { return (m_dw[0] >> bit) & 1; }
    void PutField(int shift, DWORD mask, unsigned value);
    CGXFont& SetFlag(int includeBit, int valueBit, BOOL b);
    CGXFont& SetBit(int bit, BOOL b);
    BOOL SameDescription(const CGXFont& font) const;
    // Takes one more reference on the cache entry of this description.
    void AddReference() const;
    void ReleaseReference() const;

    // Deliberate: mutable, because taking the cache reference in GetLogFont sets bit 0.
    mutable DWORD m_dw[2];
};
