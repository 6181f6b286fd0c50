#include "grid/engine/GXGridProfileImp.h"

#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXUserAttributeMap.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/win32/PrivateProfile.h"
#include "platform/win32/Registry.h"

#include <memory>
#include <vector>

namespace {

// Indexes into CGXStyle::kAttributeNames.
enum
{
    nmHorizontalAlignment, nmVerticalAlignment, nmReadOnly, nmControlId, nmInterior,
    nmTextColor, nmWrapText, nmAllowEnter, nmFont, nmBorders, nmFirstSide, nmValue = 14,
    nmMaxLength, nmVerticalScrollbar, nmChoicesList, nmEnabled, nmTriState, nmDraw3dFrame,
    nmAutoSize, nmBaseStyle, nmFloatCell, nmFloodCell, nmMergeCell, nmFormat, nmPlaces,
};

const char* Name(int index)
{
    return CGXStyle::kAttributeNames[index];
}

bool UsesRegistry(const CWinApp& app)
{
    return app.m_pszRegistryKey != nullptr;
}

// The names of a zero-separated list ended by an empty name, as the profile file gives them.
std::vector<CString> SplitList(const std::vector<char>& buffer)
{
    std::vector<CString> names;
    for (const char* p = buffer.data(); *p != '\0'; p += CString(p).GetLength() + 1)
        names.emplace_back(p);
    return names;
}

// A list from the profile file (the sections when pszSection is NULL, else the entries of the
// section), read with a buffer that grows until the list fits.
std::vector<CString> FileList(const CWinApp& app, LPCTSTR pszSection)
{
    for (DWORD size = 4096; size <= (1u << 24); size *= 4) {
        std::vector<char> buffer(size, '\0');
        const DWORD n = ::GetPrivateProfileString(pszSection, nullptr, "", buffer.data(), size,
                                                  app.m_pszProfileName);
        if (n < size - 2)
            return SplitList(buffer);
    }
    return {};
}

// The subkeys (enumerateKeys) or value names of a registry key.
std::vector<CString> RegistryList(HKEY hKey, bool enumerateKeys)
{
    std::vector<CString> names;
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD length = sizeof name;
        const LSTATUS result =
            enumerateKeys ? ::RegEnumKey(hKey, index, name, sizeof name)
                          : ::RegEnumValue(hKey, index, name, &length, nullptr, nullptr,
                                           nullptr, nullptr);
        if (result != ERROR_SUCCESS)
            break;
        names.emplace_back(name);
    }
    return names;
}

// The entries of a section.
std::vector<CString> SectionEntries(CWinApp& app, LPCTSTR pszSection)
{
    if (!UsesRegistry(app))
        return FileList(app, pszSection);
    HKEY hKey = app.GetSectionKey(pszSection);
    if (hKey == nullptr)
        return {};
    std::vector<CString> names = RegistryList(hKey, false);
    ::RegCloseKey(hKey);
    return names;
}

CString StyleSection(const CWinApp& app, const CString& section, const CString& name)
{
    return section + (UsesRegistry(app) ? "\\" : ".") + name;
}

bool Contains(const std::vector<CString>& names, const char* name)
{
    for (const CString& n : names) {
        if (n.CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

// Profile values are one line: line breaks are kept as "\n" and backslashes doubled.
CString EscapeLines(const CString& text)
{
    CString result;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '\\')
            result += "\\\\";
        else if (c == '\n')
            result += "\\n";
        else
            result += c;
    }
    return result;
}

CString UnescapeLines(const CString& text)
{
    CString result;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.GetLength() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            result += text[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

DWORD ToNumber(const CString& text)
{
    return ReadDWordText(text);    // past 4,294,967,295 it stops there instead of wrapping
}

// Writes the number, or removes the entry when the attribute is not included.
void WriteNumber(CWinApp& app, LPCTSTR pszSection, int name, BOOL included, DWORD value)
{
    CString text;
    text.Format("%lu", static_cast<unsigned long>(value));
    // Profile writes give no result here, as the design has it; a failed entry is left out.
    static_cast<void>(app.WriteProfileString(pszSection, Name(name), included ? text.GetString()
                                                                             : nullptr));
}

void WriteText(CWinApp& app, LPCTSTR pszSection, int name, BOOL included, const CString& text)
{
    static_cast<void>(app.WriteProfileString(pszSection, Name(name), included ? text.GetString()
                                                                             : nullptr));
}

// The properties' switches under their profile names, in the order they are written.
struct SwitchEntry
{
    const char* name;
    BOOL CGXProperties::*member;
};
constexpr SwitchEntry kDisplaySwitches[] = {
    {"MarkColumnHeader", &CGXProperties::m_bMarkColHeader},
    {"MarkRowHeader", &CGXProperties::m_bMarkRowHeader},
    {"3dHeader", &CGXProperties::m_b3dButtons},
    {"HorizontalLines", &CGXProperties::m_bDisplayHorzLines},
    {"VerticalLines", &CGXProperties::m_bDisplayVertLines},
};
constexpr SwitchEntry kPrintSwitches[] = {
    {"Page Order", &CGXProperties::m_nPageOrder},
    {"Print Vertical Lines", &CGXProperties::m_bPrintVertLines},
    {"Print Horizontal Lines", &CGXProperties::m_bPrintHorzLines},
    {"Print Only Black&White", &CGXProperties::m_bBlackWhite},
    {"Print Row Headers", &CGXProperties::m_bPrintRowHeaders},
    {"Print Column Headers", &CGXProperties::m_bPrintColHeaders},
    {"Center Vertical", &CGXProperties::m_bCenterVertical},
    {"Center Horizontal", &CGXProperties::m_bCenterHorizontal},
    {"Print Frame", &CGXProperties::m_bPrintFrame},
};

void WriteInt(CWinApp& app, LPCTSTR pszSection, LPCTSTR pszEntry, int value)
{
    CString text;
    text.Format("%ld", static_cast<long>(value));
    static_cast<void>(app.WriteProfileString(pszSection, pszEntry, text));
}

// Reads "a, b, ..." into the given fields from the left; parsing stops at the first missing
// comma, so fields without a value keep theirs.
void ReadIntList(const CString& text, std::initializer_list<int*> fields)
{
    const char* p = text.GetString();
    for (int* field : fields) {
        // A number past the int range stops the list, not wrapped ("4294967306" is not 10).
        CIntegerRead read;
        const LONG value = ReadLongText(p, &read);
        if (read.nChars == 0 || read.bStopped)
            return;
        *field = value;
        p += read.nChars;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p != ',')
            return;
        ++p;
    }
}

// An integer setting; a missing or empty entry keeps the current value.
void ReadInt(CWinApp& app, LPCTSTR pszSection, LPCTSTR pszEntry, int& value)
{
    const CString text = app.GetProfileString(pszSection, pszEntry);
    if (!text.IsEmpty())
        value = ReadLongText(text);
}

// The entry name of a base style: a style named by a string resource goes by "#<id>", since the
// resource's text may differ from run to run while the id stays.
CString BaseStyleEntry(const CString& name, UINT resource)
{
    if (resource == 0)
        return name;
    CString entry;
    entry.Format("#%u", resource);
    return entry;
}

// The string-resource id of a "#<id>" entry name, 0 for any other name.
UINT ResourceOfEntry(const CString& name)
{
    if (name.GetLength() < 2 || name[0] != '#')
        return 0;
    const CString digits = name.Mid(1);
    CIntegerRead read;
    const DWORD id = ReadDWordText(digits, &read);
    return read.nChars == digits.GetLength() && !read.bStopped ? id : 0;
}

}    // namespace

void CGXGridProfileImp::WriteProperties(const CGXProperties& properties)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    const CString& section = properties.m_sSection;
    for (INT_PTR i = 0; i < properties.m_ColorArray.GetSize(); ++i) {
        CString text;
        text.Format("%lu", static_cast<unsigned long>(properties.m_ColorArray[i]));
        static_cast<void>(app->WriteProfileString(section, properties.m_ColorNameArray[i], text));
    }
    for (const SwitchEntry& entry : kDisplaySwitches)
        WriteInt(*app, section, entry.name, properties.*entry.member);
    for (POSITION pos = properties.m_UserPropertyInfoMap.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CGXUserPropertyInfo* info = nullptr;
        properties.m_UserPropertyInfoMap.GetNextAssoc(pos, id, info);
        if (info->m_pStyle == nullptr || !info->m_pStyle->GetIncludeValue())
            continue;
        CString entry;
        entry.Format("UP%u", static_cast<unsigned>(id));
        static_cast<void>(app->WriteProfileString(section, entry, info->m_pStyle->GetValue()));
    }
    for (const SwitchEntry& entry : kPrintSwitches)
        WriteInt(*app, section, entry.name, properties.*entry.member);
    CString margins;
    margins.Format("%ld,%ld,%ld,%ld", static_cast<long>(properties.m_nTopMargin),
                   static_cast<long>(properties.m_nLeftMargin),
                   static_cast<long>(properties.m_nBottomMargin),
                   static_cast<long>(properties.m_nRightMargin));
    static_cast<void>(app->WriteProfileString(section, "Margins", margins));
    WriteInt(*app, section, "Start Page Numbering", properties.m_nFirstPage);
    CString distances;
    distances.Format("%ld,%ld", static_cast<long>(properties.m_nDistTop),
                     static_cast<long>(properties.m_nDistBottom));
    static_cast<void>(app->WriteProfileString(section, "Distances", distances));
}

BOOL CGXGridProfileImp::ReadProperties(CGXProperties& properties)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return FALSE;
    const CString& section = properties.m_sSection;
    if (SectionEntries(*app, section).empty())
        return FALSE;
    for (INT_PTR i = 0; i < properties.m_ColorArray.GetSize(); ++i) {
        const CString text = app->GetProfileString(section, properties.m_ColorNameArray[i]);
        if (!text.IsEmpty())
            properties.m_ColorArray[i] = ToNumber(text);
    }
    for (const SwitchEntry& entry : kDisplaySwitches)
        ReadInt(*app, section, entry.name, properties.*entry.member);
    // Every registered user property takes its entry's text, an empty one when it has none.
    for (POSITION pos = properties.m_UserPropertyInfoMap.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CGXUserPropertyInfo* info = nullptr;
        properties.m_UserPropertyInfoMap.GetNextAssoc(pos, id, info);
        if (info->m_pStyle == nullptr)
            continue;
        CString entry;
        entry.Format("UP%u", static_cast<unsigned>(id));
        info->m_pStyle->SetValue(app->GetProfileString(section, entry));
    }
    for (const SwitchEntry& entry : kPrintSwitches)
        ReadInt(*app, section, entry.name, properties.*entry.member);
    ReadIntList(app->GetProfileString(section, "Margins"),
                {&properties.m_nTopMargin, &properties.m_nLeftMargin,
                 &properties.m_nBottomMargin, &properties.m_nRightMargin});
    ReadInt(*app, section, "Start Page Numbering", properties.m_nFirstPage);
    ReadIntList(app->GetProfileString(section, "Distances"),
                {&properties.m_nDistTop, &properties.m_nDistBottom});
    return TRUE;
}

void CGXGridProfileImp::WriteStylesMap(const CGXStylesMap& stylesMap)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    const CString& section = stylesMap.m_sSection;

    // Styles removed from the map must not come back from an earlier write. In a file the
    // section list is what counts; the sections it named go too, so no entry of an old style
    // (a user attribute, say) lingers under a name written again.
    if (UsesRegistry(*app)) {
        HKEY hKey = app->GetSectionKey(section);
        if (hKey != nullptr) {
            for (const CString& name : RegistryList(hKey, true))
                static_cast<void>(::RegDeleteKey(hKey, name));
            ::RegCloseKey(hKey);
        }
    } else {
        for (const CString& name : FileList(*app, section))
            static_cast<void>(
                app->WriteProfileString(StyleSection(*app, section, name), nullptr, nullptr));
        static_cast<void>(app->WriteProfileString(section, nullptr, nullptr));
    }

    for (POSITION pos = stylesMap.GetFirstBaseStylePosition(); pos != nullptr;) {
        CString name;
        WORD id = 0;
        UINT resource = 0;
        const CGXStyle* style = nullptr;
        stylesMap.GetNextBaseStyle(pos, name, id, resource, style);
        if (style == nullptr)
            continue;
        const CString entry = BaseStyleEntry(name, resource);
        if (!UsesRegistry(*app))
            static_cast<void>(app->WriteProfileString(section, entry, "1"));
        WriteStyle(*style, StyleSection(*app, section, entry), &stylesMap);
    }
}

void CGXGridProfileImp::WriteFont(const CGXFont& font, LPCTSTR pszSection, LPCTSTR pszEntry)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || pszSection == nullptr || pszEntry == nullptr)
        return;
    static_cast<void>(app->WriteProfileString(pszSection, pszEntry, font.GetDescription()));
}

void CGXGridProfileImp::WriteStyle(const CGXStyle& style, LPCTSTR pszSection,
                                   const CGXStylesMap* pStylesMap)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || pszSection == nullptr)
        return;
    CWinApp& a = *app;
    const LPCTSTR s = pszSection;

    WriteNumber(a, s, nmHorizontalAlignment, style.GetIncludeHorizontalAlignment(),
                style.GetHorizontalAlignment());
    WriteNumber(a, s, nmVerticalAlignment, style.GetIncludeVerticalAlignment(),
                style.GetVerticalAlignment());
    WriteNumber(a, s, nmReadOnly, style.GetIncludeReadOnly(), style.GetReadOnly());
    WriteNumber(a, s, nmFloatCell, style.GetIncludeFloatCell(), style.GetFloatCell());
    WriteNumber(a, s, nmFloodCell, style.GetIncludeFloodCell(), style.GetFloodCell());
    WriteNumber(a, s, nmMergeCell, style.GetIncludeMergeCell(), style.GetMergeCell());
    WriteNumber(a, s, nmDraw3dFrame, style.GetIncludeDraw3dFrame(), style.GetDraw3dFrame());
    WriteNumber(a, s, nmControlId, style.GetIncludeControl(), style.GetControl());
    WriteNumber(a, s, nmMaxLength, style.GetIncludeMaxLength(), style.GetMaxLength());
    WriteNumber(a, s, nmVerticalScrollbar, style.GetIncludeVerticalScrollbar(),
                style.GetVerticalScrollbar());
    // A base style named by a string resource goes by "#<id>", any other by its name; one the
    // map cannot name is left out.
    UINT resource = 0;
    const LPCTSTR baseName = style.GetIncludeBaseStyle() && pStylesMap != nullptr
                                 ? pStylesMap->GetBaseStyleName(style.GetBaseStyle(), resource)
                                 : nullptr;
    WriteText(a, s, nmBaseStyle, baseName != nullptr,
              baseName != nullptr ? BaseStyleEntry(baseName, resource) : CString());
    CString color;
    const COLORREF rgb = style.GetTextColorValue();
    color.Format("%d %d %d", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    WriteText(a, s, nmTextColor, style.GetIncludeTextColor(), color);
    WriteNumber(a, s, nmWrapText, style.GetIncludeWrapText(), style.GetWrapText());
    WriteNumber(a, s, nmAutoSize, style.GetIncludeAutoSize(), style.GetAutoSize());
    WriteNumber(a, s, nmAllowEnter, style.GetIncludeAllowEnter(), style.GetAllowEnter());
    WriteNumber(a, s, nmEnabled, style.GetIncludeEnabled(), style.GetEnabled());
    WriteNumber(a, s, nmTriState, style.GetIncludeTriState(), style.GetTriState());
    WriteText(a, s, nmValue, style.GetIncludeValue(), style.GetValue());
    WriteText(a, s, nmInterior, style.GetIncludeInterior(), style.GetInterior().GetDescription());
    WriteNumber(a, s, nmFormat, style.GetIncludeFormat(), style.GetFormat());
    WriteNumber(a, s, nmPlaces, style.GetIncludePlaces(), style.GetPlaces());
    WriteText(a, s, nmChoicesList, style.GetIncludeChoicesList(),
              EscapeLines(style.GetChoicesList()));
    if (style.GetIncludeFont() && style.GetFontPtr() != nullptr)
        WriteFont(*style.GetFontPtr(), s, Name(nmFont));
    else
        WriteText(a, s, nmFont, FALSE, CString());
    WriteText(a, s, nmBorders, style.GetIncludeBorders(), CString("1"));
    for (int side = 0; side < CGXStyle::kSideCount; ++side) {
        const BOOL set = style.GetIncludeBorders() && style.HasBorder(side);
        WriteText(a, s, nmFirstSide + side, set,
                  set ? style.GetBorders(side).GetDescription() : CString());
    }
    if (const CGXUserAttributeMap* map = style.GetUserAttributeMap())
        map->WriteProfile(s);
}

BOOL CGXGridProfileImp::ReadStylesMap(CGXStylesMap& stylesMap)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return FALSE;
    const CString section = stylesMap.m_sSection;
    // The registry keeps a subkey per style; a file lists them in the styles section, so a
    // left-over section of a removed style is not taken.
    std::vector<CString> names;
    if (UsesRegistry(*app)) {
        HKEY hKey = app->GetSectionKey(section);
        if (hKey == nullptr)
            return FALSE;
        names = RegistryList(hKey, true);
        ::RegCloseKey(hKey);
    } else {
        names = FileList(*app, section);
    }
    if (names.empty())
        return FALSE;

    // Registers the style under "#<id>" as its string resource's, else under its name.
    auto registerStyle = [&](const CString& name, const CGXStyle& style) {
        if (const UINT resource = ResourceOfEntry(name))
            stylesMap.AddBaseStyleFromResource(resource, style);
        else
            stylesMap.AddBaseStyle(name, style);
    };
    // Every name gets its id first, so a base style that names another one read later finds
    // it; styles the map holds already keep their id.
    for (const CString& name : names) {
        WORD id = 0;
        const UINT resource = ResourceOfEntry(name);
        const bool known = resource != 0 ? stylesMap.m_mapResources.Lookup(resource, id)
                                         : stylesMap.m_mapNames.Lookup(name, id);
        if (!known)
            registerStyle(name, CGXStyle());
    }
    for (const CString& name : names) {
        std::unique_ptr<CGXStyle> style(stylesMap.CreateStyle());
        static_cast<void>(ReadStyle(*style, StyleSection(*app, section, name), &stylesMap));
        registerStyle(name, *style);
    }

    stylesMap.m_wStyleStandard =
        stylesMap.GetBaseStyleIdByResource(CGXStylesMap::kStandardStyleResource);
    stylesMap.m_wStyleColHeader =
        stylesMap.GetBaseStyleIdByResource(CGXStylesMap::kColHeaderStyleResource);
    stylesMap.m_wStyleRowHeader =
        stylesMap.GetBaseStyleIdByResource(CGXStylesMap::kRowHeaderStyleResource);

    // The standard style must hold every attribute: what the profile left out comes from the
    // library's defaults.
    CGXStyle* standard = nullptr;
    if (stylesMap.FindBaseStyle(stylesMap.m_wStyleStandard, standard) && standard != nullptr) {
        std::unique_ptr<CGXStyle> defaults(stylesMap.CreateStyle());
        defaults->SetStandardDefaults();
        standard->MergeStyle(*defaults, CGXStyle::mergeFill);
    }
    return TRUE;
}

BOOL CGXGridProfileImp::ReadFont(CGXFont& font, LPCTSTR pszSection, LPCTSTR pszEntry)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || pszSection == nullptr || pszEntry == nullptr)
        return FALSE;
    const CString text = app->GetProfileString(pszSection, pszEntry);
    if (text.IsEmpty())
        return FALSE;
    font.SetDescription(text);
    return TRUE;
}

BOOL CGXGridProfileImp::ReadStyle(CGXStyle& style, LPCTSTR pszSection,
                                  const CGXStylesMap* pStylesMap)
{
    if (pszSection == nullptr)
        return FALSE;
    style.Free();
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return FALSE;
    // Presence is told by the entry list, so an empty value text still counts as set.
    const std::vector<CString> entries = SectionEntries(*app, pszSection);
    if (entries.empty())
        return FALSE;
    auto has = [&](int name) { return Contains(entries, Name(name)); };
    auto text = [&](int name) {
        return has(name) ? app->GetProfileString(pszSection, Name(name)) : CString();
    };
    // A missing or empty entry leaves its attribute unset.
    auto number = [&](int name, DWORD& value) {
        const CString t = text(name);
        if (t.IsEmpty())
            return false;
        value = ToNumber(t);
        return true;
    };
    DWORD n = 0;

    if (number(nmHorizontalAlignment, n))
        style.SetHorizontalAlignment(n);
    if (number(nmVerticalAlignment, n))
        style.SetVerticalAlignment(n);
    if (number(nmReadOnly, n))
        style.SetReadOnly(n != 0);
    if (number(nmFloatCell, n))
        style.SetFloatCell(n != 0);
    if (number(nmFloodCell, n))
        style.SetFloodCell(n != 0);
    if (number(nmMergeCell, n))
        style.SetMergeCell(static_cast<WORD>(n));
    if (number(nmDraw3dFrame, n))
        style.SetDraw3dFrame(static_cast<WORD>(n));
    if (number(nmControlId, n))
        style.SetControl(static_cast<WORD>(n));
    if (number(nmMaxLength, n))
        style.SetMaxLength(static_cast<WORD>(n));
    if (number(nmVerticalScrollbar, n))
        style.SetVerticalScrollbar(n != 0);
    if (pStylesMap != nullptr) {
        // "#<id>" names a base style by its string resource, any other text by its name; an
        // unknown one gives id 0.
        const CString name = text(nmBaseStyle);
        if (const UINT resource = ResourceOfEntry(name))
            style.SetBaseStyle(pStylesMap->GetBaseStyleIdByResource(resource));
        else if (!name.IsEmpty())
            style.SetBaseStyle(pStylesMap->GetBaseStyleIdByName(name));
    }
    if (const CString t = text(nmTextColor); !t.IsEmpty()) {
        LONG rgb[3] = {};
        if (ReadLongSequence(t, rgb, 3) == 3)
            style.SetTextColor(RGB(rgb[0], rgb[1], rgb[2]));
    }
    if (number(nmWrapText, n))
        style.SetWrapText(n != 0);
    if (number(nmAutoSize, n))
        style.SetAutoSize(n != 0);
    if (number(nmAllowEnter, n))
        style.SetAllowEnter(n != 0);
    if (number(nmEnabled, n))
        style.SetEnabled(n != 0);
    if (number(nmTriState, n))
        style.SetTriState(n != 0);
    // An included empty value is written as an empty entry and reads back as one.
    if (has(nmValue))
        style.SetValue(text(nmValue));
    if (const CString t = text(nmInterior); !t.IsEmpty()) {
        CGXBrush brush;
        brush.SetDescription(t);
        style.SetInterior(brush);
    }
    if (number(nmFormat, n))
        style.SetFormat(n);
    if (number(nmPlaces, n))
        style.SetPlaces(n);
    if (const CString t = text(nmChoicesList); !t.IsEmpty())
        style.SetChoicesList(UnescapeLines(t));
    if (has(nmFont)) {
        CGXFont font;
        if (ReadFont(font, pszSection, Name(nmFont)))
            style.SetFont(font, CGXStyle::mergeCopy);
    }
    if (text(nmBorders) == "1") {
        for (int side = 0; side < CGXStyle::kSideCount; ++side) {
            const CString t = text(nmFirstSide + side);
            if (t.IsEmpty())
                continue;
            CGXPen pen;
            pen.SetDescription(t);
            if (pen.GetInclude())
                style.SetBorders(side, pen);
        }
    }

    // User attributes, with a styles map: every "UA<id>" entry present, registered or not, so
    // nothing written is dropped.
    if (pStylesMap == nullptr)
        return TRUE;
    for (const CString& entry : entries) {
        if (entry.GetLength() < 3 || entry.Left(2).CompareNoCase("UA") != 0)
            continue;
        const CString digits = entry.Mid(2);
        CIntegerRead read;
        const DWORD id = ReadDWordText(digits, &read);
        if (read.nChars != digits.GetLength() || read.bStopped || id > 0xFFFF)
            continue;
        const CString value = app->GetProfileString(pszSection, entry);
        if (!value.IsEmpty())
            style.SetUserAttribute(static_cast<WORD>(id), value);
    }
    return TRUE;
}

void GXInstallGridProfileImp()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_pGridProfileImp != nullptr)
        return;
    auto* imp = new CGXGridProfileImp;
    appData->m_pGridProfileImp = imp;
    appData->AddToDeleteList(imp);
}
