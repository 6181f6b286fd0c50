#include "platform/ui/framework/GuardedPtr.h"

#include "platform/ui/framework/CmdTarget.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Every way a message loop enters program code counts as a handler of the object whose code
// runs: a box raised there whose loop ends the object leaves it whole until the entry returns.

namespace {

struct EntrySeen
{
    bool released = false;
    bool releasedUnderEntry = false;
    HWND handleAfter = nullptr;
    bool guardAfter = true;
    int countAfter = 0;
};
EntrySeen g_seen;

// A window that ends itself in the loop of a box it raises from the entry under test, then
// goes on with its own members, as DeleteSelectedRows does after its question.
class CBoxingWnd : public CWnd
{
public:
    void PostNcDestroy() override
    {
        g_seen.released = true;
        delete this;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message != WM_KEYDOWN || !m_boxOnKey)
            return FALSE;
        AskWhileClosing();
        return TRUE;
    }
    void AskWhileClosing()
    {
        const CGuardedPtr<CWnd> self(this);
        PostMessage(WM_CLOSE);
        ::MessageBox(m_hWnd, "Delete?", "Question", MB_YESNO);
        g_seen.releasedUnderEntry = g_seen.released;
        g_seen.handleAfter = m_hWnd;
        g_seen.guardAfter = self.Get() != nullptr;
        g_seen.countAfter = ++m_count;
    }
    bool m_boxOnKey = false;
    int m_count = 1;
};

class CSelfDeletingWnd : public CWnd
{
public:
    void PostNcDestroy() override { delete this; }
};

CBoxingWnd* g_timerWnd = nullptr;

void CALLBACK BoxingTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    g_timerWnd->AskWhileClosing();
}

enum class Entry
{
    PreTranslate,            // the window's own filter, the message aimed at it
    PreTranslateOfParent,    // the parent's filter, the message aimed at its child
    TimerProcedure,          // a timer procedure of the window
};

struct EntryCase
{
    const char* name;
    Entry entry;
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

const EntryCase kEntryCases[] = {
    {"PreTranslate", Entry::PreTranslate},
    {"PreTranslateOfParent", Entry::PreTranslateOfParent},
    {"TimerProcedure", Entry::TimerProcedure},
};

class HandlerEntry : public testing::TestWithParam<EntryCase>
{
protected:
    void SetUp() override
    {
        g_seen = EntrySeen{};
        m_ui.RunNestedLoop(true);
    }
    CScriptedUiServices m_ui;
};

TEST_P(HandlerEntry, ReleasesTheWindowAfterTheEntryReturns)
{
    const EntryCase& c = GetParam();
    auto* wnd = new CBoxingWnd;
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr));
    const HWND h = wnd->m_hWnd;
    switch (c.entry) {
    case Entry::PreTranslate:
    case Entry::PreTranslateOfParent: {
        HWND target = h;
        if (c.entry == Entry::PreTranslateOfParent) {
            auto* child = new CSelfDeletingWnd;
            ASSERT_TRUE(child->CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, h, nullptr));
            target = child->m_hWnd;
        }
        wnd->m_boxOnKey = true;
        MSG msg{target, WM_KEYDOWN, VK_DELETE, 0, 0, POINT{0, 0}};
        EXPECT_TRUE(AfxPreTranslateMessage(&msg));
        break;
    }
    case Entry::TimerProcedure: {
        g_timerWnd = wnd;
        const UINT_PTR id = ::SetTimer(h, 7, 100000, &BoxingTimerProc);
        ASSERT_NE(id, 0u);
        const MSG msg{h, WM_TIMER, id, reinterpret_cast<LPARAM>(&BoxingTimerProc), 0,
                      POINT{0, 0}};
        ::DispatchMessage(&msg);
        break;
    }
    }
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_FALSE(g_seen.releasedUnderEntry);
    EXPECT_EQ(g_seen.handleAfter, nullptr);
    EXPECT_FALSE(g_seen.guardAfter);
    EXPECT_EQ(g_seen.countAfter, 2);
    EXPECT_TRUE(g_seen.released);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandlerEntry, testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An idle step that a handler's own pump runs (a long operation keeping the program alive)
// frees no temporary object: the handler may hold one across it. The outermost idle does.
class CIdleApp : public CWinApp
{
public:
    CIdleApp() : CWinApp("HandlerEntriesTest") {}
};

class CTempHoldingWnd : public CWnd
{
public:
    void HoldAcrossIdle(HWND other)
    {
        CWnd* temp = CWnd::FromHandle(other);
        const CGuardedPtr<CWnd> guard(temp);
        for (LONG count = 0; AfxGetApp()->OnIdle(count); ++count) {
        }
        guardAfter = guard.Get() != nullptr;
        tempAfter = temp->m_hWnd;
    }
    bool guardAfter = false;
    HWND tempAfter = nullptr;

protected:
    LRESULT OnHold(WPARAM wParam, LPARAM)
    {
        HoldAcrossIdle(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

constexpr UINT kHoldMessage = WM_APP + 21;

BEGIN_MESSAGE_MAP(CTempHoldingWnd, CWnd)
    ON_MESSAGE(kHoldMessage, OnHold)
END_MESSAGE_MAP()

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return ::DefWindowProc(h, m, w, l);
}

TEST(IdleUnderAHandler, KeepsTheTemporaryObjectsItHolds)
{
    CIdleApp app;
    WNDCLASS wc{};
    wc.lpfnWndProc = &PlainProc;
    wc.lpszClassName = "HandlerEntriesPlain";
    ::RegisterClass(&wc);
    const HWND other =
        ::CreateWindowEx(0, "HandlerEntriesPlain", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                         nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    CTempHoldingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));

    wnd.SendMessage(kHoldMessage, reinterpret_cast<WPARAM>(other));
    EXPECT_TRUE(wnd.guardAfter);
    EXPECT_EQ(wnd.tempAfter, other);

    // Outside every handler the idle frees them.
    const CGuardedPtr<CWnd> guard(CWnd::FromHandle(other));
    for (LONG count = 0; app.OnIdle(count); ++count) {
    }
    EXPECT_EQ(guard.Get(), nullptr);
    wnd.DestroyWindow();
    ::DestroyWindow(other);
}

// A document that counts its deletion.
class CCountedDoc : public CDocument
{
public:
    explicit CCountedDoc(bool* deleted) : m_deleted(deleted) {}
    ~CCountedDoc() override { *m_deleted = true; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar.Write("DOC!", 4);
    }

private:
    bool* m_deleted;
};

// Save As whose file dialog runs a close request waiting in its loop: the document is closed
// under the command, writes nothing and is deleted once the command returns.
class CClosingPromptApp : public CWinApp
{
public:
    CClosingPromptApp() : CWinApp("HandlerEntriesTest") {}
    BOOL DoPromptFileName(CString& fileName, UINT, DWORD, BOOL, CDocTemplate*) override
    {
        if (during)
            during();
        fileName = answer;
        return TRUE;
    }
    std::function<void()> during;
    CString answer;
};

TEST(DocumentClosedUnderItsHandler, SavesNothingAndIsReleasedAfterTheCommand)
{
    CScriptedUiServices ui;
    CClosingPromptApp app;
    CTempDir dir;
    const std::string path = dir.File("closed.log");
    app.answer = path.c_str();
    bool deleted = false;
    bool deletedUnderDialog = false;
    auto* doc = new CCountedDoc(&deleted);
    doc->SetModifiedFlag(TRUE);
    app.during = [&]() {
        doc->OnCloseDocument();
        deletedUnderDialog = deleted;
    };

    doc->OnCmdMsg(ID_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr);

    EXPECT_FALSE(deletedUnderDialog);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(ui.Shown().empty());
}

// Views of a document whose update raises a box: the box's loop closes the other view's frame
// (here, its window), and the update reaches no view whose window went, nor a freed one.
std::vector<std::string> g_updates;

class CNamedView : public CView
{
public:
    explicit CNamedView(std::string name) : m_name(std::move(name)) {}
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM, CObject*) override
    {
        g_updates.push_back(m_name);
        if (during)
            during();
    }
    std::function<void()> during;

private:
    std::string m_name;
};

TEST(UpdateAllViews, SkipsAViewWhoseWindowWentUnderAnUpdate)
{
    CScriptedUiServices ui;
    ui.RunNestedLoop(true);
    g_updates.clear();
    bool deleted = false;
    CCountedDoc doc(&deleted);
    doc.m_bAutoDelete = FALSE;
    auto* first = new CNamedView("first");
    auto* second = new CNamedView("second");
    for (CNamedView* view : {first, second}) {
        ASSERT_TRUE(view->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        doc.AddView(view);
    }
    first->during = [&]() {
        // Both go in the box's loop: the one updating waits for its update to return.
        first->PostMessage(WM_CLOSE);
        second->PostMessage(WM_CLOSE);
        AfxMessageBox("Rebuild?", MB_OK);
    };

    doc.UpdateAllViews(nullptr);

    EXPECT_EQ(g_updates, std::vector<std::string>{"first"});
    EXPECT_EQ(doc.GetFirstViewPosition(), nullptr);
    EXPECT_FALSE(deleted);
}

} // namespace
