/*
 * Reads and writes fonts, brushes, pens and whole styles in a binary form without field tags, so
 * writer and reader must agree on the order and width of each item. Fonts and styles start with a
 * schema number and a word of bits that tells which fields follow. SerializeStyle picks the styles
 * map and passes on to StoreStyle or LoadStyle, which use SerializeBrush for the interior and hand
 * the font and the user attributes to the archive as objects. Writing uses the current schema
 * only, while reading also accepts older ones and branches on their number.
 */
#include "grid/engine/GXStyleSerializeImp.h"

#include "grid/engine/GXAbstractSerializeV5CompatibleImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXArchiveStylesMap.h"
#include "grid/engine/GXBrush.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXFontFaceTable.h"
#include "grid/engine/GXPen.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXUserAttributeMap.h"
#include "platform/core/Archive.h"
#include "platform/core/TextCodec.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Flag bits of the font form.
constexpr DWORD kFontItalicSet = 0x001;
constexpr DWORD kFontUnderlineSet = 0x002;
constexpr DWORD kFontStrikeOutSet = 0x004;
// Italic, underline and strike-out need two bits each, because "set to off" differs from "not
// set": 0x001 alone is italic switched off explicitly, 0x009 is italic switched on, and 0 leaves
// it open.
constexpr DWORD kFontItalic = 0x008;
constexpr DWORD kFontUnderline = 0x010;
constexpr DWORD kFontStrikeOut = 0x020;
// From here on a bit announces data after the flags, which comes in the order of these constants:
// weight, size, orientation, face.
constexpr DWORD kFontWeight = 0x040;
constexpr DWORD kFontSize = 0x080;
constexpr DWORD kFontOrientation = 0x100;
constexpr DWORD kFontFace = 0x200;

// Flag bits of the schema-1 font form: the fields it holds (the others stay unset) and
// whether an orientation follows.
constexpr DWORD kOldFontWeight = 0x01;
// These values do not line up with the newer form: 0x02 means italic here but "underline set"
// above, so the two groups must not be mixed.
constexpr DWORD kOldFontItalic = 0x02;
constexpr DWORD kOldFontUnderline = 0x04;
constexpr DWORD kOldFontStrikeOut = 0x08;
constexpr DWORD kOldFontSize = 0x10;
constexpr DWORD kOldFontFace = 0x20;
constexpr DWORD kOldFontOrientation = 0x40;

// The schema-1 font form keeps 32 bytes of the face.
constexpr std::size_t kSchema1FaceBytes = 32;

BYTE Flag(BOOL b)
{
    // Any non-zero BOOL becomes exactly 1. A plain cast to BYTE would turn 256 into 0, and FlagOf
    // would read 2 as FALSE.
    return b ? 1 : 0;
}

// A flag byte of the style form means its bit 0, as the flag does in the style.
BOOL FlagOf(BYTE by)
{
    return (by & 1) != 0 ? TRUE : FALSE;
}

// The longest run of whole characters from the start whose written form (the archive's)
// takes at most maxBytes.
CString CutToWrittenBytes(const CString& text, std::size_t maxBytes)
{
    const char* p = text.GetString();
    const auto length = static_cast<std::size_t>(text.GetLength());
    // end holds the byte length of the last prefix that fitted and moves by whole characters only,
    // so the cut cannot split a UTF-8 sequence.
    std::size_t end = 0;
    std::size_t characters = 0;
    // The written form is Windows-1252 while every character has one, else UTF-8.
    bool windows1252 = true;
    for (std::size_t pos = 0; pos < length;) {
        const std::size_t step = Utf8CharLength(p + pos, length - pos);
        const CString character(p + pos, static_cast<int>(step));
        // Once one character lacks a single-byte form, the whole prefix counts in UTF-8, and this
        // stays so for the rest of the text.
        windows1252 = windows1252 && FileTextEncode(character).size() == 1;
        ++characters;
        // The written size is the character count in Windows-1252 and the byte position in UTF-8.
        // With maxBytes 32, a text of 32 "é" is kept whole, as it is written in 32 bytes although
        // it takes 64 in memory. If a character outside Windows-1252 follows 31 of them, the size
        // jumps from 31 to over 62 and the cut falls before it.
        if ((windows1252 ? characters : pos + step) > maxBytes)
            break;
        pos += step;
        end = pos;
    }
    return text.Left(static_cast<int>(end));
}

}    // namespace

void CGXStyleSerializeImp::SerializeFont(CGXFont& font, CArchive& ar)
{
    if (ar.IsStoring()) {
        DWORD flags = 0;
        if (font.GetIncludeItalic())
            flags |= kFontItalicSet | (font.GetItalic() ? kFontItalic : 0);
        if (font.GetIncludeUnderline())
            flags |= kFontUnderlineSet | (font.GetUnderline() ? kFontUnderline : 0);
        if (font.GetIncludeStrikeOut())
            flags |= kFontStrikeOutSet | (font.GetStrikeOut() ? kFontStrikeOut : 0);
        // The face goes out by name, since its id is only a key into the face table. A null entry
        // leaves kFontFace clear, so that the reader does not expect a name that was never
        // written.
        const CGXFontFaceTable::CFaceEntry* face =
            font.GetIncludeFaceName()
                ? CGXFontFaceTable::GetFaceEntry(static_cast<WORD>(font.GetFaceNameId()))
                : nullptr;
        if (font.GetIncludeWeight())
            flags |= kFontWeight;
        if (font.GetIncludeSize())
            flags |= kFontSize;
        if (font.GetIncludeOrientation())
            flags |= kFontOrientation;
        if (face != nullptr)
            flags |= kFontFace;
        // Example: a font with italic on, weight 700 and size 10 and nothing else included gets
        // the flags 0x001 + 0x008 + 0x040 + 0x080 = 0x0C9, followed by the words 700 and 100.
        // Italic adds no data of its own.
        ar << static_cast<WORD>(kFontSchema) << flags;
        if (font.GetIncludeWeight())
            ar << static_cast<WORD>(font.GetWeight());
        if (font.GetIncludeSize())
            ar << static_cast<WORD>(font.GetSize() * 10.0);    // tenths, truncated
        if (font.GetIncludeOrientation())
            ar << static_cast<WORD>(font.GetOrientation());
        if (face != nullptr)
            ar << face->m_strName << face->m_nPitchAndFamily << face->m_nCharSet;
        return;
    }
    WORD schema = 0;
    ar >> schema;
    // A number above the known one has an unknown layout, so the load stops before the font is
    // touched.
    if (schema > kFontSchema)
        AfxThrowArchiveException(CArchiveException::badSchema);
    // The old form has no flags at this point: they come after its fields, so it needs its own
    // reader.
    if (schema < 2) {
        LoadFontSchema1(font, ar);
        return;
    }
    DWORD flags = 0;
    ar >> flags;
    // Include and value bits both come from the flags.
    font.SetItalic((flags & kFontItalic) != 0).SetIncludeItalic((flags & kFontItalicSet) != 0);
    font.SetUnderline((flags & kFontUnderline) != 0)
        .SetIncludeUnderline((flags & kFontUnderlineSet) != 0);
    font.SetStrikeOut((flags & kFontStrikeOut) != 0)
        .SetIncludeStrikeOut((flags & kFontStrikeOutSet) != 0);
    WORD w = 0;
    if (flags & kFontWeight) {
        ar >> w;
        font.SetWeight(w);
    }
    if (flags & kFontSize) {
        ar >> w;
        // The nearest quarter point: the tenths a size was written as (truncated, 8.25 as 82)
        // read back to that size, so a font survives being written again.
        font.SetSize(std::round(w * 0.4) / 4.0);
    }
    if (flags & kFontOrientation) {
        ar >> w;
        font.SetOrientation(w);
    }
    if (flags & kFontFace) {
        CString name;
        BYTE pitchAndFamily = 0;
        BYTE charSet = 0;
        ar >> name >> pitchAndFamily >> charSet;
        // Registers the name in this process's table and stores the id found there, which may
        // differ from the one the writing program used.
        font.SetFaceNameId(CGXFontFaceTable::AddFaceName(name, pitchAndFamily, charSet));
    }
}

// Reads the fixed old layout: all fields are present, and the flags behind them tell which ones
// count. The values therefore go into the font first, through a LOGFONT, and the include bits of
// the unflagged ones are taken back afterwards.
void CGXStyleSerializeImp::LoadFontSchema1(CGXFont& font, CArchive& ar)
{
    LONG height = 0;
    LONG weight = 0;
    BYTE italic = 0;
    BYTE underline = 0;
    BYTE pitchAndFamily = 0;
    CString face;
    ar >> height >> weight >> italic >> underline >> pitchAndFamily >> face;
    face = CutToWrittenBytes(face, kSchema1FaceBytes);
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfPitchAndFamily = pitchAndFamily;
    // lfFaceName must keep a terminating zero. The structure was zeroed and at most LF_FACESIZE -
    // 1 bytes are copied, so the last byte stays 0; the cut respects whole characters.
    const CString lfFace = Utf8CutToBytes(face, LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, lfFace.GetString(), static_cast<std::size_t>(lfFace.GetLength()));
    font.SetLogFont(lf);
    // The flags must be read even if the fields alone would do, because an orientation may follow
    // and the archive has to end up behind it.
    DWORD flags = 0;
    ar >> flags;
    if ((flags & kOldFontWeight) == 0)
        font.SetIncludeWeight(FALSE);
    if ((flags & kOldFontItalic) == 0)
        font.SetIncludeItalic(FALSE);
    if ((flags & kOldFontUnderline) == 0)
        font.SetIncludeUnderline(FALSE);
    if ((flags & kOldFontStrikeOut) == 0)
        font.SetIncludeStrikeOut(FALSE);
    if ((flags & kOldFontSize) == 0)
        font.SetIncludeSize(FALSE);
    // Sets the face again from the longer cut: the LOGFONT could hold only 31 bytes of it, while
    // the old form allows 32.
    if (flags & kOldFontFace)
        font.SetFaceName(face);
    else
        font.SetIncludeFaceName(FALSE);
    // Stays 0 when no orientation was stored, and that 0 is still passed to the font.
    LONG orientation = 0;
    if (flags & kOldFontOrientation)
        ar >> orientation;
    font.SetOrientation(orientation);
}

// Both directions use the same five values in the same order. Colours travel in their encoded
// form, not resolved to a final colour.
void CGXStyleSerializeImp::SerializeBrush(CArchive& ar, CGXBrush& brush)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(brush.GetStyle()) << brush.GetColorEncoded()
           << static_cast<LONG>(brush.GetHatch()) << static_cast<LONG>(brush.GetPattern())
           << brush.GetBkColorEncoded();
        return;
    }
    DWORD style = 0;
    DWORD color = 0;
    LONG hatch = 0;
    LONG pattern = 0;
    DWORD bkColor = 0;
    ar >> style >> color >> hatch >> pattern >> bkColor;
    // The setters run only after all five values have been read, and the check on the pattern
    // number comes last because it needs both the style and the pattern. Valid numbers end at
    // kGXPatternCount - 1.
    brush.SetPattern(static_cast<int>(pattern));
    brush.SetStyle(style);
    brush.SetHatch(hatch);
    brush.SetColor(color);
    brush.SetBkColor(bkColor);
    // A pattern that does not exist cannot be drawn: the brush becomes hollow.
    if (brush.GetStyle() == BS_PATTERN && brush.GetPattern() >= kGXPatternCount)
        brush.SetStyle(BS_HOLLOW);
}

// The word after the width keeps "not set" apart from the style number.
void CGXStyleSerializeImp::SerializePen(CArchive& ar, CGXPen& pen)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(pen.GetStyle()) << static_cast<WORD>(pen.GetWidth())
           << static_cast<WORD>(pen.GetInclude() ? 1 : 0) << pen.GetColorEncoded();
        return;
    }
    DWORD style = 0;
    WORD width = 0;
    WORD set = 0;
    DWORD color = 0;
    ar >> style >> width >> set >> color;
    pen.SetColor(color);
    pen.SetWidth(width);
    // A pen stored as not set gets kNotSet whatever style number was in the archive; its colour
    // and width are taken over all the same.
    pen.SetStyle(set != 0 ? style : CGXPen::kNotSet);
}

// The map serves only to translate base style ids. It may still be null after the lookup, and both
// directions cope with that.
void CGXStyleSerializeImp::SerializeStyle(CGXStyle& style, CArchive& ar,
                                          const CGXStylesMap* pStylesMap)
{
    // Without a map of its own, a style inside a document's data or properties takes the one
    // the archive's document reference names.
    if (pStylesMap == nullptr)
        pStylesMap = CGXArchiveStylesMap::Get(ar);
    if (ar.IsStoring())
        StoreStyle(style, ar, pStylesMap);
    else
        LoadStyle(style, ar, pStylesMap);
}

// Writes the included fields in a fixed order that LoadStyle repeats. A field added, dropped or
// moved here without the same change there, under a new schema number, shifts everything read
// after it.
void CGXStyleSerializeImp::StoreStyle(const CGXStyle& style, CArchive& ar,
                                      const CGXStylesMap* pStylesMap)
{
    // The mask has to come before the fields, since the reader has no other way to know which of
    // them are present.
    ar << static_cast<WORD>(kStyleSchema) << style.GetIncludeMask();
    if (style.GetIncludeHorizontalAlignment())
        ar << style.GetHorizontalAlignment();
    if (style.GetIncludeVerticalAlignment())
        ar << style.GetVerticalAlignment();
    if (style.GetIncludeReadOnly())
        ar << Flag(style.GetReadOnly());
    if (style.GetIncludeControl())
        ar << static_cast<DWORD>(style.GetControl());
    if (style.GetIncludeInterior()) {
        // A local copy is needed because SerializeBrush takes a non-const reference for both
        // directions, while this style is const.
        CGXBrush interior = style.GetInterior();
        SerializeBrush(ar, interior);
    }
    if (style.GetIncludeTextColor())
        ar << style.GetTextColor();
    if (style.GetIncludeWrapText())
        ar << Flag(style.GetWrapText());
    if (style.GetIncludeAllowEnter())
        ar << Flag(style.GetAllowEnter());
    if (style.GetIncludeFont())
        ar.WriteNewObject(style.GetFontPtr());
    if (style.GetIncludeValue())
        ar << style.GetValue();
    if (style.GetIncludeChoicesList())
        ar << style.GetChoicesList();
    if (style.GetIncludeVerticalScrollbar())
        ar << Flag(style.GetVerticalScrollbar());
    if (style.GetIncludeMaxLength())
        ar << style.GetMaxLength();
    if (style.GetIncludeEnabled())
        ar << Flag(style.GetEnabled());
    if (style.GetIncludeTriState())
        ar << Flag(style.GetTriState());
    if (style.GetIncludeDraw3dFrame())
        ar << static_cast<BYTE>(style.GetDraw3dFrame());
    if (style.GetIncludeAutoSize())
        ar << Flag(style.GetAutoSize());

    // The borders carry a flag of their own besides the mask bit. Each side then writes 1 and the
    // pen's description text, or just 0, so the loader can tell an open side from a set one.
    ar << static_cast<WORD>(style.GetIncludeBorders() ? 1 : 0);
    if (style.GetIncludeBorders()) {
        for (int side = 0; side < CGXStyle::kSideCount; ++side) {
            if (style.HasBorder(side))
                ar << WORD{1} << style.GetBorders(side).GetDescription();
            else
                ar << WORD{0};
        }
    }

    // Base style ids belong to one styles map, so the form names the style instead: by resource id
    // if the map supplies one, otherwise by name. A resource id of 0 is the signal that a string
    // follows, which is also the case when there is no map.
    if (style.GetIncludeBaseStyle()) {
        UINT resourceId = 0;
        LPCTSTR name = pStylesMap != nullptr
                           ? pStylesMap->GetBaseStyleName(style.GetBaseStyle(), resourceId)
                           : nullptr;
        ar << static_cast<DWORD>(resourceId);
        if (resourceId == 0)
            ar << CString(name != nullptr ? name : "");
    }

    // Font and map are values of this style: always written whole, so neither a reused style
    // nor a temporary at a freed address becomes a back-reference to an earlier style's part.
    ar.WriteNewObject(style.GetIncludeUserAttributes() ? style.GetUserAttributeMap() : nullptr);

    if (style.GetIncludeFloatCell())
        ar << Flag(style.GetFloatCell());
    if (style.GetIncludeFloodCell())
        ar << Flag(style.GetFloodCell());
    if (style.GetIncludeMergeCell())
        ar << static_cast<BYTE>(style.GetMergeCell());
    if (style.GetIncludeItemDataPtr()) {
        // Nothing in this system sets item data; its low 32 bits are all the form holds.
        ar << static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(style.GetItemDataPtr()));
    }
    if (style.GetIncludeFormat())
        ar << static_cast<BYTE>(style.GetFormat());
    if (style.GetIncludePlaces())
        ar << static_cast<BYTE>(style.GetPlaces());
    // The type stands apart from the value text but depends on the same include bit. It sits at
    // the end because forms below schema 4 do not have it.
    if (style.GetIncludeValue())
        ar << static_cast<BYTE>(style.GetValueType());
}

// Accepts every schema up to the current one; the later sections are read only if the schema has
// them. The old content is freed early, so an exception further down leaves the style partly
// filled, not restored.
void CGXStyleSerializeImp::LoadStyle(CGXStyle& style, CArchive& ar,
                                     const CGXStylesMap* pStylesMap)
{
    WORD schema = 0;
    ar >> schema;
    if (schema > kStyleSchema)
        AfxThrowArchiveException(CArchiveException::badSchema);
    DWORD mask = 0;
    ar >> mask;
    // The style becomes what the archive holds, nothing of its former attributes.
    style.Free();
    // Must precede the fields: the GetInclude tests below now answer for the archive's mask and so
    // decide what is read.
    style.SetIncludeMask(mask);

    DWORD dw = 0;
    BYTE by = 0;
    WORD w = 0;
    if (style.GetIncludeHorizontalAlignment()) {
        ar >> dw;
        style.SetHorizontalAlignment(dw);
    }
    if (style.GetIncludeVerticalAlignment()) {
        ar >> dw;
        style.SetVerticalAlignment(dw);
    }
    if (style.GetIncludeReadOnly()) {
        ar >> by;
        style.SetReadOnly(FlagOf(by));
    }
    if (style.GetIncludeControl()) {
        ar >> dw;
        // The form holds 32 bits, the style keeps the low 16.
        style.SetControl(static_cast<WORD>(dw));
    }
    if (style.GetIncludeInterior()) {
        CGXBrush interior;
        SerializeBrush(ar, interior);
        style.SetInterior(interior);
    }
    if (style.GetIncludeTextColor()) {
        ar >> dw;
        style.SetTextColor(dw);
    }
    if (style.GetIncludeWrapText()) {
        ar >> by;
        style.SetWrapText(FlagOf(by));
    }
    if (style.GetIncludeAllowEnter()) {
        ar >> by;
        style.SetAllowEnter(FlagOf(by));
    }
    if (style.GetIncludeFont()) {
        // Styles may share one font object in an archive: the archive keeps it, we copy it.
        const CObject* object = ar.ReadObjectForValue(RUNTIME_CLASS(CGXFont));
        // The mask promised a font but the archive may hold a null object; the include bit is then
        // withdrawn so that the style does not claim a font it lacks.
        if (object != nullptr)
            style.SetFont(*static_cast<const CGXFont*>(object), CGXStyle::mergeCopy);
        else
            style.SetIncludeFont(FALSE);
    }
    if (style.GetIncludeValue()) {
        CString value;
        ar >> value;
        style.SetValue(value);
    }
    if (style.GetIncludeChoicesList()) {
        CString choices;
        ar >> choices;
        style.SetChoicesList(choices);
    }
    if (style.GetIncludeVerticalScrollbar()) {
        ar >> by;
        style.SetVerticalScrollbar(FlagOf(by));
    }
    if (style.GetIncludeMaxLength()) {
        ar >> w;
        style.SetMaxLength(w);
    }
    if (style.GetIncludeEnabled()) {
        ar >> by;
        style.SetEnabled(FlagOf(by));
    }
    if (style.GetIncludeTriState()) {
        ar >> by;
        style.SetTriState(FlagOf(by));
    }
    if (style.GetIncludeDraw3dFrame()) {
        ar >> by;
        style.SetDraw3dFrame(by);
    }
    if (style.GetIncludeAutoSize()) {
        ar >> by;
        style.SetAutoSize(FlagOf(by));
    }

    WORD hasBorders = 0;
    // Read without asking the mask, as the writer puts this word out for each style, with or
    // without borders.
    ar >> hasBorders;
    if (hasBorders != 0) {
        for (int side = 0; side < CGXStyle::kSideCount; ++side) {
            WORD set = 0;
            ar >> set;
            if (set != 0) {
                CString text;
                ar >> text;
                CGXPen pen;
                pen.SetDescription(text);
                style.SetBorders(side, pen);
            }
        }
    }

    if (style.GetIncludeBaseStyle()) {
        ar >> dw;
        WORD id = 0;
        if (dw != 0) {
            // An id without a map to resolve it is dropped, and the base style becomes 0.
            if (pStylesMap != nullptr)
                id = pStylesMap->GetBaseStyleIdByResource(dw);
        } else {
            CString name;
            // The name is taken from the archive even when there is no map to look it up in;
            // otherwise the next item would be read from the middle of this string.
            ar >> name;
            if (pStylesMap != nullptr && !name.IsEmpty())
                id = pStylesMap->GetBaseStyleIdByName(name);
        }
        style.SetBaseStyle(id);
    }

    if (schema >= 5) {
        // From schema 5 on there is always an object here, null for a style without user
        // attributes. The style takes over the map itself, unlike the font above, which is copied.
        CObject* object = ar.ReadObjectToOwn(RUNTIME_CLASS(CGXUserAttributeMap));
        style.AdoptUserAttributeMap(static_cast<CGXUserAttributeMap*>(object));
    } else {
        CGXAbstractSerializeV5CompatibleImp* v5 = GXGetAppData()->m_pSerializeV5CompatibleImp;
        // Without the reader for the older attribute form the length of this section is unknown,
        // so nothing after it could be found; the load has to fail.
        if (v5 == nullptr)
            AfxThrowArchiveException(CArchiveException::badSchema);
        v5->ReadUserAttributes(style, ar);
    }

    // Schema 1 ends with the user attributes. For such a style these fields are not read even if
    // the mask has their bits.
    if (schema >= 2) {
        if (style.GetIncludeFloatCell()) {
            ar >> by;
            style.SetFloatCell(FlagOf(by));
        }
        if (style.GetIncludeFloodCell()) {
            ar >> by;
            style.SetFloodCell(FlagOf(by));
        }
        if (style.GetIncludeMergeCell()) {
            ar >> by;
            style.SetMergeCell(by);
        }
    }
    if (schema >= 3 && style.GetIncludeItemDataPtr()) {
        ar >> dw;
        style.SetItemDataPtr(reinterpret_cast<void*>(static_cast<std::uintptr_t>(dw)));
    }
    // Schemas 4 and 5 tie the places to the format's include bit, while schema 6 gives each its
    // own. With format included and places not, schema 5 supplies two bytes here and schema 6 only
    // one, so sharing one branch would misplace the value type.
    if (schema == 4 || schema == 5) {
        if (style.GetIncludeFormat()) {
            ar >> by;
            style.SetFormat(by);
            ar >> by;
            style.SetPlaces(by);
        }
        if (style.GetIncludeValue()) {
            ar >> by;
            style.SetValueType(by);
        }
    } else if (schema == 6) {
        if (style.GetIncludeFormat()) {
            ar >> by;
            style.SetFormat(by);
        }
        if (style.GetIncludePlaces()) {
            ar >> by;
            style.SetPlaces(by);
        }
        if (style.GetIncludeValue()) {
            ar >> by;
            style.SetValueType(by);
        }
    }
}

// Fills the application data's slot once; later calls return early and keep the object that is
// there.
void GXInstallStyleSerializeImp()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_pStyleSerializeImp != nullptr)
        return;
    auto* imp = new CGXStyleSerializeImp;
    appData->m_pStyleSerializeImp = imp;
    appData->AddToDeleteList(imp);
}
