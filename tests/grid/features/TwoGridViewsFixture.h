#pragma once

#include "grid/engine/GXGridView.h"
#include "tests/grid/features/FeaturesLibraryScope.h"
#include "tests/support/ScriptedUiServices.h"

#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"

#include <gtest/gtest.h>

namespace grid_features_test {

// Two grid views A and B of one document side by side in a shown window, as the program's
// child frame holds them when a table is split. MakeViews makes them; each test fixture then
// shares the parameter object and runs the initial updates in its own order.
template <class TView>
class CTwoGridViewsFixture : public testing::Test
{
protected:
    explicit CTwoGridViewsFixture(const char* appName) : m_app(appName) {}

    void MakeViews()
    {
        m_doc.m_bAutoDelete = FALSE;    // on the stack: not deleted with its last view
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                      nullptr, nullptr));
        m_a = NewView(0, AFX_IDW_PANE_FIRST);
        m_b = NewView(200, AFX_IDW_PANE_FIRST + 1);
        ASSERT_NE(m_a, nullptr);
        ASSERT_NE(m_b, nullptr);
    }
    void TearDown() override
    {
        if (m_parent.GetSafeHwnd() != nullptr)
            m_parent.DestroyWindow();
        AfxPumpPendingMessages();
    }
    TView* NewView(int x, UINT id)
    {
        auto* view = new TView;
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(x, 0, x + 200, 300),
                          &m_parent, id, &context)) {
            ADD_FAILURE() << "the view window was not made";
            return nullptr;
        }
        return view;
    }

    grid_test::CFeaturesLibraryScope m_library;
    CWinApp m_app;
    CScriptedUiServices m_ui;
    CDocument m_doc;
    CWnd m_parent;
    TView* m_a = nullptr;
    TView* m_b = nullptr;
};

} // namespace grid_features_test
