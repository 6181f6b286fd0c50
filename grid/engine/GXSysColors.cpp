#include "grid/engine/GXSysColors.h"

#include "grid/engine/GXDrawingAndFormatting.h"
#include "platform/ui/framework/Bitmap.h"

#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <memory>
#include <vector>
#include "platform/win32/SysColors.h"

CGXSysColors::CGXSysColors() : m_hcurArrow(LoadCursor(nullptr, IDC_ARROW))
{
    const int major = static_cast<int>(GetVersion() & 0xFF);
    m_bNewLook = major >= 4;
    m_nVersionWord1 = m_nVersionWord2 = major >= 4 ? 2 : 1;
}

CGXSysColors::~CGXSysColors()
{
    // Deliberate: this object dies at process exit, possibly after the registry of GDI objects
    // that deleting a bitmap consults; the library's termination has freed the arrows already,
    // and a program that skipped it keeps them, still reachable, to the end of the process.
    static auto* const kept = new std::vector<std::unique_ptr<CBitmap>>;
    kept->push_back(std::move(m_pbmDropDown));
    kept->push_back(std::move(m_pbmDropDownDisabled));
}

namespace {

// The resource in the current button colours; nothing when it is missing.
std::unique_ptr<CBitmap> LoadButtonBitmap(UINT nID)
{
    auto bitmap = std::make_unique<CBitmap>();
    if (!LoadResourceBitmap(*bitmap, MAKEINTRESOURCE(nID)))
        return nullptr;
    return bitmap;
}

} // namespace

void CGXSysColors::FreeBitmaps()
{
    m_pbmDropDown.reset();
    m_pbmDropDownDisabled.reset();
}

void CGXSysColors::UpdateSysColors()
{
    m_pbmDropDown = LoadButtonBitmap(kDropDownBitmap);
    m_pbmDropDownDisabled = LoadButtonBitmap(kDropDownDisabledBitmap);
    m_nCount = kCachedCount;
    m_arrColors.SetSize(kCachedCount);
    for (int i = 0; i < kCachedCount; ++i)
        m_arrColors[i] = GetSysColor(i);
    m_clrBtnFace = GetSysColor(COLOR_BTNFACE);
    m_clrBtnShadow = GetSysColor(COLOR_BTNSHADOW);
    m_clrBtnHilite = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_clrWindowFrame = GetSysColor(COLOR_WINDOWFRAME);
    m_clrWindowText = GetSysColor(COLOR_WINDOWTEXT);
    m_clrWindow = GetSysColor(COLOR_WINDOW);
    m_clrHighlight = GetSysColor(COLOR_HIGHLIGHT);
    m_clrHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_clr3dLight = GetSysColor(COLOR_3DLIGHT);
    m_clr3dDkShadow = GetSysColor(COLOR_3DDKSHADOW);
}

CGXSysColors* GXGetSysColors()
{
    static CGXSysColors colors;
    return &colors;
}
