/*
 * Stands in for the currency edit's window so that its engine can run with fixed metrics and no
 * real window. The test sets the public state fields, the engine reads them through the query
 * overrides, and the remaining overrides store what it requested for the test to inspect.
 */
#pragma once

#include "grid/widgets/GXBCurrencyEditHost.h"

#include "platform/ui/gdi/Size.h"

#include <set>
#include <vector>

// A window for the currency edit's engine without a window: every character (a whole UTF-8
// sequence) is kCharWidth pixels wide, the keys held are a set the test fills, and what the
// engine asks of the window is recorded.
class CCurrencyEditHostFake : public IGXBCurrencyEditHost
{
public:
    static constexpr int kCharWidth = 7;
    static constexpr int kFontHeight = 16;

    BOOL HasWindow() override { return window; }
    BOOL HasFocus() override { return focus; }
    int GetTextWidth(const CString& text) override
    {
        int characters = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 sequence and are not counted. "€5" is the
        // four bytes E2 82 AC 35, of which two start a character, so its width is 2 * 7 = 14.
        for (const char c : text.str())
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        return characters * kCharWidth;
    }
    int GetFontHeight() override { return kFontHeight; }
    CRect GetClientRect() override { return client; }
    int GetAlignment() override { return alignment; }
    BOOL IsReadOnly() override { return readOnly; }
    BOOL IsKeyDown(int nVirtKey) override { return held.count(nVirtKey) != 0; }
    BOOL HasDropButton() override { return dropButton; }

    void InvalidateClient(BOOL bErase) override { invalidations.push_back(bErase); }
    void NotifyParent(UINT nCode) override { notifications.push_back(nCode); }
    void StoreWindowText(const CString& text) override { windowText = text; }
    void CreateSystemCaret(int nWidth, int nHeight) override
    {
        caretSize = CSize(nWidth, nHeight);
        caretExists = true;
    }
    void ShowSystemCaret() override { caretShown = true; }
    // Only the flags are reset; the last size and position stay readable.
    void DestroySystemCaret() override { caretExists = caretShown = false; }
    void SetSystemCaretPos(CPoint point) override { caretPos = point; }
    // The message is recorded but not delivered, so a test that needs its effect has to pass it on
    // itself.
    void PostToSelf(UINT message) override { posted.push_back(message); }
    void ShowCalculator() override { ++calculatorShown; }

    // By default the window exists, has the focus and can be edited.
    BOOL window = TRUE;
    BOOL focus = TRUE;
    CRect client{0, 0, 200, 20};
    int alignment = 0;
    BOOL readOnly = FALSE;
    BOOL dropButton = FALSE;
    std::set<int> held;

    // The lists grow in call order and are not emptied by the fake, so a test looking at one step
    // clears them first or compares sizes.
    std::vector<BOOL> invalidations;
    std::vector<UINT> notifications;
    CString windowText;
    CSize caretSize;
    bool caretExists = false;
    bool caretShown = false;
    CPoint caretPos;
    std::vector<UINT> posted;
    int calculatorShown = 0;
};
