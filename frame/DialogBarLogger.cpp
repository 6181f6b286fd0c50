/*
 * Builds a dialog bar from a template, records where its child windows lie and narrows them when
 * the bar is too small for the template's layout. CreateFromTemplate records the places once;
 * FitBoxes always works from those rectangles, at creation and on each resize, so boxes narrowed
 * on a small bar regain their width on a larger one. Choices made in the boxes are posted on to
 * the parent window.
 */
#include "frame/DialogBarLogger.h"

#include "services/UserMessages.h"
#include "platform/ui/framework/MessageMap.h"
#include "resources/resource.h"
#include "platform/ui/window/WinUser.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDialogBarLogger, CDialogBar)

BEGIN_MESSAGE_MAP(CDialogBarLogger, CDialogBar)
    ON_WM_SIZE()
    ON_MESSAGE(UM_COMBO_SELECTION, OnComboSelection)
    ON_MESSAGE(UM_RELAY_TO_VIEW, OnRelayToView)
END_MESSAGE_MAP()

CDialogBarLogger::CDialogBarLogger() : m_nBarID(IDW_BAR_LOGGER) {}

CDialogBarLogger::CDialogBarLogger(int nBarID) : m_nBarID(nBarID) {}

CDialogBarLogger::~CDialogBarLogger() = default;

BOOL CDialogBarLogger::CreateBar(CWnd* pParent)
{
    return CreateFromTemplate(pParent, IDD_BAR_LOGGER, IDW_BAR_LOGGER);
}

void CDialogBarLogger::LoadValues(const CParametersForView*)
{
}

BOOL CDialogBarLogger::CreateFromTemplate(CWnd* pParent, int nTemplate, int nBarID)
{
    if (!Create(pParent, static_cast<UINT>(nTemplate), CBRS_TOP, static_cast<UINT>(nBarID)))
        return FALSE;
    m_places.clear();
    for (HWND h = ::GetTopWindow(m_hWnd); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CRect rect;
        ::GetWindowRect(h, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&rect), 2);
        // A box's window is its field alone, yet the height it is moved with holds its list
        // too: moved with its field's height, every list dropped one row high.
        CRect dropped;
        if (::SendMessage(h, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)))
            rect.bottom = rect.top + dropped.Height();
        m_places.push_back(CBoxPlace{h, rect});
    }
    // FitBoxes measures each gap from the left neighbour and takes the row's ends from the first
    // and last places, so the order must be left to right.
    std::sort(m_places.begin(), m_places.end(),
              [](const CBoxPlace& a, const CBoxPlace& b) { return a.rect.left < b.rect.left; });
    CRect client;
    GetClientRect(&client);
    FitBoxes(client.Width());
    return m_comboAnalysis.SubclassDlgItem(IDC_BAR_ANALYSIS, this);
}

void CDialogBarLogger::OnSize(UINT nType, int cx, int cy)
{
    CDialogBar::OnSize(nType, cx, cy);
    FitBoxes(cx);
}

void CDialogBarLogger::FitBoxes(int width)
{
    // WM_SIZE can arrive while Create is still running, before any place is recorded.
    if (m_places.empty() || width <= 0)
        return;
    // The gaps and margins stay; only the boxes give way.
    const int margin = m_places.front().rect.left;
    int boxes = 0;
    for (const CBoxPlace& place : m_places)
        boxes += place.rect.Width();
    const int needed = m_places.back().rect.right + margin;
    // Boxes of 100 and 200 with margins of 4 and a gap of 6 need 314. On a bar of 254, room is 300
    // - 60 = 240, so they become 80 and 160.
    const int room = boxes - std::max(0, needed - width);
    int x = margin;
    for (std::size_t i = 0; i < m_places.size(); ++i) {
        const CRect& rect = m_places[i].rect;
        const int gap = i == 0 ? 0 : rect.left - m_places[i - 1].rect.right;
        x += gap;
        const int w = needed <= width
                          ? rect.Width()
                          : std::max(kMinBoxWidth, static_cast<int>(std::int64_t{rect.Width()} *
                                                                    std::max(room, 0) / boxes));
        ::MoveWindow(m_places[i].box, x, rect.top, w, rect.Height(), TRUE);
        x += w;
    }
}

void CDialogBarLogger::SetAnalysis(int nCommand)
{
    m_comboAnalysis.SetValue(nCommand);
}

// wParam is the number of the message to post, and lParam becomes that message's wParam.
LRESULT CDialogBarLogger::OnComboSelection(WPARAM wParam, LPARAM lParam)
{
    // The box's message code names the frame's message: UM_SELECT_ANALYSIS, UM_BUCKET_SIZE...
    if (CWnd* parent = GetParent())
        parent->PostMessage(static_cast<UINT>(wParam), static_cast<WPARAM>(lParam), 0);
    return 0;
}

// Unlike OnComboSelection, this passes both parameters on unchanged.
LRESULT CDialogBarLogger::OnRelayToView(WPARAM wParam, LPARAM lParam)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(UM_RELAY_TO_VIEW, wParam, lParam);
    return 0;
}
