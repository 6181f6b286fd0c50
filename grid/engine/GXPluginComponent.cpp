#include "grid/engine/GXPluginComponent.h"

IMPLEMENT_DYNAMIC(CGXPluginComponent, CWnd)

CGXPluginComponent::~CGXPluginComponent()
{
    // The handle is the grid window's: the window part must not destroy it.
    m_hWnd = nullptr;
}

BOOL CGXPluginComponent::PlugIn(CWnd* pParentWnd)
{
    m_hWnd = pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr;
    return TRUE;
}

LRESULT CGXPluginComponent::DefWindowProc(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 0;
}
