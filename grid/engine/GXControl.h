#pragma once

#include "grid/engine/GXGridDefs.h"
#include "grid/engine/GXRange.h"
#include "platform/core/PtrList.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Rect.h"

class CDC;
class CFont;
class CGXControl;
struct GX_FR_STATE;
class CGXGridCore;
class CGXStyle;
class CGXStylesMap;
struct CRuntimeClass;
class CWnd;
struct MSG;

// The light class chain of the cell controls: a windowed control's run-time class describes
// its window part, so the control part carries a record of its own.
struct GXControlClass
{
    const char* m_lpszClassName;
    const GXControlClass* m_pBaseClass;
};

// The tool tip a cell control shows for a cell (attached by the control factory).
class CGXCellTipBase
{
public:
    virtual ~CGXCellTipBase() = default;
    virtual BOOL NeedShowCellTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) = 0;
    virtual DWORD GetCellTipId(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) = 0;
    virtual void InitializeCellTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                   CWnd* pTipWnd) = 0;
};

// A windowless object inside a cell (a button, a spin arrow): owned by its control, which
// places it in OnInitChildren, draws it from Draw and routes the mouse and the captured child's
// keys to it. A click goes back through CGXControl::OnClickedButton.
class CGXChild
{
public:
    explicit CGXChild(CGXControl* pComposite) : m_pComposite(pComposite) {}
    virtual ~CGXChild() = default;
    CGXChild(const CGXChild&) = delete;
    CGXChild& operator=(const CGXChild&) = delete;

    // The child's place in grid-window coordinates.
    virtual void SetRect(const CRect& rect) { m_rect = rect; }
    virtual CRect GetRect() const { return m_rect; }
    virtual BOOL HitTest(CPoint point) { return m_rect.PtInRect(point); }
    // TRUE when this child is its control's captured child.
    virtual BOOL HasCapture();
    virtual void SetText(LPCTSTR pszText) { m_sText = pszText; }
    virtual const CString& GetText() const { return m_sText; }
    // Draws the child in its rectangle; bActive when its cell is the current cell of the
    // focused grid. The base draws through OnDraw; the style is the cell's.
    virtual void Draw(CDC* pDC, BOOL bActive, const CGXStyle& style);
    // Deliberate: draws nothing here rather than being pure, so a child that only handles
    // events needs no drawing of its own.
    virtual void OnDraw(CDC* /*pDC*/, BOOL /*bActive*/) {}
    // Invalidates the child's rectangle in the grid window, to be erased and drawn again.
    virtual void Refresh();

    // The mouse as the control routes it: a child takes the events its hit test claims; the
    // base child handles none.
    virtual BOOL MouseMove(UINT /*nFlags*/, CPoint /*point*/) { return FALSE; }
    virtual BOOL LButtonDown(UINT /*nFlags*/, CPoint /*point*/) { return FALSE; }
    virtual BOOL LButtonUp(UINT /*nFlags*/, CPoint /*point*/) { return FALSE; }
    virtual BOOL LButtonDblClk(UINT /*nFlags*/, CPoint /*point*/) { return FALSE; }
    virtual BOOL MButtonDown(UINT /*nFlags*/, CPoint /*point*/) { return FALSE; }
    virtual BOOL MButtonUp(UINT /*nFlags*/, CPoint /*point*/) { return FALSE; }
    virtual BOOL MButtonDblClk(UINT /*nFlags*/, CPoint /*point*/) { return FALSE; }
    virtual BOOL RButtonDown(UINT /*nFlags*/, CPoint /*point*/) { return FALSE; }
    virtual BOOL RButtonUp(UINT /*nFlags*/, CPoint /*point*/) { return FALSE; }
    virtual BOOL RButtonDblClk(UINT /*nFlags*/, CPoint /*point*/) { return FALSE; }
    virtual BOOL MouseMoveOver(ROWCOL /*nRow*/, ROWCOL /*nCol*/, UINT /*nFlags*/,
                               CPoint /*point*/)
    {
        return FALSE;
    }

    // The captured child sees the current cell's keys before its control (TRUE: taken). The
    // dispatcher hands each message to its handler; the bytes of one UTF-8 character typed as
    // several WM_CHAR messages reach OnCharString once, whole.
    virtual BOOL KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0);
    virtual BOOL OnKeyDown(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnKeyUp(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnCharString(const CString& /*sChar*/, UINT /*nRepCnt*/, UINT /*flags*/)
    {
        return FALSE;
    }
    virtual BOOL OnDeadChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnSysKeyDown(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnSysKeyUp(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnSysChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnSysDeadChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/)
    {
        return FALSE;
    }

    virtual void OnGridWinIniChange(LPCTSTR /*lpszSection*/) {}
    virtual void OnGridSysColorChange() {}
    virtual void OnGridCancelMode() {}

    CGXControl* m_pComposite;
    CRect m_rect;
    CString m_sText;
    // The bytes of a UTF-8 character still waiting for the rest (GetMultiByteChar).
    BOOL m_bLeadByte = FALSE;
    BYTE m_nLeadByte[4] = {};
};

// The base of every cell control: draws, sizes, edits, validates and stores the cells of one
// control id. The grid keeps one control per id (made by the control factory), binds it to the
// current cell, and passes the row and column to the operations that serve other cells.
class CGXControl
{
public:
    explicit CGXControl(CGXGridCore* pGrid);
    virtual ~CGXControl();
    CGXControl(const CGXControl&) = delete;
    CGXControl& operator=(const CGXControl&) = delete;

    static const GXControlClass classCGXControl;
    virtual const GXControlClass* GetControlClass() const { return &classCGXControl; }
    BOOL IsKindOfControl(const GXControlClass* pClass) const;
    // TRUE when the control has a window part of that run-time class (or one derived from it).
    BOOL IsWndKindOf(const CRuntimeClass* pClass) const;

    virtual CRuntimeClass* GetWndRuntimeClass() { return nullptr; }
    virtual CWnd* GetWndPtr() const { return nullptr; }
    virtual void SetActive(BOOL /*bActive*/) {}
    virtual BOOL IsActive() { return FALSE; }
    virtual void SetModify(BOOL /*bModified*/) {}
    virtual BOOL GetModify() { return FALSE; }
    virtual void Init(ROWCOL nRow, ROWCOL nCol);
    virtual void Reset();
    virtual BOOL Store() { return FALSE; }
    virtual BOOL Validate();
    virtual BOOL OnStartEditing();
    virtual BOOL OnModifyCell();
    virtual BOOL OnCancelEditing();
    virtual void OnEndEditing();
    virtual BOOL OnValidate();
    virtual BOOL OnLeftCell(ROWCOL nNewRow, ROWCOL nNewCol);
    virtual BOOL OnDeleteCell();
    virtual BOOL GetCurrentText(CString& strResult);
    virtual void SetCurrentText(const CString& str);
    virtual BOOL GetValue(CString& strResult);
    virtual void SetValue(LPCTSTR pszRawValue);
    virtual BOOL GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszRawValue,
                                const CGXStyle& style);
    virtual BOOL SetControlText(ROWCOL nRow, ROWCOL nCol, const CString& str,
                                UINT nFlags = kGXInvalidate, const CGXStyle* pOldStyle = nullptr);
    virtual BOOL ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                           const CGXStyle* pOldStyle);
    virtual BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                            int nType, const CGXStyle* pOldStyle);
    virtual void StoreValueToStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style);
    // Choice lists separate items by CR, LF or CR LF; empty items between separators count,
    // a final separator adds none.
    virtual BOOL GetChoiceListItem(CString& strItem, LPCTSTR pszChoiceList, int nIndex);
    virtual int FindStringInChoiceList(CString& sMatch, LPCTSTR pszValue, LPCTSTR pszChoiceList,
                                       BOOL bExact);
    virtual void Hide() {}
    virtual void Refresh();
    // Asked before a scroll hides the active window of a cell that leaves the area; TRUE
    // keeps the window where it is.
    virtual BOOL KeepWindowOnScroll() { return FALSE; }
    // A scroll message (WM_VSCROLL, WM_HSCROLL) reaches the current cell's control before
    // the grid moves.
    virtual void OnGridScroll(const MSG& msg);
    // The current cell's frame in the style the properties' frame-style property names: solid
    // one or two pixels, none, or inverted one or two pixels. Nothing when the selection follows
    // the current cell, and only while the frame mode shows the frame.
    virtual void DrawCellFrame(CDC* pDC, const CRect& rect);
    virtual BOOL IsInit() const { return m_bInit; }
    // Clipboard: an active control copies and pastes its text; an inactive one bound to the
    // current cell hands the cell to the grid's copy and cut.
    virtual BOOL Copy();
    virtual BOOL Paste();
    virtual BOOL Cut();
    virtual BOOL CanCut();
    virtual BOOL CanPaste();
    // The cell's text rectangle: rectItem (the cell without spans by default) inside the
    // style's borders and the grid lines the cell owns; with lines at the left and top it also
    // leaves out the line drawn after the last frozen column or row.
    virtual CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem = nullptr,
                              const CGXStyle* pStyle = nullptr);
    // Lays the children out in the base text rectangle and lets each draw itself; the base
    // draws no text and no background.
    virtual void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                      const CGXStyle* pStandardStyle);
    // Fills the cell with its interior when bErase asks, or when the paint leaves the cell's
    // background to it; then the 3-D frame.
    virtual void DrawBackground(CDC* pDC, const CRect& rect, const CGXStyle& style,
                                BOOL bErase = FALSE);
    // The style's 3-D frame (1 raised, 2 inset) one pixel round the inside of the borders.
    virtual void Draw3dFrame(CDC* pDC, const CRect& rect, const CGXStyle& style);
    // The size a cell's contents need; the base needs none.
    virtual CSize CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                           const CGXStyle* pStandardStyle, BOOL bVert);
    // A content size grown by the style's borders and frame (the grid's rule).
    virtual CSize AddBorders(CSize size, const CGXStyle& style);
    // bFloatOrFlood TRUE: may the cell's text float over empty neighbours; FALSE: may the
    // cell be floated over. The floating-cells feature asks; the base answers FALSE to both.
    virtual BOOL CanFloatCell(ROWCOL /*nRow*/, ROWCOL /*nCol*/, const CGXStyle& /*style*/,
                              BOOL /*bFloatOrFlood*/)
    {
        return FALSE;
    }
    // The base merges any cell that shows a value.
    virtual BOOL CanMergeCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, int nDirection);
    // The text a sort compares: the style's value.
    virtual void GetSortKey(ROWCOL nRow, ROWCOL nCol, int nType, const CGXStyle& style,
                            CString& sKey);
    // Search and replace in the cell's text through the grid's find-and-replace feature;
    // FALSE without it.
    virtual BOOL FindText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                          BOOL bSetCell);
    virtual BOOL ReplaceText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol);
    virtual void ReplaceSel(LPCTSTR pszReplaceText);
    virtual BOOL GetSelectedText(CString& strResult);
    virtual BOOL IsReadOnly();
    virtual BOOL NeedShowCellTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
    virtual DWORD GetCellTipId(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
    virtual void InitializeCellTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                   CWnd* pTipWnd);
    virtual void AddChild(CGXChild* pChild);
    virtual void RemoveChild(CGXChild* pChild);
    virtual CGXChild* GetChild(int nIndex) const;
    virtual int GetCount() const;
    virtual CGXChild* GetCapturedChild() { return m_pChildCaptured; }
    virtual void SetCapturedChild(CGXChild* pChild) { m_pChildCaptured = pChild; }
    // Lays the children out. rect is always the base control's text rectangle
    // (CGXControl::GetCellRect): an override that narrows the text for its buttons must not
    // push the buttons over the text.
    virtual void OnInitChildren(ROWCOL /*nRow*/, ROWCOL /*nCol*/, const CRect& /*rect*/) {}

    // Mouse on the bound cell (nHitState as the grid's button hits give it): the child the
    // press hits is captured and gets the moves and the release; a release inside the cell
    // and every double click also reach the grid's click hooks.
    virtual BOOL MouseMove(UINT nFlags, CPoint point, UINT nHitState);
    virtual BOOL MouseMoveOver(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint point);
    virtual BOOL LButtonDown(UINT nFlags, CPoint point, UINT nHitState);
    virtual BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState);
    virtual BOOL LButtonDblClk(UINT nFlags, CPoint point);
    virtual BOOL MButtonDown(UINT nFlags, CPoint point, UINT nHitState);
    virtual BOOL MButtonUp(UINT nFlags, CPoint point, UINT nHitState);
    virtual BOOL MButtonDblClk(UINT nFlags, CPoint point);
    virtual BOOL RButtonDown(UINT nFlags, CPoint point, UINT nHitState);
    virtual BOOL RButtonUp(UINT nFlags, CPoint point, UINT nHitState);
    virtual BOOL RButtonDblClk(UINT nFlags, CPoint point);
    virtual BOOL OnMouseActivate(CWnd* /*pDesktopWnd*/, UINT /*nHitTest*/, UINT /*message*/)
    {
        return FALSE;
    }
    // TRUE: a press anywhere in a covered range goes to the range's top-left cell.
    virtual BOOL RedirectCoveredCellClick() { return FALSE; }

    // Keys for the current cell, before the grid's own key table (TRUE: handled).
    virtual BOOL PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }
    virtual BOOL KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0);
    virtual BOOL OnKeyDown(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnKeyUp(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnCharString(const CString& /*sChar*/, UINT /*nRepCnt*/, UINT /*flags*/)
    {
        return FALSE;
    }
    virtual BOOL OnDeadChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnSysKeyDown(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnSysKeyUp(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnSysChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/) { return FALSE; }
    virtual BOOL OnSysDeadChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*flags*/)
    {
        return FALSE;
    }

    // Window messages the grid routes to the current cell's control first.
    virtual void OnClickedButton(CGXChild* pChild);
    virtual BOOL OnCommand(WPARAM /*wParam*/, LPARAM /*lParam*/) { return FALSE; }
    // TRUE when the control set the colours itself.
    virtual BOOL OnGridCtlColor(CDC* /*pDC*/, CWnd* /*pWnd*/, UINT /*nCtlColor*/)
    {
        return FALSE;
    }
    // Passed on to every child.
    virtual void OnGridWinIniChange(LPCTSTR lpszSection);
    virtual void OnGridSysColorChange();
    virtual void OnGridCancelMode();
    virtual BOOL ValidateString(const CString& /*sEdit*/) { return TRUE; }
    virtual BOOL ValidateReplaceSel(const CString& /*sEdit*/) { return TRUE; }
    virtual void OnInvalidText(LPCTSTR /*pszInvalid*/) {}
    // Whether a header cell is drawn marked: the grid's header-marking feature decides, FALSE
    // without it.
    virtual BOOL GetMarkHeaderState(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);

    BOOL IsInitAt(ROWCOL nRow, ROWCOL nCol) const
    {
        return m_bInit && m_nRow == nRow && m_nCol == nCol;
    }
    CGXGridCore* Grid() const { return m_pGrid; }
    CWnd* GridWnd() const;
    CGXStyle* LoadStyle();
    void FreeStyle(BOOL bAlsoGrid = FALSE);
    // Selects the style's font (the standard style's when it has none) through the grid's font
    // cache; returns the previously selected font.
    CFont* LoadFont(CDC* pDC, const CGXStyle& style, const CGXStyle* pStandardStyle = nullptr);
    // A windowed control's own window rectangle: the next bitmap paint keeps the window's
    // pixels there instead of painting the cell under it.
    void AddGridRect(const RECT& rect);
    // A windowed control's window lost the focus to pNewWnd: the grid hears it as its own
    // WM_KILLFOCUS, unless the focus went to the grid itself or the grid is moving it.
    void SendKillFocus(CWnd* pNewWnd);
    // Takes ownership of the tip; the previous one is deleted.
    void AttachCellTip(CGXCellTipBase* pCellTip);
    CGXCellTipBase* GetCellTip() const { return m_pCellTip; }

    // Registers the edit styles of the base control's user attributes in the styles map.
    static void RegisterControlUserAttributes(CGXStylesMap& stylesMap);

    // The user attributes of the base control: range check and its message.
    static constexpr WORD kMinimumAttribute = 51011;
    static constexpr WORD kMaximumAttribute = 51012;
    static constexpr WORD kValidateMessageAttribute = 51013;
    static constexpr WORD kCheckBoxAttribute = 52570;

    BOOL m_bRefreshOnSetCurrentCell = FALSE;
    CGXGridCore* m_pGrid;
    ROWCOL m_nRow = 0xFFFFFFFF;
    ROWCOL m_nCol = 0xFFFFFFFF;
    CGXStyle* m_pStyle = nullptr;
    BOOL m_bInit = FALSE;
    CPtrList* m_pChildList = nullptr;
    CGXChild* m_pChildCaptured = nullptr;
    BOOL m_bLeadByte = FALSE;
    BYTE m_nLeadByte[4] = {};
    CGXCellTipBase* m_pCellTip = nullptr;
};

// The one character as a text.
void AssignChar(CString& str, UINT nChar);

// Collects the bytes of one UTF-8 character typed as several WM_CHAR messages. A byte that
// starts or continues a sequence is kept (up to three pending, in pLead) and TRUE with an empty
// text is returned; the byte completing it gives TRUE and the whole character. A single-byte
// character gives FALSE and itself; a byte that cannot continue drops the pending ones.
BOOL GetMultiByteChar(UINT nChar, CString& sChar, BOOL* pbLeadByte, BYTE* pLead);
