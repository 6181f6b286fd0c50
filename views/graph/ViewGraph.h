#pragma once

#include "views/common/BuildFromSelection.h"
#include "views/common/ParametersForView.h"
#include "views/graph/GraphAttributes.h"

#include "data/DateTimeFormatHelper.h"
#include "platform/core/OleDateTime.h"
#include "platform/ui/framework/View.h"

#include <functional>
#include <initializer_list>

class CCmdUI;
class CLoggerData;
class CLoggerDataDoc;
class CStatusCode;

// What every graph view shares: its copy of the analysis parameters, the title with its stored
// options and dialog, the deferred first display, Save and Save As, the load and cost commands,
// the context menu and the print preview of the component's page. It draws nothing: each graph covers its client
// area with a graph component window. The child frame makes the graphs in its right pane.
class CViewGraph : public CView
{
    DECLARE_DYNCREATE(CViewGraph)

public:
    static constexpr UINT_PTR kDeferredShowTimer = 1;
    static constexpr UINT kDeferredShowMs = 100;

    CViewGraph();
    ~CViewGraph() override;

    CLoggerDataDoc* GetDocument() const;

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    virtual CString GetGraphName() const;
    virtual void ComposeTitle(CString& title);
    // Puts the composed title into the component; each graph overrides it.
    virtual void UpdateTitle();
    // The first and last time of the data shown.
    virtual void GetDateRange(COleDateTime& first, COleDateTime& last);
    virtual void ExportCSV(const CString& path);
    // Shows a week (0) or a month (1); FALSE with messageId when the data is shorter. A
    // graph that does not scroll only keeps the setting.
    virtual BOOL SetZoom(int zoom, UINT& messageId);

    // The component's notifications: clicks and the pop-up menu's first three items (title,
    // copy, print) are alike in every graph; later items go to OnGraphMenuItem.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    virtual void OnGraphClick();
    virtual void SetPopupMenuItems();
    void CopyToClipboard();
    BOOL ChooseGraphColor(DWORD& color);

    HWND GetGraph() const { return m_hGraph; }
    const CString& GetTitle() const { return m_strTitle; }
    const CParametersForView& GetParameters() const { return m_parameters; }
    BOOL IsInitialised() const { return m_bInitialised; }
    UINT_PTR GetTimerId() const { return m_nTimerId; }

protected:
    void InitTitleDefaults();
    void LoadGraphSettings();
    void SaveGraphSettings();
    void EditGraphTitle();
    void BeginDeferredShow();
    void EndDeferredShow();
    void FinishInitialUpdate();
    // Builds everything again, as the initial update did.
    void Rebuild();
    // Posts a message to every window through the main window, or to this view without one.
    void Broadcast(UINT message);
    // Shows the first and last date shown under the graph while a thumb is dragged; hides it.
    // hGraph: the graph component the drag scrolls.
    void ShowScrollDateTip(HWND hGraph, BOOL show);

    // Builds from every selected member, the last first. A member whose data cannot be used
    // is reported (after its error log, with writeErrorLog) and not counted; any other error
    // sets truncated. Without reportErrors errors pass silently. With no member counted the
    // frame goes back to the Summary and the result is FALSE.
    BOOL BuildFromSelection(const CMemberBuild& build, BOOL reportErrors, BOOL writeErrorLog,
                            BOOL& truncated);

    // A pop-up menu item past the first three.
    virtual void OnGraphMenuItem(int item);
    // The pop-up menu is opening: TRUE when the graph set its items again.
    virtual BOOL OnGraphMenuOpening();
    void CreateGraph(const CRect& client);
    void DestroyGraph();
    // Moves the component over the resized client area; FALSE without one.
    BOOL FitGraph(int cx, int cy);
    // The pop-up menu: the three items every graph has, a separator, then the graph's own.
    void SetGraphPopupItems(std::initializer_list<const char*> own);
    // A document change: the description only retitles; any other change (not the title's,
    // not from this view) goes to rebuild. Nothing before the first display.
    void UpdateFromDocument(CView* pSender, LPARAM lHint, const std::function<void()>& rebuild);
    // New parameters (wParam) for a scrolling graph: a changed zoom is set first, then the
    // parameters are taken unless unchanged says nothing the graph draws from changed;
    // lParam 1 builds the graph again.
    LRESULT TakeScrollingParameters(WPARAM wParam, LPARAM lParam,
                                    const std::function<bool(const CParametersForView&)>& unchanged);
    // A resize build (type 5) is skipped twice after an initial build (type 1). Deliberate:
    // the count is never reset, so after a later initial build every resize build is
    // skipped; the component lays itself out on every resize anyway.
    BOOL SkipsResizeBuild(int type);
    // A zoom from the frame; FALSE when it is the zoom already shown. Data shorter than the
    // zoom is told to the user.
    BOOL ChangeZoom(int zoom);
    // The left scale from 0 to 100 percent.
    void SetPercentScale();
    // Has the document tell of data errors, with a note that data was cut, when truncated.
    void ReportTruncation(BOOL truncated);
    // The first and last date shown, as the user's date format writes them.
    void FormatShownRange(CString& firstText, CString& lastText);

    enum class EClickArea { Plot, Title, Other };
    // Where the component's last click fell; point receives it in client coordinates.
    EClickArea GetClickArea(int (&point)[2]);

    // What a scrolling graph adds to the keys: the arrows step it (step gets SB_LINELEFT or
    // SB_LINERIGHT), or beep at either end, and the space bar goes to the component.
    struct CKeyScroll
    {
        BOOL atStart = FALSE;
        BOOL atEnd = FALSE;
        std::function<void(UINT)> step;
    };
    // Ctrl+C copies and Ctrl+P prints (Ctrl held now, not pressed before); scroll may be
    // null. TRUE when the key was used; an unused key is kept in previousKey.
    BOOL TranslateGraphKey(MSG* pMsg, UINT& previousKey, const CKeyScroll* scroll);

    // The colour chooser behind the Graph menu: the choice goes to the attribute file before
    // the broadcast, since the rebuild it causes reads the file again.
    void SelectGraphColor(CGraphViewAttributes& attributes, UINT titleId, UINT message);

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnEditGraphTitle();
    afx_msg void OnSetConnectedLoad();
    afx_msg void OnSetKWhCost();
    afx_msg void OnSave();
    afx_msg void OnSaveAs();
    afx_msg void OnPageSetup();
    afx_msg void OnPrintPreview();
    afx_msg void OnUpdatePrintPreview(CCmdUI* pCmdUI);
    afx_msg void OnFilePrint();
    afx_msg LRESULT OnGraphColorChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    HWND m_hGraph = nullptr;
    CString m_strTitle;
    BOOL m_bSkipResize = FALSE;
    int m_nSkipCount = 0;

    BOOL m_bInitialised = FALSE;
    UINT_PTR m_nTimerId = 0;
    // The view had the keyboard focus when it hid to draw: it takes it back when shown.
    BOOL m_bFocusBeforeHide = FALSE;
    CParametersForView m_parameters;
    CDateTimeFormatHelper m_dateFormatter;
    BOOL m_bTitleDefaultsLoaded = FALSE;
    CString m_strSection;
    UINT m_nNameId;
    CString m_strReportName;
    CString m_strFileDescription;
    BOOL m_bShowReportName = TRUE;
    BOOL m_bShowDateRange = TRUE;

private:
    BOOL RefusePartialSave();
};
