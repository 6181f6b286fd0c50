/*
 * Packs a font description into two words and builds its LOGFONT on demand. Each attribute has its
 * bits, and a reserved value or a flag marks it as not set, so descriptions can be merged,
 * compared and written as text. GetLogFont builds the LOGFONT in a record of the font face table's
 * cache, which fonts of equal description share and count. Bit 0 of word 0 says that this object
 * holds one of those counts. The cache key is made from the words, so a change must first give the
 * reference back, while they still name the old record.
 */
#include "grid/engine/GXFont.h"

#include "grid/engine/GXAbstractGridProfileImp.h"
#include "grid/engine/GXAbstractStyleSerializeImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFontFaceTable.h"
#include "platform/core/IntegerText.h"
#include "platform/core/Interlocked.h"
#include "platform/core/MulDiv.h"
#include "platform/core/TextCodec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

IMPLEMENT_SERIAL(CGXFont, CObject, 0)

namespace {

// The bytes the font cache keeps per description.
struct CFontCacheRecord
{
    // How many CGXFont objects hold this record; ReleaseReference removes it when the count
    // reaches zero.
    LONG nRefCount;
    LOGFONT lf;
    BOOL bBuilt;
};
// FindRecord casts the cache's raw bytes to this record, so a new field here needs kDataSize to
// grow with it.
static_assert(sizeof(CFontCacheRecord) == CGXMapFontData::kDataSize);

// Word 0 with every attribute not set: weight 15, size 0, orientation 511.
constexpr DWORD kEmptyWord0 = (DWORD{CGXFont::kNoWeight} << 4) |
                              (DWORD{CGXFont::kNoOrientation} << 21);
constexpr DWORD kEmptyWord1 = CGXFont::kNoFace;

// The cache key: the description without the reference bit.
GXBYTE8 CacheKey(const DWORD dw[2])
{
    // Bit 0 is shifted out, so the key is the same before and after a reference is taken.
    const ULONGLONG desc = (ULONGLONG{dw[1]} << 32 | dw[0]) >> 1;
    return {static_cast<DWORD>(desc), static_cast<DWORD>(desc >> 32)};
}

CFontCacheRecord* FindRecord(const GXBYTE8& key, bool create)
{
    CGXMapFontData& cache = CGXFontFaceTable::GetInstance()->m_mapFontData;
    // A new association's bytes are zero: count 0, not built.
    return reinterpret_cast<CFontCacheRecord*>(create ? cache[key] : cache.Find(key));
}

}    // namespace

CGXFont::CGXFont() : m_dw{kEmptyWord0, kEmptyWord1}
{
}

CGXFont::CGXFont(const CGXFont& font) : CObject(), m_dw{font.m_dw[0], font.m_dw[1]}
{
    // The copied words carry the source's reference bit, so the new object must be counted as
    // well.
    if (HoldsCacheReference())
        AddReference();
}

CGXFont::CGXFont(const LOGFONT& lf) : CGXFont()
{
    SetLogFont(lf);
}

CGXFont::CGXFont(LPCTSTR pszDescription) : CGXFont()
{
    SetDescription(pszDescription);
}

CGXFont::~CGXFont()
{
    ReleaseReference();
}

CGXFont& CGXFont::operator=(const CGXFont& font)
{
    if (this == &font || SameDescription(font))
        return *this;
    ReleaseReference();
    m_dw[0] = font.m_dw[0];
    m_dw[1] = font.m_dw[1];
    if (HoldsCacheReference())
        AddReference();
    return *this;
}

void CGXFont::Serialize(CArchive& ar)
{
    if (CGXAbstractStyleSerializeImp* imp = GXGetAppData()->m_pStyleSerializeImp)
        imp->SerializeFont(*this, ar);
}

BOOL CGXFont::SameDescription(const CGXFont& font) const
{
    return (m_dw[0] >> 1) == (font.m_dw[0] >> 1) && m_dw[1] == font.m_dw[1];
}

void CGXFont::AddReference() const
{
    CFontCacheRecord* record = FindRecord(CacheKey(m_dw), true);
    InterlockedIncrement(&record->nRefCount);
    m_dw[0] |= 1;
}

void CGXFont::ReleaseReference() const
{
    if (!HoldsCacheReference())
        return;
    // Clearing the bit keeps a second call from lowering the count again.
    m_dw[0] &= ~DWORD{1};
    const GXBYTE8 key = CacheKey(m_dw);
    CFontCacheRecord* record = FindRecord(key, false);
    if (record != nullptr && InterlockedDecrement(&record->nRefCount) <= 0)
        CGXFontFaceTable::GetInstance()->m_mapFontData.RemoveKey(key);
}

// Replaces the bits mask << shift of word 0; bits of value beyond the mask are dropped. Changing
// the word before the release would make CacheKey name a different record.
void CGXFont::PutField(int shift, DWORD mask, unsigned value)
{
    ReleaseReference();
    m_dw[0] = (m_dw[0] & ~(mask << shift)) | ((DWORD{value} & mask) << shift);
}

CGXFont& CGXFont::SetFlag(int includeBit, int valueBit, BOOL b)
{
    PutField(valueBit, 1, b ? 1u : 0u);
    m_dw[0] |= DWORD{1} << includeBit;
    return *this;
}

CGXFont& CGXFont::SetBit(int bit, BOOL b)
{
    PutField(bit, 1, b ? 1u : 0u);
    return *this;
}

// Kept in hundreds with the remainder dropped: 700 is stored as 7 and 450 as 4. 15 is the mark for
// not set.
CGXFont& CGXFont::SetWeight(LONG nWeight)
{
    PutField(4, 0xF, static_cast<unsigned>(nWeight / 100));
    return *this;
}

// Not set is a value of the field itself, so TRUE has nothing to change and FALSE overwrites the
// weight.
CGXFont& CGXFont::SetIncludeWeight(BOOL b)
{
    if (!b)
        PutField(4, 0xF, kNoWeight);
    return *this;
}

CGXFont& CGXFont::SetSize(double size)
{
    // Quarter points without sign: 8.3 gives 33, which is 8.25 points. Anything from 255.75 points
    // up is stored as 1023, the largest value ten bits hold.
    const double quarters = std::fabs(std::trunc(size * 4.0));
    PutField(8, 0x3FF, quarters >= 1023.0 ? 1023u : static_cast<unsigned>(quarters));
    return *this;
}

CGXFont& CGXFont::SetIncludeSize(BOOL b)
{
    if (!b)
        PutField(8, 0x3FF, kNoSize);
    return *this;
}

CGXFont& CGXFont::SetOrientation(LONG nOrientation)
{
    LONG tenths = nOrientation;
    // Negative angles are brought into 0 to 3599: -900 becomes 3599 - 899 = 2700. The 64-bit
    // negation also copes with the lowest LONG, which has no positive LONG.
    if (tenths < 0)
        tenths = 3599 - static_cast<LONG>((-static_cast<long long>(tenths) - 1) % 3600);
    PutField(21, 0x1FF, static_cast<unsigned>(tenths / 10));
    return *this;
}

CGXFont& CGXFont::SetIncludeOrientation(BOOL b)
{
    if (!b)
        PutField(21, 0x1FF, kNoOrientation);
    return *this;
}

CGXFont& CGXFont::SetFaceNameId(unsigned nId)
{
    ReleaseReference();
    m_dw[1] = (m_dw[1] & ~DWORD{0x3FF}) | (nId & 0x3FF);
    return *this;
}

LPCTSTR CGXFont::GetFaceName() const
{
    return GXGetFaceName(static_cast<WORD>(GetFaceNameId()));
}

CGXFont& CGXFont::SetFaceName(LPCTSTR pszName)
{
    return SetFaceNameId(GXGetFaceIndex(pszName));
}

CGXFont& CGXFont::SetIncludeFaceName(BOOL b)
{
    if (!b)
        SetFaceNameId(kNoFace);
    return *this;
}

CGXFont& CGXFont::Clear()
{
    // The empty words have bit 0 clear, so writing them first would lose the held count.
    ReleaseReference();
    m_dw[0] = kEmptyWord0;
    m_dw[1] = kEmptyWord1;
    return *this;
}

CGXFont& CGXFont::SetLogFont(const LOGFONT& lf)
{
    ReleaseReference();
    // strnlen because a name may fill all LF_FACESIZE bytes with no terminator.
    const CString face(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE)));
    if (face.IsEmpty()) {
        SetFaceNameId(kNoFace);
    } else if (lf.lfCharSet == ANSI_CHARSET || lf.lfCharSet == DEFAULT_CHARSET) {
        SetFaceNameId(GXGetFaceIndex(face));
    } else {
        // The script becomes part of the entry name, in the form "face (script)", so one face can
        // have an entry per script.
        const CString script = CGXFontFaceTable::GetScriptName(lf.lfCharSet);
        if (script.IsEmpty()) {
            // No installed face covers the character set: a "face ()" entry would neither
            // resolve to a face nor keep the character set, so the face keeps both itself.
            SetFaceNameId(CGXFontFaceTable::AddFaceName(face, lf.lfPitchAndFamily,
                                                        lf.lfCharSet));
        } else {
            CString withScript;
            withScript.Format("%s (%s)", static_cast<LPCTSTR>(face),
                              static_cast<LPCTSTR>(script));
            SetFaceNameId(GXGetFaceIndex(withScript));
        }
    }
    unsigned quarters = 0;
    if (lf.lfHeight != 0) {
        const int dpi = CGXFontFaceTable::GetInstance()->m_nLogPixelsY;
        // |lfHeight| in 64 bits (INT_MIN has no int negation), capped where the size is past
        // 1023 quarter points at any resolution below 2 million dpi, so MulDiv's product
        // stays in the int range.
        constexpr std::int64_t kHeightCap = INT_MAX / 288;
        const int height = static_cast<int>(
            std::min(std::abs(static_cast<std::int64_t>(lf.lfHeight)), kHeightCap));
        // 288 is 72 points times 4 quarters: a height of 11 at 96 dpi gives 11 * 288 / 96 = 33
        // quarters, or 8.25 points.
        const int q = MulDiv(height, 288, dpi);
        // MulDiv answers -1 when it fails, which ends as size not set.
        quarters = q > 1023 ? 1023u : static_cast<unsigned>(q < 0 ? 0 : q);
    }
    PutField(8, 0x3FF, quarters);
    PutField(4, 0xF, static_cast<unsigned>(lf.lfWeight / 100));
    SetOrientation(lf.lfOrientation);
    SetItalic(lf.lfItalic != 0);
    SetUnderline(lf.lfUnderline != 0);
    SetStrikeOut(lf.lfStrikeOut != 0);
    return *this;
}

CGXFont& CGXFont::SetDefaultFont()
{
    // The double-byte branch of the design (stock GUI font first) never applies: this
    // platform reports no double-byte code page.
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfPitchAndFamily = 34;
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    return SetLogFont(lf);
}

// Mode 2 copies font whole, mode 3 takes away each attribute that font has set, whatever its
// value, mode 0 lets font's set attributes win, and other modes fill only those not set here. With
// weight 400 here and 700 in font, mode 0 gives 700 and mode 1 keeps 400.
CGXFont& CGXFont::ChangeFont(const CGXFont& font, int nMode)
{
    if (nMode == 2)
        return *this = font;
    // Working on a copy keeps this object's cached record when nothing changes, and keeps font
    // readable if it is this same object.
    CGXFont result(*this);
    result.ReleaseReference();
    if (nMode == 3) {
        if (font.GetIncludeWeight())
            result.SetIncludeWeight(FALSE);
        if (font.GetIncludeItalic())
            result.SetIncludeItalic(FALSE);
        if (font.GetIncludeUnderline())
            result.SetIncludeUnderline(FALSE);
        if (font.GetIncludeStrikeOut())
            result.SetIncludeStrikeOut(FALSE);
        if (font.GetIncludeSize())
            result.SetIncludeSize(FALSE);
        if (font.GetIncludeOrientation())
            result.SetIncludeOrientation(FALSE);
        if (font.GetIncludeFaceName())
            result.SetIncludeFaceName(FALSE);
    } else {
        const bool override = nMode == 0;
        if (font.GetIncludeWeight() && (override || !GetIncludeWeight()))
            result.PutField(4, 0xF, font.WeightField());
        if (font.GetIncludeItalic() && (override || !GetIncludeItalic()))
            result.SetItalic(font.GetItalic());
        if (font.GetIncludeUnderline() && (override || !GetIncludeUnderline()))
            result.SetUnderline(font.GetUnderline());
        if (font.GetIncludeStrikeOut() && (override || !GetIncludeStrikeOut()))
            result.SetStrikeOut(font.GetStrikeOut());
        if (font.GetIncludeSize() && (override || !GetIncludeSize()))
            result.PutField(8, 0x3FF, font.SizeField());
        if (font.GetIncludeOrientation() && (override || !GetIncludeOrientation()))
            result.PutField(21, 0x1FF, font.OrientationField());
        if (font.GetIncludeFaceName() && (override || !GetIncludeFaceName()))
            result.SetFaceNameId(font.GetFaceNameId());
    }
    if (!SameDescription(result)) {
        ReleaseReference();
        // result holds no reference, so bit 0 arrives clear and the next GetLogFont takes a new
        // count.
        m_dw[0] = result.m_dw[0];
        m_dw[1] = result.m_dw[1];
    }
    return *this;
}

// Returns the shared LOGFONT, built on first use. The reference points into the cache and ends
// when the last font holding the record changes or is destroyed, so copy the struct to keep it
// longer.
const LOGFONT& CGXFont::GetLogFont() const
{
    CFontCacheRecord* record = FindRecord(CacheKey(m_dw), true);
    if (!HoldsCacheReference()) {
        InterlockedIncrement(&record->nRefCount);
        m_dw[0] |= 1;
    }
    if (!record->bBuilt) {
        LOGFONT& lf = record->lf;
        // Attributes not set stay zero, and the zeroed face array also supplies the terminator
        // after the name is copied.
        lf = LOGFONT{};
        if (GetIncludeItalic())
            lf.lfItalic = static_cast<BYTE>(GetItalic());
        if (GetIncludeUnderline())
            lf.lfUnderline = static_cast<BYTE>(GetUnderline());
        if (GetIncludeStrikeOut())
            lf.lfStrikeOut = static_cast<BYTE>(GetStrikeOut());
        // The reverse of SetLogFont: 33 quarters at 96 dpi give -11; the minus sign marks a
        // character height.
        if (GetIncludeSize())
            lf.lfHeight = -MulDiv(static_cast<int>(SizeField()),
                                  CGXFontFaceTable::GetInstance()->m_nLogPixelsY, 288);
        if (GetIncludeWeight())
            lf.lfWeight = GetWeight();
        if (GetIncludeOrientation())
            lf.lfEscapement = lf.lfOrientation = GetOrientation();
        if (const auto* entry =
                CGXFontFaceTable::GetFaceEntry(static_cast<WORD>(GetFaceNameId()))) {
            CString name = entry->m_strName;
            if (entry->m_nPlainLength != 0)
                name = name.Left(entry->m_nPlainLength);
            // Whole characters only: a LOGFONT face holds 31 bytes.
            name = Utf8CutToBytes(name, LF_FACESIZE - 1);
            std::memcpy(lf.lfFaceName, name.GetString(),
                        static_cast<std::size_t>(name.GetLength()));
            lf.lfCharSet = entry->m_nCharSet;
            lf.lfPitchAndFamily = entry->m_nPitchAndFamily;
            if (lf.lfOrientation > 0)
                lf.lfPitchAndFamily |= 4;
        }
        record->bBuilt = TRUE;
    }
    return record->lf;
}

void CGXFont::GetZoomedLogFont(LOGFONT* plf, int nZoom) const
{
    *plf = GetLogFont();
    // Percent, with the fraction dropped: -11 at 150 gives -1650 / 100 = -16. Only the caller's
    // copy is scaled, not the shared record.
    plf->lfHeight = nZoom * plf->lfHeight / 100;
}

// Compares the built LOGFONTs, not the packed words, so a weight not set equals a weight of 0.
BOOL CGXFont::operator==(const CGXFont& font) const
{
    const LOGFONT& a = GetLogFont();
    const LOGFONT& b = font.GetLogFont();
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth &&
           a.lfEscapement == b.lfEscapement && a.lfOrientation == b.lfOrientation &&
           a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
           a.lfCharSet == b.lfCharSet && a.lfOutPrecision == b.lfOutPrecision &&
           a.lfClipPrecision == b.lfClipPrecision && a.lfQuality == b.lfQuality &&
           a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::memcmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

// TRUE when each attribute set in font is set here with the same value; if font has nothing set,
// the answer is TRUE.
BOOL CGXFont::IsSubSet(const CGXFont& font) const
{
    // One comparison is enough here, because not set is itself a field value; the flags below need
    // their include bit checked as well.
    if (font.GetIncludeWeight() && font.WeightField() != WeightField())
        return FALSE;
    if (font.GetIncludeItalic() && (!GetIncludeItalic() || GetItalic() != font.GetItalic()))
        return FALSE;
    if (font.GetIncludeUnderline() &&
        (!GetIncludeUnderline() || GetUnderline() != font.GetUnderline()))
        return FALSE;
    if (font.GetIncludeStrikeOut() &&
        (!GetIncludeStrikeOut() || GetStrikeOut() != font.GetStrikeOut()))
        return FALSE;
    if (font.GetIncludeSize() && font.SizeField() != SizeField())
        return FALSE;
    if (font.GetIncludeOrientation() && font.OrientationField() != OrientationField())
        return FALSE;
    if (font.GetIncludeFaceName() && font.GetFaceNameId() != GetFaceNameId())
        return FALSE;
    return TRUE;
}

void CGXFont::WriteProfile(LPCTSTR pszSection, LPCTSTR pszEntry) const
{
    if (CGXAbstractGridProfileImp* imp = GXGetAppData()->m_pGridProfileImp)
        imp->WriteFont(*this, pszSection, pszEntry);
}

BOOL CGXFont::ReadProfile(LPCTSTR pszSection, LPCTSTR pszEntry)
{
    CGXAbstractGridProfileImp* imp = GXGetAppData()->m_pGridProfileImp;
    return imp != nullptr ? imp->ReadFont(*this, pszSection, pszEntry) : FALSE;
}

// Always writes six commas, so a reader can tell the fields apart by position; an attribute not
// set leaves its field empty, as in "Arial,8,,1,,,". Size is cut to whole points, so 8.25 is
// written as 8.
CString CGXFont::GetDescription() const
{
    CString text;
    if (GetIncludeFaceName()) {
        if (LPCTSTR face = GetFaceName())
            text = face;
    }
    text += ',';
    if (GetIncludeSize())
        text.AppendFormat("%d", static_cast<int>(GetSize()));
    text += ',';
    if (GetIncludeWeight())
        text.AppendFormat("%d", static_cast<int>(GetWeight()));
    text += ',';
    if (GetIncludeItalic())
        text += GetItalic() ? '1' : '0';
    text += ',';
    if (GetIncludeUnderline())
        text += GetUnderline() ? '1' : '0';
    text += ',';
    if (GetIncludeStrikeOut())
        text += GetStrikeOut() ? '1' : '0';
    text += ',';
    if (GetIncludeOrientation())
        text.AppendFormat("%d", static_cast<int>(GetOrientation()));
    return text;
}

void CGXFont::SetDescription(LPCTSTR pszDescription)
{
    // Fields the text does not reach stay not set, and null text leaves the whole font empty.
    Clear();
    if (pszDescription == nullptr)
        return;
    // Fields in order; a field is empty when its comma follows at once or the text ends.
    const char* p = pszDescription;
    const char* comma = std::strchr(p, ',');
    const CString face = comma != nullptr ? CString(p, static_cast<int>(comma - p)) : CString(p);
    if (!face.IsEmpty())
        SetFaceName(face);
    // In "Arial,,700" field 0 is empty and skipped, field 1 sets the weight to 700, and with no
    // comma left the loop ends.
    for (int field = 0; field < 6 && comma != nullptr; ++field) {
        p = comma + 1;
        comma = std::strchr(p, ',');
        if (*p == ',' || *p == '\0')
            continue;
        const LONG value = ReadLongText(p);    // stops at the 32-bit limits, never wraps
        switch (field) {
        case 0: SetSize(value); break;
        case 1: SetWeight(value); break;
        case 2: SetItalic(value != 0); break;
        case 3: SetUnderline(value != 0); break;
        case 4: SetStrikeOut(value != 0); break;
        case 5: SetOrientation(value); break;
        default: break;
        }
    }
}
