#pragma once

#include "platform/core/String.h"
#include "platform/ui/framework/Wnd.h"

#include <vector>

class CFont;

// The title row of a multi-column combo's open list: a pop-up beside the list with one
// raised box per column (one box over the whole width when only the display column shows).
class CGXTabbedLBoxHeader : public CWnd
{
    DECLARE_DYNAMIC(CGXTabbedLBoxHeader)

public:
    CGXTabbedLBoxHeader() = default;

    // The hidden pop-up; FALSE when the library's pop-up class is missing.
    using CWnd::Create;
    BOOL Create();
    // The column layout the list draws with.
    void SetLayout(BOOL bShowAllColumns, int nDisplayColumn, int nColumnCount,
                   const std::vector<int>& anColumnEdges);
    void SetHeaderFont(CFont* pFont) { m_pFont = pFont; }
    void SetTitleLine(const CString& sTitleLine) { m_strTitleLine = sTitleLine; }
    const CString& GetTitleLine() const { return m_strTitleLine; }

    // Draws the boxes and titles into a client-sized rectangle.
    void DrawHeader(CDC* pDC, const CRect& rectClient);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_bShowAllColumns = TRUE;
    int m_nDisplayColumn = 0;
    int m_nColumnCount = 0;
    std::vector<int> m_anColumnEdges;
    CFont* m_pFont = nullptr;
    CString m_strTitleLine;
};
