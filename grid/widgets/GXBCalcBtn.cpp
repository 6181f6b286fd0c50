/*
 * Keeps what one calculator key shows and answers to, and paints it. The Set overloads all end in
 * the first one, which lowers the keys that HasKey later searches. Draw paints a themed or a
 * classic face, and either way DrawContent puts the image and label into the rectangle the face
 * leaves. The button neither repaints itself nor runs its command: its owner changes the state
 * bits, then invalidates.
 */
#include "grid/widgets/GXBCalcBtn.h"

#include "grid/engine/GXSysColors.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"

#include <algorithm>
#include <cctype>

namespace {

CString LowerKeys(LPCSTR lpszKeys)
{
    CString keys(lpszKeys != nullptr ? lpszKeys : "");
    // Only ASCII letters have a lower case here: a UTF-8 sequence stays as it is.
    for (int i = 0; i < keys.GetLength(); ++i) {
        // The cast keeps bytes from 0x80 up positive, so the range test holds and tolower gets a
        // valid argument.
        const auto c = static_cast<unsigned char>(keys[i]);
        if (c < 0x80)
            keys.SetAt(i, static_cast<char>(std::tolower(c)));
    }
    return keys;
}

} // namespace

// Leaves the rectangle and the virtual key alone. Of the state only kNewRow changes: a pressed and
// hot key (0x05) that starts a row becomes 0x07.
void CGXBCalcBtn::Set(const CLook& look, int nCommand, LPCSTR lpszLabel, LPCSTR lpszKeys,
                      int nWidth, BOOL bNewRow)
{
    m_look = look;
    m_nCommand = nCommand;
    m_strLabel = lpszLabel != nullptr ? lpszLabel : "";
    m_strKeys = LowerKeys(lpszKeys);
    m_nWidth = nWidth;
    m_nState = bNewRow ? (m_nState | kNewRow) : (m_nState & ~kNewRow);
}

// Suits labels of one character. Each character of a longer one would become a key: "CE" would
// answer to both c and e.
void CGXBCalcBtn::Set(const CLook& look, int nCommand, LPCSTR lpszLabel, int nWidth,
                      BOOL bNewRow)
{
    Set(look, nCommand, lpszLabel, lpszLabel, nWidth, bNewRow);
}

void CGXBCalcBtn::Set(const CLook& look, int nCommand, LPCSTR lpszLabel, char chKey, int nWidth,
                      BOOL bNewRow)
{
    const char keys[2] = {chKey, '\0'};
    Set(look, nCommand, lpszLabel, keys, nWidth, bNewRow);
}

// Expects ch already in lower case: "C" is stored as "c", so 'C' finds nothing.
BOOL CGXBCalcBtn::HasKey(char ch) const
{
    if (static_cast<unsigned char>(ch) >= 0x80 || ch == '\0')
        return FALSE;
    return m_strKeys.Find(ch) >= 0 ? TRUE : FALSE;
}

void CGXBCalcBtn::Draw(CDC* pDC)
{
    const CGXSysColors* colors = GXGetSysColors();
    CRect rc = m_rect;
    // Themes draw through the window's theme data; the calculator's own paint goes through a
    // memory DC, which belongs to no window, so there it keeps the classic face.
    if (DrawThemedFace(pDC, rc))
        DrawContent(pDC, rc, colors);
    else
        DrawClassic(pDC, rc, colors);
}

// Shrinks rc to the content area only when it returns TRUE; on FALSE nothing is drawn and
// DrawClassic starts from the full rectangle.
BOOL CGXBCalcBtn::DrawThemedFace(CDC* pDC, CRect& rc) const
{
    if (!VsIsAppThemed() || !VsIsThemeActive() || pDC->GetWindow() == nullptr)
        return FALSE;
    const HTHEME theme = VsOpenThemeData(pDC->GetWindow()->m_hWnd, u"BUTTON");
    if (theme == nullptr)
        return FALSE;
    // Pressed wins over hot, as a key under the mouse can be both.
    const int state = (m_nState & kPressed) != 0 ? PBS_PRESSED
                      : (m_nState & kHot) != 0   ? PBS_HOT
                                                 : PBS_NORMAL;
    VsDrawThemeBackground(theme, pDC->GetSafeHdc(), BP_PUSHBUTTON, state, &rc, nullptr);
    VsCloseThemeData(theme);
    rc.DeflateRect(4, 4);
    return TRUE;
}

// Both faces inset the content by 4 pixels a side, so a 40 by 30 key leaves 32 by 22.
void CGXBCalcBtn::DrawClassic(CDC* pDC, CRect rc, const CGXSysColors* colors) const
{
    pDC->Draw3dRect(&rc, colors->m_clrBtnShadow, colors->m_clrBtnHilite);
    rc.DeflateRect(1, 1);
    pDC->Draw3dRect(&rc, colors->m_clrWindowFrame, colors->m_clrWindowFrame);
    rc.DeflateRect(1, 1);
    if (m_nState & kPressed) {
        pDC->Draw3dRect(&rc, colors->m_clrBtnShadow, colors->m_clrBtnShadow);
        rc.DeflateRect(1, 1);
        pDC->FillSolidRect(&rc, colors->m_clrBtnFace);
        rc.DeflateRect(1, 1);
        // Shifting the content down and right makes the key look pushed in.
        rc.OffsetRect(2, 2);
    } else {
        pDC->Draw3dRect(&rc, colors->m_clrBtnHilite, colors->m_clrBtnShadow);
        rc.DeflateRect(1, 1);
        pDC->Draw3dRect(&rc, colors->m_clr3dLight, colors->m_clrBtnShadow);
        rc.DeflateRect(1, 1);
        pDC->FillSolidRect(&rc, colors->m_clrBtnFace);
    }
    DrawContent(pDC, rc, colors);
}

void CGXBCalcBtn::DrawContent(CDC* pDC, const CRect& rc, const CGXSysColors* colors) const
{
    CRect rcLabel = rc;
    CBitmap* image = m_look.pImage;
    BITMAP bm{};
    if (image != nullptr && image->GetSafeHandle() != nullptr &&
        image->GetBitmap(&bm) != 0 && bm.bmWidth > 0 && bm.bmHeight > 0) {
        // An image wider than the key starts at its left edge instead of outside it: 40 pixels in
        // 32 would give -4. The excess is cut off below.
        const int x = std::max(static_cast<int>(rc.left),
                               m_strLabel.IsEmpty()
                                   ? static_cast<int>(rc.left + (rc.Width() - bm.bmWidth) / 2)
                                   : static_cast<int>(rc.left + 5));
        const int y = std::max(static_cast<int>(rc.top),
                               static_cast<int>(rc.top + (rc.Height() - bm.bmHeight) / 2));
        const int cx = std::min(static_cast<int>(bm.bmWidth), static_cast<int>(rc.right) - x);
        const int cy = std::min(static_cast<int>(bm.bmHeight), static_cast<int>(rc.bottom) - y);
        CDC memDC;
        if (cx > 0 && cy > 0 && memDC.CreateCompatibleDC(pDC)) {
            CBitmap* old = memDC.SelectObject(image);
            pDC->BitBlt(x, y, cx, cy, &memDC, 0, 0, SRCCOPY);
            // A bitmap can be selected into one DC at a time, so the shared image has to be let
            // go.
            memDC.SelectObject(old);
        }
        // The label is centred in what the image leaves free.
        rcLabel.left = std::min(x + static_cast<int>(bm.bmWidth), static_cast<int>(rc.right));
    }

    if (m_strLabel.IsEmpty())
        return;
    CFont* oldFont = nullptr;
    if (m_look.hFont != nullptr)
        oldFont = pDC->SelectObject(CFont::FromHandle(m_look.hFont));
    // The calculator draws its other keys with the same DC, so each setting is put back
    // afterwards.
    const COLORREF oldText = pDC->SetTextColor(m_look.clrText);
    const COLORREF oldBack = pDC->SetBkColor(colors->m_clrBtnFace);
    const int oldMode = pDC->SetBkMode(OPAQUE);
    pDC->DrawText(m_strLabel, &rcLabel, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SetBkMode(oldMode);
    pDC->SetBkColor(oldBack);
    pDC->SetTextColor(oldText);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}
