/*
 * Checks an application's file prompt and its handling of files dropped on the main frame, without
 * a real dialog or a real document. The fixture registers the strings, then adds a template whose
 * resource string supplies the filter and default extension the prompt offers. A prompt test
 * queues its answer in the scripted services, runs the prompt, then reads back either the recorded
 * request or the name. Dropped paths end in the recording override of OpenDocumentFile.
 */
#include "platform/ui/WinApp.h"

#include "platform/core/StringTable.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/MultiDocTemplate.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/View.h"
#include "platform/ui/WndQt.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CAppTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CAppTestDoc)
};
IMPLEMENT_DYNCREATE(CAppTestDoc, CDocument)

class CAppTestView : public CView
{
    DECLARE_DYNCREATE(CAppTestView)

public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CAppTestView, CView)

namespace {

constexpr UINT kIdDocType = 7300;

// The document string is split at newlines: counted from 0, field 3 is the filter's name and field
// 4 its extension. From ".log" the prompt test expects the pattern "*.log" and the default
// extension "log", without the dot.
const StringResource kStrings[] = {
    {AFX_IDS_ALLFILTER, "All Files (*.*)"},
    {AFX_IDS_OPENFILE, "Open"},
    {kIdDocType, "\nLog\nLog\nLogger Files (*.log)\n.log\n\n"},
};

// Records the files it is asked to open instead of opening them.
class CRecordingApp : public CWinApp
{
public:
    CRecordingApp() : CWinApp("AppTest") {}
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override
    {
        opened.emplace_back(lpszFileName);
        // Null tells the caller that no document was opened, so no frame or view follows.
        return nullptr;
    }
    std::vector<std::string> opened;
};

class WinApp : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxRegisterStringResources(kStrings);
        m_app.AddDocTemplate(new CMultiDocTemplate(kIdDocType, RUNTIME_CLASS(CAppTestDoc),
                                                   RUNTIME_CLASS(CFrameWnd),
                                                   RUNTIME_CLASS(CAppTestView)));
    }

    // Declared before the application, so it is constructed first and outlives it.
    CScriptedUiServices m_ui;
    CRecordingApp m_app;
};

TEST_F(WinApp, PromptForFileOffersTemplateFiltersThenAllFiles)
{
    m_ui.AnswerFile({IDOK, {CString("/data/site.log")}, 0});
    CString name;
    ASSERT_TRUE(m_app.DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_FILEMUSTEXIST, TRUE, nullptr));
    EXPECT_EQ(name, "/data/site.log");
    const auto shown = m_ui.FileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].bOpenFileDialog);
    EXPECT_EQ(shown[0].title, "Open");
    EXPECT_EQ(shown[0].defExt, "log");
    EXPECT_TRUE(shown[0].flags & OFN_FILEMUSTEXIST);
    // Stops the test on a wrong count, so the indexing below stays in range.
    ASSERT_EQ(shown[0].filters.size(), 2u);
    EXPECT_EQ(shown[0].filters[0].name, "Logger Files (*.log)");
    EXPECT_EQ(shown[0].filters[0].patterns, "*.log");
    EXPECT_EQ(shown[0].filters[1].name, "All Files (*.*)");
    EXPECT_EQ(shown[0].filters[1].patterns, "*.*");
}

TEST_F(WinApp, CancelledPromptLeavesNameAlone)
{
    m_ui.AnswerFile({IDCANCEL, {}, 0});
    // Starts non-empty so that a prompt which cleared or overwrote it on cancel would show.
    CString name("kept.log");
    EXPECT_FALSE(m_app.DoPromptFileName(name, AFX_IDS_OPENFILE, 0, TRUE, nullptr));
    EXPECT_EQ(name, "kept.log");
}

TEST_F(WinApp, FilesDroppedOnMainFrameAreOpened)
{
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Drop", WS_OVERLAPPEDWINDOW, CRect(10, 10, 410, 310)));
    m_app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->DragAcceptFiles();
    QWidget* widget = WidgetFromHandle(frame->m_hWnd);
    ASSERT_TRUE(widget->acceptDrops());
    // The drag and drop events keep only a pointer to this data, so it must outlive both.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/data/a.log"), QUrl::fromLocalFile("/data/b c.log"),
                  QUrl("https://example.invalid/remote.log")});
    // Qt delivers a drop only to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    AfxPumpPendingMessages();
    // Remote links are not files: only the two local paths arrive, in order.
    EXPECT_EQ(m_app.opened, (std::vector<std::string>{"/data/a.log", "/data/b c.log"}));
    // No delete follows: as in MFC, a frame window deletes itself when its window is destroyed, so
    // the pointer must not be used afterwards.
    frame->DestroyWindow();
    AfxPumpPendingMessages();
}

} // namespace
