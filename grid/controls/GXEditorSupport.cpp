/*
 * Free functions that serve the editor windows laid over grid cells; they make a font, paint a
 * background, empty the clipboard and format an index, and keep no state between calls.
 */
#include "grid/controls/GXEditorSupport.h"

#include "grid/engine/GXFont.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/Clipboard.h"

#include <cstdio>
#include <memory>

CFont* GXCreateEditorFont(CGXGridCore* pGrid, const CGXStyle& style,
                          const CGXStyle* pStandardStyle)
{
    const CGXFont font = style.GetIncludeFont() || pStandardStyle == nullptr
                             ? style.GetFont()
                             : pStandardStyle->GetFont();
    LOGFONT lf{};
    font.GetZoomedLogFont(&lf, pGrid->GetZoom());
    // The editor's text stays level even where the cell draws its own rotated.
    lf.lfOrientation = 0;
    lf.lfEscapement = 0;
    auto made = std::make_unique<CFont>();
    // On failure the unique_ptr deletes the CFont; on success release() hands it to the caller.
    return made->CreateFontIndirect(&lf) ? made.release() : nullptr;
}

BOOL GXEraseEditorBackground(CGXGridCore* pGrid, CWnd* pEditor, CDC* pDC, const CGXStyle* pStyle)
{
    if (pDC == nullptr)
        return TRUE;
    CRect client;
    pEditor->GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
    if (pStyle != nullptr)
        pGrid->DrawBrushRect(pDC, client, pStyle->GetInterior());
    return TRUE;
}

void EmptyTheClipboard(HWND hOwner)
{
    if (!OpenClipboard(hOwner))
        return;
    EmptyClipboard();
    CloseClipboard();
}

CString GXDecimalText(LONG value)
{
    // Room enough: the longest result, -2147483648, takes 11 characters and the terminating zero.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    return buffer;
}
