#pragma once

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/Wnd.h"

// Makes a test's window the main window of the UI thread for the scope's life, as the
// application's host does once the frame exists.
class CMainWindowScope
{
public:
    explicit CMainWindowScope(CWnd* pMainWnd)
    {
        m_host.m_pMainWnd = pMainWnd;
        m_previous = AfxSetMessageLoopHost(&m_host);
    }
    ~CMainWindowScope() { AfxSetMessageLoopHost(m_previous); }
    CMainWindowScope(const CMainWindowScope&) = delete;
    CMainWindowScope& operator=(const CMainWindowScope&) = delete;

private:
    CMessageLoopHost m_host;
    CMessageLoopHost* m_previous = nullptr;
};
