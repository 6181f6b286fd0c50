#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/ui/gdi/Rect.h"
#include "platform/ui/gdi/WinDef.h"

class CBitmap;
class CDC;
class CGXSysColors;

// One key of the calculator: its look, label, the characters and the virtual key that press
// it, its width in button units, its place and state, and the command it runs. The calculator
// owns its buttons (CGXBCalculator::CGXBCalcBtnArray) and lays them out.
class CGXBCalcBtn : public CObject
{
public:
    // How a button is drawn. The image is the calculator's, shared with it, so that a reload
    // after a colour change reaches the button; nullptr or an empty bitmap draws none.
    struct CLook
    {
        HFONT hFont = nullptr;
        CBitmap* pImage = nullptr;
        COLORREF clrText = 0;
        DWORD dwReserved = 0;    // 0 for every button; not used in drawing
    };

    // State flags.
    static constexpr int kPressed = 0x01;
    static constexpr int kNewRow = 0x02;
    static constexpr int kHot = 0x04;

    CGXBCalcBtn() = default;
    ~CGXBCalcBtn() override = default;
    CGXBCalcBtn(const CGXBCalcBtn&) = delete;
    CGXBCalcBtn& operator=(const CGXBCalcBtn&) = delete;

    // The keys are kept in lower case, as typed characters are lowered before the search.
    void Set(const CLook& look, int nCommand, LPCSTR lpszLabel, LPCSTR lpszKeys, int nWidth,
             BOOL bNewRow);
    // The label is also the keys.
    void Set(const CLook& look, int nCommand, LPCSTR lpszLabel, int nWidth, BOOL bNewRow);
    // A single key character.
    void Set(const CLook& look, int nCommand, LPCSTR lpszLabel, char chKey, int nWidth,
             BOOL bNewRow);

    virtual void Draw(CDC* pDC);

    // Whether typing this single-byte character presses the button. Text is UTF-8 here: a
    // byte of a longer sequence never stands for a key, even when the keys hold that sequence.
    BOOL HasKey(char ch) const;

    int GetState() const { return m_nState; }
    void SetState(int nState) { m_nState = nState; }
    int GetVirtKey() const { return m_nVirtKey; }
    void SetVirtKey(int nVirtKey) { m_nVirtKey = nVirtKey; }
    const CRect& GetRect() const { return m_rect; }
    void SetRect(const RECT& rect) { m_rect = rect; }
    int GetCommand() const { return m_nCommand; }
    int GetWidth() const { return m_nWidth; }
    const CString& GetLabel() const { return m_strLabel; }

private:
    BOOL DrawThemedFace(CDC* pDC, CRect& rc) const;
    void DrawClassic(CDC* pDC, CRect rc, const CGXSysColors* colors) const;
    void DrawContent(CDC* pDC, const CRect& rc, const CGXSysColors* colors) const;

    CLook m_look;
    CString m_strLabel;
    CString m_strKeys;
    int m_nVirtKey = 0;
    int m_nWidth = 1;
    CRect m_rect;
    int m_nState = 0;
    int m_nCommand = 0;
};
