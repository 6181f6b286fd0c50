#pragma once

#include "grid/controls/GXStatic.h"

class CGXHotSpotButton;
class CGXOleViewer;
class CGXViewerManager;
struct IDataObject;

// The embedded-object cell (control id 20132, on a record-browsing grid only): the cell's
// attribute 52794 holds an object's bytes, drawn as static text with a button at the top
// right. The button opens the object, or offers to insert one in an empty cell; Copy, Cut,
// Paste and Delete move and drop the bytes. The object work is the viewer's (one per viewer
// key, attribute 52801); on this platform no object can be opened or inserted, and the
// clipboard carries the bytes unchanged.
class CGXOlePreview : public CGXStatic
{
public:
    CGXOlePreview(CGXGridCore* pGrid, void* pViewerData = nullptr);
    ~CGXOlePreview() override;

    static constexpr WORD kObjectAttribute = 52794;
    static constexpr WORD kViewerKeyAttribute = 52801;
    // Messages, by string resource id.
    static constexpr UINT kCannotOpenMessage = 20134;
    static constexpr UINT kCopyFailedMessage = 20203;
    static constexpr UINT kCutFailedMessage = 20204;
    static constexpr UINT kInsertCaption = 20205;
    static constexpr UINT kBusyMessage = 20206;
    static constexpr UINT kInsertFailedMessage = 20207;
    // Room kept for the button at the right of the text.
    static constexpr int kButtonRoom = 13;

    static const GXControlClass classCGXOlePreview;
    const GXControlClass* GetControlClass() const override { return &classCGXOlePreview; }

    void SetActive(BOOL bActive) override { m_bActive = bActive; }
    BOOL IsActive() override { return m_bActive; }
    void SetModify(BOOL bModified) override { m_bModified = bModified; }
    BOOL GetModify() override { return m_bModified; }
    void Init(ROWCOL nRow, ROWCOL nCol) override;
    BOOL Store() override;
    BOOL OnCancelEditing() override;
    BOOL OnLeftCell(ROWCOL nNewRow, ROWCOL nNewCol) override;
    CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem = nullptr,
                      const CGXStyle* pStyle = nullptr) override;
    CSize AddBorders(CSize size, const CGXStyle& style) override;
    BOOL CanFloatCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                      BOOL bFloatOrFlood) override;
    void SetCurrentText(const CString& str) override;
    BOOL SetControlText(ROWCOL nRow, ROWCOL nCol, const CString& str, UINT nFlags = kGXInvalidate,
                        const CGXStyle* pOldStyle = nullptr) override;
    BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL Copy() override;
    BOOL Paste() override;
    BOOL Cut() override;
    BOOL CanCut() override;
    BOOL CanPaste() override;
    void OnClickedButton(CGXChild* pChild) override;
    void OnInitChildren(ROWCOL nRow, ROWCOL nCol, const CRect& rect) override;

    // FALSE while an object is in hand; TRUE when the viewer holds bytes of its own, else
    // whether the cell holds an object. (The grid's IsInit keeps its meaning, bound or not.)
    virtual BOOL CanCopy();
    virtual BOOL HasObjectData();
    virtual HWND BeginActivation();
    virtual void EndActivation(HWND hwndFocus);
    virtual void RestorePopupFlag();
    virtual void SetPopupFlag();
    virtual BOOL ShowBusyObject();
    virtual CGXOleViewer* GetViewer();

    CGXOleViewer* GetActiveViewer() const { return m_pActiveViewer; }
    CGXHotSpotButton* GetButton() const { return m_pButton; }
    CGXViewerManager* GetViewerManager() const { return m_pViewerManager; }

protected:
    // Puts a data object's bytes on the clipboard under the objects' format.
    HRESULT SetClipboardObject(IDataObject* pDataObject);
    // The viewer's object is closed and its data dropped.
    void CloseActiveViewer();

    CGXOleViewer* m_pActiveViewer = nullptr;
    CGXViewerManager* m_pViewerManager;
    BOOL m_bModified = FALSE;
    BOOL m_bActive = FALSE;
    BOOL m_bSavedPopupFlag = FALSE;
    CGXHotSpotButton* m_pButton;
};
