#pragma once

#include "grid/engine/GXControl.h"
#include "platform/ui/framework/RichEditCtrl.h"

class CGXStyle;

// The rich text cell (control id 52534): the value is an RTF document. The current cell is
// edited in a rich edit child of the grid window; every other cell is rendered from its RTF
// by a hidden rich edit. Font, colour and alignment given to such a cell become formatting
// inside the RTF, not style attributes. With the auto-size attribute the row grows with the
// text. One object is both parts: the factory hands out the control, GetWndPtr the window.
class CGXRichEditCtrl : public CRichEditCtrl, public CGXControl
{
    DECLARE_DYNAMIC(CGXRichEditCtrl)

public:
    explicit CGXRichEditCtrl(CGXGridCore* pGrid);
    ~CGXRichEditCtrl() override;

    static const GXControlClass ctrlClassCGXRichEditCtrl;
    const GXControlClass* GetControlClass() const override { return &ctrlClassCGXRichEditCtrl; }
    CRuntimeClass* GetWndRuntimeClass() override;
    CWnd* GetWndPtr() const override;

    // The editing window over the grid and the four hidden helpers inside it; FALSE unless
    // all five exist.
    virtual BOOL CreateRichEditWindow(DWORD dwStyle, UINT nID);

    // Style attributes to rich edit formats and back; FALSE when the style has none.
    static BOOL StyleToFormat(const CGXStyle& style, CHARFORMAT& cf, PARAFORMAT& pf);
    static void FormatToStyle(const CHARFORMAT& cf, const PARAFORMAT& pf, CGXStyle& style);

    void SetActive(BOOL bActive) override;
    BOOL IsActive() override { return m_bActive; }
    void SetModify(BOOL bModified) override;
    BOOL GetModify() override;
    void Init(ROWCOL nRow, ROWCOL nCol) override;
    BOOL Store() override;
    // The base rectangle less the text margin m on the left and m / 2 on the right.
    CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem = nullptr,
                      const CGXStyle* pStyle = nullptr) override;
    CSize AddBorders(CSize size, const CGXStyle& style) override;
    // The size the measuring window asks for at the cell's width (wrapped or not).
    CSize CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                   const CGXStyle* pStandardStyle, BOOL bVert) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    BOOL GetCurrentText(CString& strResult) override;
    void SetCurrentText(const CString& str) override;
    BOOL GetValue(CString& strResult) override;
    void SetValue(LPCTSTR pszRawValue) override;
    // The plain text of the value's RTF.
    BOOL GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszRawValue,
                        const CGXStyle& style) override;
    BOOL SetControlText(ROWCOL nRow, ROWCOL nCol, const CString& str, UINT nFlags = kGXInvalidate,
                        const CGXStyle* pOldStyle = nullptr) override;
    // Plain text becomes an RTF group that reads back as the same text.
    BOOL ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                   const CGXStyle* pOldStyle) override;
    // Font, text colour and alignment go into the RTF (the selection's while editing).
    BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode, int nType,
                    const CGXStyle* pOldStyle) override;
    void StoreValueToStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style) override;
    void Hide() override;
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL LButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL OnChar(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL OnCharString(const CString& sChar, UINT nRepCnt, UINT flags) override;
    BOOL Copy() override;
    BOOL Paste() override;
    BOOL Cut() override;
    BOOL IsInit() const override { return m_bInit; }
    BOOL CanPaste() override;
    BOOL FindText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                  BOOL bSetCell) override;
    BOOL ReplaceText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol) override;
    void ReplaceSel(LPCTSTR pszReplaceText) override;
    BOOL GetSelectedText(CString& strResult) override;
    // One override serves both parts: the grid hands the window's notifications on.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL ValidateString(const CString& /*sEdit*/) override { return TRUE; }

    // The registered "Rich Text Format" clipboard format.
    static UINT ClipboardFormat();

    BOOL m_bActive = FALSE;
    DWORD m_dwEventMask = 0x2C0003;
    DWORD m_dwEditOptions = 0x81C1;
    BOOL m_bRestoreRowHeight = TRUE;
    int m_nInitRowHeight = 0;
    BOOL m_bAutoGrowRow = FALSE;
    BOOL m_bMeasuring = FALSE;
    // Set while the row changes height and after a mouse press in the window, so that neither
    // resizes the row again.
    BOOL m_bResizeGuard = FALSE;
    CRect m_rectRequested;
    CRichEditCtrl m_wndText;
    CString m_strTextCache;
    COLORREF m_rgbTextBack = 0xFFFFFFFF;    // the background m_wndText last got
    CRichEditCtrl m_wndPlain;
    CString m_strPlainCache;
    CRichEditCtrl m_wndMeasure;
    CString m_strMeasureCache;
    CRichEditCtrl m_wndFormat;
    CString m_strFormatCache;
    // Where the measuring and formatting windows sit, off every screen.
    static constexpr int kHiddenAt = 30000;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The main window's reflected EN_REQUESTRESIZE: the row follows the text's height.
    void OnRequestResize(const RECT& rcNeeded);
    void OnEditKeyDown(UINT nChar, UINT nRepCnt, UINT flags);
    void OnEditChar(UINT nChar, UINT nRepCnt, UINT flags);
    void DrawActive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                    const CGXStyle& style, const CGXStyle* pStandardStyle);
    void DrawInactive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                      const CGXStyle& style, const CGXStyle* pStandardStyle);
    BOOL ActivateWithClick(CPoint point);
    // The window's plain text (paragraphs broken by CR LF).
    static CString PlainTextOf(CRichEditCtrl& wnd);
};

// Loads RTF (or plain text) into a rich edit window, and streams its contents out as RTF.
void GXStreamInRtf(CRichEditCtrl& wnd, const CString& rtf, BOOL bSelection = FALSE);
CString GXStreamOutRtf(CRichEditCtrl& wnd);
