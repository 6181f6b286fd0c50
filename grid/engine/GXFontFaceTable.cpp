/*
 * Gives face names small fixed numbers, so that a font can store a number instead of a string. On
 * first access the single instance reads the screen resolution, collects the installed fonts
 * through a builder callback and sorts them by name. A name request then goes through Add, which
 * searches the sorted enumerated list, then the sorted list of names added later, and assigns the
 * next free index to an entry that has none. The index list holds pointers to those entries, so
 * they must not move once Enumerate is done.
 */
#include "grid/engine/GXFontFaceTable.h"

#include "platform/core/TextCodec.h"
#include "platform/ui/gdi/FontEnum.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinPaint.h"

#include <algorithm>
#include <cstring>

namespace {

// The enumeration collects at most 256 blocks of 256 entries; later ones are dropped.
constexpr std::size_t kMaxEnumerated = 256u * 256u;

// A resolution to convert sizes with when the screen reports none.
constexpr int kFallbackDpi = 96;

// Byte order, so case matters: "Arial" and "arial" are two entries. The sort and both binary
// searches in Find need this same order, or existing names would be missed.
bool NameLess(const CString& a, const CString& b)
{
    return std::strcmp(a, b) < 0;
}

// Names in the table are UTF-8. A name cut inside its last character (a LOGFONT holds 31
// bytes) loses that character; other bytes that are not UTF-8 are read as Windows-1252.
CString ValidFaceName(const CString& name)
{
    if (IsValidUtf8(name))
        return name;
    const auto* bytes = reinterpret_cast<const BYTE*>(name.GetString());
    const auto length = static_cast<std::size_t>(name.GetLength());
    // Step back over at most three continuation bytes to the lead byte of the last character. For
    // "Caf" followed by a lone 0xC3, lead stays 4; the sequence needs 2 bytes but has 1, so the
    // name becomes "Caf".
    std::size_t lead = length;
    while (lead > 0 && length - lead < 3 && (bytes[lead - 1] & 0xC0) == 0x80)
        --lead;
    if (lead > 0 && IsUtf8LeadByte(bytes[lead - 1]) &&
        static_cast<std::size_t>(Utf8SequenceLength(bytes[lead - 1])) > length - lead + 1) {
        const CString cut = name.Left(static_cast<int>(lead - 1));
        if (IsValidUtf8(cut))
            return cut;
    }
    return FileTextDecode(bytes, length);
}

}    // namespace

// Collects what the font enumeration reports into the table under construction.
struct CGXFontFaceTableBuilder
{
    CGXFontFaceTable* table;
    CString previousFace;

    static int CALLBACK Callback(const LOGFONT* lpelfe, const TEXTMETRIC* /*lpntme*/,
                                 DWORD fontType, LPARAM lParam)
    {
        auto* self = reinterpret_cast<CGXFontFaceTableBuilder*>(lParam);
        const auto* elf = reinterpret_cast<const ENUMLOGFONTEX*>(lpelfe);
        const CString face(lpelfe->lfFaceName, static_cast<int>(strnlen(lpelfe->lfFaceName,
                                                                         LF_FACESIZE)));
        const CString script(reinterpret_cast<const char*>(elf->elfScript),
                             static_cast<int>(strnlen(reinterpret_cast<const char*>(
                                                          elf->elfScript),
                                                      LF_FACESIZE)));
        // The index bits start as kNoFace, meaning no index is assigned yet. A TrueType font has
        // type 4, which gives 0x03FF | 0x1000 | 0x2000 = 0x33FF.
        const WORD common = static_cast<WORD>(
            CGXFontFaceTable::kNoFace |
            ((fontType << CGXFontFaceTable::kFontTypeShift) & CGXFontFaceTable::kFontTypeMask) |
            CGXFontFaceTable::kEnumerated);
        // The plain entry is added once for a run of callbacks with the same face; further
        // character sets in that run add only their "face (script)" entry.
        if (face != self->previousFace)
            self->Add(face, 0, lpelfe, static_cast<WORD>(common | CGXFontFaceTable::kPlainFace));
        self->table->m_scriptNames[lpelfe->lfCharSet] = script;
        CString withScript;
        withScript.Format("%s (%s)", static_cast<LPCTSTR>(face), static_cast<LPCTSTR>(script));
        self->Add(withScript, face.GetLength(), lpelfe, common);
        self->previousFace = face;
        // A nonzero result keeps the enumeration going.
        return 1;
    }

    void Add(const CString& name, int plainLength, const LOGFONT* lf, WORD flags)
    {
        if (table->m_enumerated.size() >= kMaxEnumerated)
            return;
        CGXFontFaceTable::CFaceEntry entry;
        entry.m_strName = name;
        entry.m_nPlainLength = plainLength;
        entry.m_nPitchAndFamily = lf->lfPitchAndFamily;
        entry.m_nCharSet = lf->lfCharSet;
        entry.m_wFlags = flags;
        table->m_enumerated.push_back(entry);
    }
};

CGXFontFaceTable::CGXFontFaceTable()
{
    Enumerate();
    m_mapFontData.InitHashTable(kFontCacheSize, FALSE);
}

void CGXFontFaceTable::Enumerate()
{
    HDC hdc = ::GetDC(nullptr);
    if (hdc != nullptr) {
        m_nLogPixelsY = ::GetDeviceCaps(hdc, LOGPIXELSY);
        m_nLogPixelsX = ::GetDeviceCaps(hdc, LOGPIXELSX);
        ::ReleaseDC(nullptr, hdc);
    }
    // Without a screen resolution sizes could not be converted; 96 is the usual screen's.
    if (m_nLogPixelsY <= 0)
        m_nLogPixelsY = kFallbackDpi;
    if (m_nLogPixelsX <= 0)
        m_nLogPixelsX = kFallbackDpi;

    CGXFontFaceTableBuilder builder{this, CString()};
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesEx(nullptr, &lf, &CGXFontFaceTableBuilder::Callback,
                         reinterpret_cast<LPARAM>(&builder), 0);
    // Find searches this list by bisection and Add stores pointers to its elements, so the sort
    // must come before the first Add and nothing may be appended afterwards. Being stable, it
    // leaves equal names in the order they were reported.
    std::stable_sort(m_enumerated.begin(), m_enumerated.end(),
                     [](const CFaceEntry& a, const CFaceEntry& b) {
                         return NameLess(a.m_strName, b.m_strName);
                     });
    // "Arial" owns index 0, whatever is installed.
    Add("Arial", 0, 0);
}

CGXFontFaceTable* CGXFontFaceTable::GetInstance()
{
    // Deliberate: never destroyed, so fonts in static storage can still give back their
    // cache references at exit.
    static CGXFontFaceTable* table = new CGXFontFaceTable;
    return table;
}

CGXFontFaceTable::CFaceEntry* CGXFontFaceTable::Find(LPCTSTR pszName)
{
    const CString name(pszName);
    auto lessName = [](const CFaceEntry& e, const CString& n) { return NameLess(e.m_strName, n); };
    auto it = std::lower_bound(m_enumerated.begin(), m_enumerated.end(), name, lessName);
    if (it != m_enumerated.end() && it->m_strName == name)
        return &*it;
    auto itAdded = std::lower_bound(
        m_added.begin(), m_added.end(), name,
        [](const std::unique_ptr<CFaceEntry>& e, const CString& n) {
            return NameLess(e->m_strName, n);
        });
    if (itAdded != m_added.end() && (*itAdded)->m_strName == name)
        return itAdded->get();
    return nullptr;
}

WORD CGXFontFaceTable::Add(LPCTSTR pszName, BYTE nPitchAndFamily, BYTE nCharSet)
{
    if (pszName == nullptr || *pszName == '\0')
        return kNoFace;
    const CString name = ValidFaceName(pszName);
    CFaceEntry* entry = Find(name);
    if (entry == nullptr) {
        // Indexes run from 0 to 1022, since 1023 is kNoFace. When they are used up, an unknown
        // name is refused before an entry is made; a known entry without an index also yields
        // kNoFace, as its index bits stay unchanged.
        if (static_cast<int>(m_index.size()) >= kMaxFaces)
            return kNoFace;
        // An added entry is its own heap object, so inserting into the sorted vector moves only
        // the owning pointers and the addresses held in m_index stay good.
        auto added = std::make_unique<CFaceEntry>();
        added->m_strName = name;
        added->m_nPitchAndFamily = nPitchAndFamily;
        added->m_nCharSet = nCharSet;
        added->m_wFlags = kNoFace;
        entry = added.get();
        const auto at = std::upper_bound(
            m_added.begin(), m_added.end(), added->m_strName,
            [](const CString& n, const std::unique_ptr<CFaceEntry>& e) {
                return NameLess(n, e->m_strName);
            });
        m_added.insert(at, std::move(added));
    }
    if ((entry->m_wFlags & kIndexMask) == kNoFace && static_cast<int>(m_index.size()) < kMaxFaces) {
        // Replaces only the low ten bits: with five indexes in use, 0x33FF becomes 0x3005, which
        // keeps the font type and the enumeration flag.
        entry->m_wFlags = static_cast<WORD>((entry->m_wFlags & ~kIndexMask) | m_index.size());
        m_index.push_back(entry);
    }
    return static_cast<WORD>(entry->m_wFlags & kIndexMask);
}

WORD CGXFontFaceTable::AddFaceName(LPCTSTR pszName, BYTE nPitchAndFamily, BYTE nCharSet)
{
    return GetInstance()->Add(pszName, nPitchAndFamily, nCharSet);
}

const CGXFontFaceTable::CFaceEntry* CGXFontFaceTable::GetFaceEntry(WORD nIndex)
{
    const CGXFontFaceTable* table = GetInstance();
    // kNoFace also ends here, because the table never holds more than 1023 indexes.
    if (nIndex >= table->m_index.size())
        return nullptr;
    return table->m_index[nIndex];
}

BYTE CGXFontFaceTable::GetFaceCharSet(WORD nIndex)
{
    const CFaceEntry* entry = GetFaceEntry(nIndex);
    return entry != nullptr ? entry->m_nCharSet : 0;
}

WORD CGXFontFaceTable::GetFontType(WORD nIndex)
{
    const CFaceEntry* entry = GetFaceEntry(nIndex);
    return entry != nullptr ? static_cast<WORD>(entry->m_wFlags & kFontTypeMask) : 0;
}

LPCTSTR CGXFontFaceTable::GetScriptName(BYTE nCharSet)
{
    return GetInstance()->m_scriptNames[nCharSet];
}

// Not a pure lookup: an unknown name is added and takes up an index.
WORD GXGetFaceIndex(LPCTSTR pszName)
{
    return CGXFontFaceTable::AddFaceName(pszName, 0, 0);
}

LPCTSTR GXGetFaceName(WORD nIndex)
{
    const CGXFontFaceTable::CFaceEntry* entry = CGXFontFaceTable::GetFaceEntry(nIndex);
    return entry != nullptr ? static_cast<LPCTSTR>(entry->m_strName) : nullptr;
}
