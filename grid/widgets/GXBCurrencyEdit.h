#pragma once

#include "grid/widgets/GXBCurrencyEditEngine.h"
#include "grid/widgets/GXBCurrencyEditHost.h"
#include "grid/widgets/GXBCurrencyFormat.h"
#include "grid/widgets/GXBDropEdit.h"

#include "platform/core/String.h"
#include "platform/ui/gdi/Rect.h"

class CDC;
class CMenu;

// A single-line edit for a currency amount that draws its own text, selection and caret. It
// keeps the amount and its sign, always shows them formatted, and rebuilds, parses and
// formats the text on every key (the rules live in its editing engine). One level of undo,
// the text clipboard, a context menu, and a drop-down calculator from its drop button, F4,
// Alt+Down or F2. Its window class is a plain one: messages it passes on only keep the text.
class CGXBCurrencyEdit : public CGXBDropEdit
{
    DECLARE_DYNAMIC(CGXBCurrencyEdit)

public:
    using Format = CGXBCurrencyFormat;

    static constexpr const char* kClassName = "CGXBCurrencyEdit";
    // The calculator's report: wParam 0, lParam its displayed text.
    static constexpr UINT kCalculatorResult = 0x7E3;

    // Registers the window class when it is missing; a failed registration throws the
    // resource exception.
    static void RegisterWindowClass();

    // A format from the user's locale, or the given one (owned from then on).
    CGXBCurrencyEdit();
    explicit CGXBCurrencyEdit(Format* pFormat);
    ~CGXBCurrencyEdit() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    // Takes the place of the dialog's edit control with that id (its font, place in the tab
    // order, id, styles and rectangle). FALSE when the item is missing or not an edit.
    BOOL ReplaceDlgItem(CWnd* pParent, UINT nID);

    // The signed value.
    void GetValue(double* pdValue) const;
    double GetValue() const;
    // A new magnitude or sign is shown (the old state kept for undo); bRedraw repaints. The
    // same value again changes nothing.
    void SetValue(double dMagnitude, BOOL bNegative, BOOL bRedraw);
    void SetValue(double dValue, BOOL bRedraw = TRUE);
    void SetFormat(const Format& format);
    void GetFormat(Format& format) const;
    // Sets the text as given, without parsing it.
    void SetWindowTextDirect(LPCSTR pszText);

    // 0 left, 1 centred, 2 right.
    int GetAlignment() const;
    void SetAlignment(int nAlignment);
    BOOL IsReadOnly() const;
    void SetReadOnly(BOOL bReadOnly);
    void SetMargins(int nLeft, int nRight);
    int SetRedraw(BOOL bRedraw, int nIgnored = 0);
    BOOL IsNegative() const;
    BOOL IsOverwriteMode() const;
    BOOL IsMouseSelecting() const;
    BOOL CanUndo() const;
    // WM_COMMAND to the parent with the control id and an EN_ code.
    void NotifyParent(UINT nCode);

    // Caret, selection and text.
    int GetCaret() const;
    void GetSel(int& nStart, int& nEnd) const;
    BOOL SetSel(int nStart, int nEnd);
    BOOL ClearSel() { return SetSel(-1, 0); }
    BOOL SelectAll() { return SetSel(0, -1); }
    BOOL HasSelection() const;
    const CString& GetText() const;

    void OnButtonClicked() override;

    // Opens the drop-down calculator under the edit; FALSE when it cannot be opened. The
    // result comes back as kCalculatorResult, which derived classes take.
    virtual BOOL ShowCalculator();
    virtual BOOL FilterPasteText(CString& strText);
    // A new popup menu, destroyed by DestroyContextMenu.
    virtual CMenu* CreateContextMenu();
    virtual void DestroyContextMenu(CMenu* pMenu);
    virtual void DoBackspace();
    virtual void DoDelete();
    virtual void DoInsertText(LPCSTR pszText);
    virtual void EraseBackground(CDC* pDC);
    virtual void SaveUndoState(LPCSTR pszText = nullptr, int nCaret = -1);
    virtual void CreateAndShowCaret(int nPosition);
    virtual void HideCaretAndSelection();
    virtual void DrawDecimalLine(CDC* pDC, int x);
    virtual void ToggleSign();
    virtual void ToggleInsertMode();

    COLORREF GetBackgroundColor() const;
    COLORREF GetTextColor() const;

protected:
    // Kept for derived classes, which copy them into their format: typing after the last
    // fraction digit shifts the fraction left; padding goes before the grouping.
    int m_bRightToLeftEntry = 0;
    int m_bPadBeforeGrouping = 0;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnGetSel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetSel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetReadOnly(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMargins(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCanUndo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEmptyUndoBuffer(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUndoMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCopyMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCutMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPasteMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEditUndo();
    afx_msg void OnEditCopy();
    afx_msg void OnEditCut();
    afx_msg void OnEditPaste();
    afx_msg void OnEditClear();
    afx_msg void OnEditSelectAll();
    DECLARE_MESSAGE_MAP()

private:
    // The window side of the editing engine: measures in the edit's font and the edit's
    // effects.
    class CHost : public IGXBCurrencyEditHost
    {
    public:
        explicit CHost(CGXBCurrencyEdit& edit) : m_edit(edit) {}
        BOOL HasWindow() override;
        BOOL HasFocus() override;
        int GetTextWidth(const CString& text) override;
        int GetFontHeight() override;
        CRect GetClientRect() override;
        int GetAlignment() override;
        BOOL IsReadOnly() override;
        BOOL IsKeyDown(int nVirtKey) override;
        BOOL HasDropButton() override;
        void InvalidateClient(BOOL bErase) override;
        void NotifyParent(UINT nCode) override;
        void StoreWindowText(const CString& text) override;
        void CreateSystemCaret(int nWidth, int nHeight) override;
        void ShowSystemCaret() override;
        void DestroySystemCaret() override;
        void SetSystemCaretPos(CPoint point) override;
        void PostToSelf(UINT message) override;
        void ShowCalculator() override;

    private:
        CGXBCurrencyEdit& m_edit;
    };

    // The engine whose own calls of the editing operations reach the edit's virtuals, so a
    // derived edit sees every edit the keys make.
    class CEngine : public CGXBCurrencyEditEngine
    {
    public:
        CEngine(CGXBCurrencyEdit& edit, CGXBCurrencyFormat* pFormat);
        void DoInsertText(LPCSTR pszText) override;
        void DoBackspace() override;
        void DoDelete() override;
        void ToggleSign() override;
        void ToggleInsertMode() override;
        BOOL FilterPasteText(CString& strText) const override;
        void SaveUndoState(LPCSTR pszText = nullptr, int nCaret = -1) override;

    private:
        CGXBCurrencyEdit& m_edit;
    };

    // Text width and height measured with the edit's font.
    CSize MeasureText(const CString& text, int* pnHeight);
    void Draw(CDC* pDC);
    // Puts a text on the clipboard as CF_TEXT; an empty one is not copied.
    void CopyToClipboard(const CString& text);
    // The clipboard's text; FALSE when it has none.
    static BOOL ReadClipboardText(CString& strText);

    CHost m_host;
    CEngine m_engine;
    HFONT m_hFont = nullptr;
};
