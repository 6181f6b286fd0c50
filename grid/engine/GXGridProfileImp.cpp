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
#include <span>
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

// The names of the base styles kept under the styles map's section.
std::vector<CString> StyleNames(CWinApp& app, const CString& section)
{
    if (UsesRegistry(app)) {
        HKEY hKey = app.GetSectionKey(section);
        if (hKey == nullptr)
            return {};
        std::vector<CString> names = RegistryList(hKey, true);
        ::RegCloseKey(hKey);
        return names;
    }
    const CString prefix = section + ".";
    std::vector<CString> names;
    for (const CString& name : FileList(app, nullptr)) {
        if (name.GetLength() > prefix.GetLength() &&
            name.Left(prefix.GetLength()).CompareNoCase(prefix) == 0)
            names.push_back(name.Mid(prefix.GetLength()));
    }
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
    {"3dHeader", &CGXProperties::m_b3dButtons},
    {"VerticalLines", &CGXProperties::m_bDisplayVertLines},
    {"HorizontalLines", &CGXProperties::m_bDisplayHorzLines},
    {"MarkRowHeader", &CGXProperties::m_bMarkRowHeader},
    {"MarkColumnHeader", &CGXProperties::m_bMarkColHeader},
};
constexpr SwitchEntry kPrintSwitches[] = {
    {"Center Horizontal", &CGXProperties::m_bCenterHorizontal},
    {"Center Vertical", &CGXProperties::m_bCenterVertical},
    {"Print Column Headers", &CGXProperties::m_bPrintColHeaders},
    {"Print Horizontal Lines", &CGXProperties::m_bPrintHorzLines},
    {"Print Row Headers", &CGXProperties::m_bPrintRowHeaders},
    {"Print Vertical Lines", &CGXProperties::m_bPrintVertLines},
    {"Page Order", &CGXProperties::m_nPageOrder},
    {"Print Only Black&White", &CGXProperties::m_bBlackWhite},
    {"Print Frame", &CGXProperties::m_bPrintFrame},
};

void WriteInt(CWinApp& app, LPCTSTR pszSection, LPCTSTR pszEntry, int value)
{
    CString text;
    text.Format("%ld", static_cast<long>(value));
    static_cast<void>(app.WriteProfileString(pszSection, pszEntry, text));
}

// Reads "a,b,..." into the given fields from the left; fields without a number keep their value.
void ReadIntList(const CString& text, std::initializer_list<int*> fields)
{
    const char* p = text.GetString();
    for (int* field : fields) {
        while (*p == ' ' || *p == ',')
            ++p;
        // A number past the int range stops the list: it used to wrap ("4294967306" read as 10).
        CIntegerRead read;
        const LONG value = ReadLongText(p, &read);
        if (read.nChars == 0 || read.bStopped)
            return;
        *field = value;
        p += read.nChars;
    }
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
    const std::vector<CString> entries = SectionEntries(*app, section);
    if (entries.empty())
        return FALSE;
    auto has = [&](const char* name) { return Contains(entries, name); };
    for (INT_PTR i = 0; i < properties.m_ColorArray.GetSize(); ++i)
        if (has(properties.m_ColorNameArray[i]))
            properties.m_ColorArray[i] =
                ToNumber(app->GetProfileString(section, properties.m_ColorNameArray[i]));
    auto readSwitches = [&](std::span<const SwitchEntry> switches) {
        for (const SwitchEntry& entry : switches)
            if (has(entry.name))
                properties.*entry.member = static_cast<int>(
                    app->GetProfileInt(section, entry.name, properties.*entry.member));
    };
    readSwitches(kDisplaySwitches);
    readSwitches(kPrintSwitches);
    if (has("Margins"))
        ReadIntList(app->GetProfileString(section, "Margins"),
                    {&properties.m_nTopMargin, &properties.m_nLeftMargin,
                     &properties.m_nBottomMargin, &properties.m_nRightMargin});
    if (has("Distances"))
        ReadIntList(app->GetProfileString(section, "Distances"),
                    {&properties.m_nDistTop, &properties.m_nDistBottom});
    if (has("Start Page Numbering"))
        properties.m_nFirstPage = static_cast<int>(
            app->GetProfileInt(section, "Start Page Numbering", properties.m_nFirstPage));
    return TRUE;
}

void CGXGridProfileImp::WriteStylesMap(const CGXStylesMap& stylesMap)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    const CString& section = stylesMap.m_sSection;

    // Styles removed from the map must not come back from an earlier write.
    for (const CString& name : StyleNames(*app, section)) {
        if (UsesRegistry(*app)) {
            HKEY hKey = app->GetSectionKey(section);
            if (hKey != nullptr) {
                static_cast<void>(::RegDeleteKey(hKey, name));
                ::RegCloseKey(hKey);
            }
        } else {
            static_cast<void>(app->WriteProfileString(StyleSection(*app, section, name),
                                                      nullptr, nullptr));
        }
    }
    static_cast<void>(app->WriteProfileString(section, nullptr, nullptr));

    for (POSITION pos = stylesMap.GetFirstBaseStylePosition(); pos != nullptr;) {
        CString name;
        WORD id = 0;
        UINT resource = 0;
        const CGXStyle* style = nullptr;
        stylesMap.GetNextBaseStyle(pos, name, id, resource, style);
        if (style != nullptr)
            WriteStyle(*style, StyleSection(*app, section, name), &stylesMap);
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
    WriteNumber(a, s, nmControlId, style.GetIncludeControl(), style.GetControl());
    WriteText(a, s, nmInterior, style.GetIncludeInterior(), style.GetInterior().GetDescription());
    CString color;
    const COLORREF rgb = style.GetTextColorValue();
    color.Format("%d %d %d", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    WriteText(a, s, nmTextColor, style.GetIncludeTextColor(), color);
    WriteNumber(a, s, nmWrapText, style.GetIncludeWrapText(), style.GetWrapText());
    WriteNumber(a, s, nmAllowEnter, style.GetIncludeAllowEnter(), style.GetAllowEnter());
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
    WriteText(a, s, nmValue, style.GetIncludeValue(), style.GetValue());
    WriteNumber(a, s, nmMaxLength, style.GetIncludeMaxLength(), style.GetMaxLength());
    WriteNumber(a, s, nmVerticalScrollbar, style.GetIncludeVerticalScrollbar(),
                style.GetVerticalScrollbar());
    WriteText(a, s, nmChoicesList, style.GetIncludeChoicesList(),
              EscapeLines(style.GetChoicesList()));
    WriteNumber(a, s, nmEnabled, style.GetIncludeEnabled(), style.GetEnabled());
    WriteNumber(a, s, nmTriState, style.GetIncludeTriState(), style.GetTriState());
    WriteNumber(a, s, nmDraw3dFrame, style.GetIncludeDraw3dFrame(), style.GetDraw3dFrame());
    WriteNumber(a, s, nmAutoSize, style.GetIncludeAutoSize(), style.GetAutoSize());
    // The base style goes by name, the one thing that stays valid from run to run; a base
    // style the map cannot name is left out.
    UINT resource = 0;
    const LPCTSTR baseName = style.GetIncludeBaseStyle() && pStylesMap != nullptr
                                 ? pStylesMap->GetBaseStyleName(style.GetBaseStyle(), resource)
                                 : nullptr;
    WriteText(a, s, nmBaseStyle, baseName != nullptr, CString(baseName != nullptr ? baseName : ""));
    WriteNumber(a, s, nmFloatCell, style.GetIncludeFloatCell(), style.GetFloatCell());
    WriteNumber(a, s, nmFloodCell, style.GetIncludeFloodCell(), style.GetFloodCell());
    WriteNumber(a, s, nmMergeCell, style.GetIncludeMergeCell(), style.GetMergeCell());
    WriteNumber(a, s, nmFormat, style.GetIncludeFormat(), style.GetFormat());
    WriteNumber(a, s, nmPlaces, style.GetIncludePlaces(), style.GetPlaces());
    if (const CGXUserAttributeMap* map = style.GetUserAttributeMap())
        map->WriteProfile(s);
}

BOOL CGXGridProfileImp::ReadStylesMap(CGXStylesMap& stylesMap)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return FALSE;
    const CString section = stylesMap.m_sSection;
    const std::vector<CString> names = StyleNames(*app, section);
    if (names.empty())
        return FALSE;
    // Every name gets its id first, so a base style that names another one read later finds
    // it; styles the map holds already keep their id.
    for (const CString& name : names) {
        WORD id = 0;
        if (!stylesMap.m_mapNames.Lookup(name, id))
            stylesMap.AddBaseStyle(name, CGXStyle());
    }
    for (const CString& name : names) {
        std::unique_ptr<CGXStyle> style(stylesMap.CreateStyle());
        static_cast<void>(ReadStyle(*style, StyleSection(*app, section, name), &stylesMap));
        stylesMap.AddBaseStyle(name, *style);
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
    CWinApp* app = AfxGetApp();
    if (app == nullptr || pszSection == nullptr)
        return FALSE;
    // Presence is told by the entry list, so an empty value text still counts as set.
    const std::vector<CString> entries = SectionEntries(*app, pszSection);
    if (entries.empty())
        return FALSE;
    auto has = [&](int name) { return Contains(entries, Name(name)); };
    auto text = [&](int name) { return app->GetProfileString(pszSection, Name(name)); };
    auto number = [&](int name) { return ToNumber(text(name)); };

    if (has(nmHorizontalAlignment))
        style.SetHorizontalAlignment(number(nmHorizontalAlignment));
    if (has(nmVerticalAlignment))
        style.SetVerticalAlignment(number(nmVerticalAlignment));
    if (has(nmReadOnly))
        style.SetReadOnly(number(nmReadOnly) != 0);
    if (has(nmControlId))
        style.SetControl(static_cast<WORD>(number(nmControlId)));
    if (has(nmInterior)) {
        CGXBrush brush;
        brush.SetDescription(text(nmInterior));
        style.SetInterior(brush);
    }
    if (has(nmTextColor)) {
        LONG rgb[3] = {};
        if (ReadLongSequence(text(nmTextColor), rgb, 3) == 3)
            style.SetTextColor(RGB(rgb[0], rgb[1], rgb[2]));
    }
    if (has(nmWrapText))
        style.SetWrapText(number(nmWrapText) != 0);
    if (has(nmAllowEnter))
        style.SetAllowEnter(number(nmAllowEnter) != 0);
    if (has(nmFont)) {
        CGXFont font;
        if (ReadFont(font, pszSection, Name(nmFont)))
            style.SetFont(font, CGXStyle::mergeCopy);
    }
    if (has(nmBorders)) {
        for (int side = 0; side < CGXStyle::kSideCount; ++side) {
            if (!has(nmFirstSide + side))
                continue;
            CGXPen pen;
            pen.SetDescription(text(nmFirstSide + side));
            if (pen.GetInclude())
                style.SetBorders(side, pen);
        }
    }
    if (has(nmValue))
        style.SetValue(text(nmValue));
    if (has(nmMaxLength))
        style.SetMaxLength(static_cast<WORD>(number(nmMaxLength)));
    if (has(nmVerticalScrollbar))
        style.SetVerticalScrollbar(number(nmVerticalScrollbar) != 0);
    if (has(nmChoicesList))
        style.SetChoicesList(UnescapeLines(text(nmChoicesList)));
    if (has(nmEnabled))
        style.SetEnabled(number(nmEnabled) != 0);
    if (has(nmTriState))
        style.SetTriState(number(nmTriState) != 0);
    if (has(nmDraw3dFrame))
        style.SetDraw3dFrame(static_cast<WORD>(number(nmDraw3dFrame)));
    if (has(nmAutoSize))
        style.SetAutoSize(number(nmAutoSize) != 0);
    if (has(nmBaseStyle) && pStylesMap != nullptr) {
        // "#<id>" names a base style by its string resource, any other text by its name.
        const CString name = text(nmBaseStyle);
        if (!name.IsEmpty() && name[0] == '#')
            style.SetBaseStyle(pStylesMap->GetBaseStyleIdByResource(ToNumber(name.Mid(1))));
        else if (!name.IsEmpty())
            style.SetBaseStyle(pStylesMap->GetBaseStyleIdByName(name));
    }
    if (has(nmFloatCell))
        style.SetFloatCell(number(nmFloatCell) != 0);
    if (has(nmFloodCell))
        style.SetFloodCell(number(nmFloodCell) != 0);
    if (has(nmMergeCell))
        style.SetMergeCell(static_cast<WORD>(number(nmMergeCell)));
    if (has(nmFormat))
        style.SetFormat(number(nmFormat));
    if (has(nmPlaces))
        style.SetPlaces(number(nmPlaces));

    // User attributes: "UA<id>" entries.
    for (const CString& entry : entries) {
        if (entry.GetLength() < 3 || entry.Left(2).CompareNoCase("UA") != 0)
            continue;
        const CString digits = entry.Mid(2);
        CIntegerRead read;
        const DWORD id = ReadDWordText(digits, &read);
        if (read.nChars != digits.GetLength() || read.bStopped || id > 0xFFFF)
            continue;
        style.SetUserAttribute(static_cast<WORD>(id), app->GetProfileString(pszSection, entry));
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
