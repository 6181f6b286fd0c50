#pragma once

#include "grid/engine/GXMapFontData.h"

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <memory>
#include <vector>

// The process-wide table of font faces: every face name a font uses gets a 10-bit index on
// first use, so a CGXFont keeps an index instead of a name. It lists the installed families
// (once per character set, with the script name) and keeps the shared LOGFONT cache of the
// fonts. Built on first use, once the application object exists; lives to process exit.
class CGXFontFaceTable
{
public:
    static constexpr WORD kNoFace = 1023;
    static constexpr int kMaxFaces = 1023;
    static constexpr UINT kFontCacheSize = 1001;

    // Bits of a face entry's flag word.
    static constexpr WORD kIndexMask = 0x03FF;
    static constexpr WORD kFontTypeShift = 10;    // bits 10-12: the enumeration's font type
    static constexpr WORD kFontTypeMask = 0x0007 << kFontTypeShift;
    static constexpr WORD kEnumerated = 0x2000;
    static constexpr WORD kPlainFace = 0x4000;    // the plain entry of an enumerated family

    struct CFaceEntry
    {
        CString m_strName;           // a face name, or "face (script)"
        int m_nPlainLength = 0;      // for "face (script)": the length of the face part
        BYTE m_nPitchAndFamily = 0;
        BYTE m_nCharSet = 0;
        WORD m_wFlags = kNoFace;
    };

    // The table, built on first use.
    static CGXFontFaceTable* GetInstance();

    // The index of the face (algorithm: enumerated faces, then added faces, else a new entry
    // with these values); kNoFace for an empty name or when every index is taken.
    static WORD AddFaceName(LPCTSTR pszName, BYTE nPitchAndFamily, BYTE nCharSet);
    // The entry of an assigned index, else NULL.
    static const CFaceEntry* GetFaceEntry(WORD nIndex);
    static BYTE GetFaceCharSet(WORD nIndex);
    // Bits 10-12 of the entry (the enumeration's font type, shifted), 0 when not assigned.
    static WORD GetFontType(WORD nIndex);
    // The script name the enumeration reported for the character set, empty when none.
    static LPCTSTR GetScriptName(BYTE nCharSet);

    int m_nLogPixelsY = 0;
    int m_nLogPixelsX = 0;
    CGXMapFontData m_mapFontData;

    int GetEnumeratedCount() const { return static_cast<int>(m_enumerated.size()); }
    int GetAssignedCount() const { return static_cast<int>(m_index.size()); }

private:
    CGXFontFaceTable();
    void Enumerate();
    WORD Add(LPCTSTR pszName, BYTE nPitchAndFamily, BYTE nCharSet);
    CFaceEntry* Find(LPCTSTR pszName);

    std::vector<std::unique_ptr<CFaceEntry>> m_added;    // sorted by name
    std::vector<CFaceEntry*> m_index;                    // by assigned index
    std::vector<CFaceEntry> m_enumerated;                // sorted by name
    CString m_scriptNames[256];

    friend struct CGXFontFaceTableBuilder;
};

// AddFaceName with pitch-and-family 0 and character set 0.
WORD GXGetFaceIndex(LPCTSTR pszName);
// The table's name of an assigned index, else NULL.
LPCTSTR GXGetFaceName(WORD nIndex);
