/*
 * Turns dialog templates into placed windows and controls. Templates are registered by id and
 * found again by that id; each one's font gives the base units that scale its dialog units to
 * pixels. The dialog manager first asks for a placement, creates the window from it, then has it
 * initialized: controls, font, WM_INITDIALOG, hook and finally showing. Registered templates and
 * created fonts are kept in static maps and shared by later dialogs.
 */
#include "platform/ui/window/DialogTemplate.h"

#include "platform/core/MulDiv.h"
#include "platform/ui/window/DialogManager.h"
#include "platform/ui/gdi/WinGdi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

// Holds pointers, not copies, so a registered template must outlive its use here. The
// function-local static exists as soon as it is first needed, even during static initialization.
std::map<UINT, const CDialogTemplate*>& Templates()
{
    static std::map<UINT, const CDialogTemplate*> templates;
    return templates;
}

// Fonts by face and point size: every dialog of a template shares one.
std::map<std::pair<std::string, int>, HFONT>& Fonts()
{
    static std::map<std::pair<std::string, int>, HFONT> fonts;
    return fonts;
}

constexpr int kLogPixels = 96;    // the logical resolution of the screen

// A position and a size in dialog units to a rectangle in pixels. Each of the four is
// converted on its own, as the window system places template items, so the width is
// cx converted, not the difference of two converted edges. MulDiv rounds: truncating instead
// lands controls a pixel short.
CRect PlaceInPixels(int x, int y, int cx, int cy, CSize base)
{
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height. With a base height of 13, y = 7 and cy = 7 both give 11 pixels; converting the
    // bottom edge 14 to 23 would make the height 12.
    const int left = MulDiv(x, base.cx, 4);
    const int top = MulDiv(y, base.cy, 8);
    return CRect(left, top, left + MulDiv(cx, base.cx, 4), top + MulDiv(cy, base.cy, 8));
}

AfxInitDialogHook g_initDialogHook = nullptr;

} // namespace

void AfxRegisterDialogTemplates(std::span<const CDialogTemplate> templates)
{
    for (const CDialogTemplate& t : templates)
        AfxRegisterDialogTemplate(&t);
}

// A later template with the same id replaces the earlier one.
void AfxRegisterDialogTemplate(const CDialogTemplate* pTemplate)
{
    if (pTemplate != nullptr)
        Templates()[pTemplate->nID] = pTemplate;
}

const CDialogTemplate* AfxFindDialogTemplate(LPCSTR lpszTemplateName)
{
    // Templates are known by id only; a name that is text names nothing.
    if (lpszTemplateName == nullptr || !IS_INTRESOURCE(lpszTemplateName))
        return nullptr;
    // The id travels in the pointer value itself, which is therefore never dereferenced.
    const auto id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpszTemplateName));
    const auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : it->second;
}

HFONT AfxGetDialogTemplateFont(const CDialogTemplate& dlgTemplate)
{
    const std::string face = dlgTemplate.lpszFaceName != nullptr ? dlgTemplate.lpszFaceName
                                                                  : "MS Sans Serif";
    const int points = dlgTemplate.wPointSize != 0 ? dlgTemplate.wPointSize : 8;
    // Indexing inserts a null entry for a new pair, so a creation that failed is tried again next
    // time. The cache keeps the handle for other dialogs, so callers must not delete it.
    HFONT& font = Fonts()[{face, points}];
    if (font == nullptr) {
        // The negative height asks for character height without internal leading: 8 points give 8
        // * 96 / 72, rounded to 11, so -11. Zeroing the structure also terminates the face name
        // copied below.
        LOGFONT lf{};
        // Points to pixels at the screen's logical resolution.
        lf.lfHeight = -MulDiv(points, kLogPixels, 72);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        font = CreateFontIndirect(&lf);
    }
    return font;
}

CSize AfxGetDialogBaseUnits(HFONT hFont)
{
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, hFont);
    // The average width of the 52 letters, rounded, is the horizontal base unit.
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{0, 0};
    GetTextExtentPoint32(dc, kLetters, 52, &extent);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Rounds the average in integers: an extent of 338 gives 13, then 14 / 2 = 7, for an average
    // of 6.5. The minimum of 1 below keeps a failed measurement from collapsing every control to
    // nothing.
    const int cx = (extent.cx / 26 + 1) / 2;
    return CSize(std::max(cx, 1), std::max(static_cast<int>(tm.tmHeight), 1));
}

// Converts the four edges separately, unlike PlaceInPixels, so a width here is the difference of
// two rounded edges.
CRect AfxDialogUnitsToPixels(const CRect& rectDlu, CSize baseUnits)
{
    return CRect(MulDiv(rectDlu.left, baseUnits.cx, 4),
                 MulDiv(rectDlu.top, baseUnits.cy, 8),
                 MulDiv(rectDlu.right, baseUnits.cx, 4),
                 MulDiv(rectDlu.bottom, baseUnits.cy, 8));
}

CSize AfxGetDialogTemplateSize(const CDialogTemplate& dlgTemplate)
{
    const CSize base = AfxGetDialogBaseUnits(AfxGetDialogTemplateFont(dlgTemplate));
    return PlaceInPixels(0, 0, dlgTemplate.cx, dlgTemplate.cy, base).Size();
}

// The parent may be any window, not only a dialog. Its font and units are stored before the first
// control exists. On failure the controls already made stay, and the caller has to destroy the
// parent.
BOOL AfxCreateDialogControls(HWND hWndParent, const CDialogTemplate& dlgTemplate)
{
    if (!IsWindow(hWndParent))
        return FALSE;
    UiDialogs::EnsureClasses();
    const HFONT font = AfxGetDialogTemplateFont(dlgTemplate);
    const CSize base = AfxGetDialogBaseUnits(font);
    UiDialogs::SetDialogFont(hWndParent, font, base);
    for (const CDialogItemTemplate& item : dlgTemplate.items) {
        const CRect r = PlaceInPixels(item.x, item.y, item.cx, item.cy, base);
        const HWND control = CreateWindowEx(
            item.exStyle, item.lpszClass, item.lpszText != nullptr ? item.lpszText : "",
            (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top, r.Width(), r.Height(),
            hWndParent, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.nID)),
            nullptr, nullptr);
        if (control == nullptr)
            return FALSE;
        // Each new control goes below the ones before it: the order of the siblings is the
        // order of the template, and with it the tab order.
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return TRUE;
}

CDialogPlacement AfxGetDialogPlacement(const CDialogTemplate& dlgTemplate, HWND hWndOwner)
{
    CDialogPlacement p{dlgTemplate.style, dlgTemplate.exStyle, CRect()};
    const CSize base = AfxGetDialogBaseUnits(AfxGetDialogTemplateFont(dlgTemplate));
    CRect client = PlaceInPixels(dlgTemplate.x, dlgTemplate.y, dlgTemplate.cx, dlgTemplate.cy,
                                 base);
    // A top-level dialog's position is relative to its owner's client area, or to the screen
    // without an owner; a child keeps its parent's coordinates.
    if (!(p.style & WS_CHILD)) {
        p.style |= WS_POPUP;
        POINT origin{0, 0};
        if (hWndOwner != nullptr && IsWindow(hWndOwner))
            ClientToScreen(hWndOwner, &origin);
        client.OffsetRect(origin.x, origin.y);
    }
    RECT window = client;
    // The template gives the client area, so the frame and caption are added around it.
    AdjustWindowRectEx(&window, p.style, FALSE, p.exStyle);
    p.rect = window;
    if ((p.style & DS_CENTER) && !(p.style & WS_CHILD)) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (hWndOwner != nullptr && IsWindow(hWndOwner))
            GetWindowRect(GetAncestor(hWndOwner, GA_ROOT), &area);
        const CRect a(area);
        // Centring replaces the template's position: in an area from 0 to 1000, a width of 400
        // puts the left edge at 300.
        p.rect.OffsetRect(a.left + (a.Width() - p.rect.Width()) / 2 - p.rect.left,
                          a.top + (a.Height() - p.rect.Height()) / 2 - p.rect.top);
    }
    return p;
}

// Only one hook is held at a time; the previous one is returned so that the caller can put it
// back.
AfxInitDialogHook AfxSetInitDialogHook(AfxInitDialogHook hook)
{
    const AfxInitDialogHook previous = g_initDialogHook;
    g_initDialogHook = hook;
    return previous;
}

BOOL AfxInitDialogWindow(HWND hDlg, const CDialogTemplate& dlgTemplate, LPARAM lParamInit,
                         BOOL bShow)
{
    if (!AfxCreateDialogControls(hDlg, dlgTemplate))
        return FALSE;
    SendMessage(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(AfxGetDialogTemplateFont(dlgTemplate)),
                FALSE);
    const HWND first = GetNextDlgTabItem(hDlg, nullptr, FALSE);
    // A zero answer means the dialog procedure has placed the focus itself. The control is checked
    // because the handler may have destroyed it.
    if (SendMessage(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), lParamInit) &&
        IsWindow(first))
        UiDialogs::FocusControl(hDlg, first);
    if (g_initDialogHook != nullptr && IsWindow(hDlg))
        g_initDialogHook(hDlg, dlgTemplate.nID);
    // The handler or the hook may have destroyed the dialog; FALSE tells the creator that no
    // window is left to use.
    if (!IsWindow(hDlg))
        return FALSE;
    if (bShow && (dlgTemplate.style & WS_VISIBLE))
        ShowWindow(hDlg, SW_SHOW);
    return TRUE;
}
