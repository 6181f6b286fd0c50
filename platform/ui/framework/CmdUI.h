#pragma once

#include "platform/ui/gdi/WinDef.h"

class CCmdTarget;
class CMenu;
class CWnd;

// The state of one user-interface item (menu item, toolbar button, status pane) while its
// ON_UPDATE_COMMAND_UI handler sets it. The item kinds override the setters.
class CCmdUI
{
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget to update the item; without a handler the item is disabled when
    // bDisableIfNoHndler says so. Returns TRUE when a handler was found.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CWnd* m_pOther = nullptr;
    UINT m_nIndexMax = 0;
    CMenu* m_pParentMenu = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

// Records what an update handler said, for OnCommand's "is this command enabled?" test.
class CTestCmdUI : public CCmdUI
{
public:
    CTestCmdUI() { m_bEnabled = TRUE; }
    void Enable(BOOL bOn) override { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
    BOOL m_bEnabled;
};
