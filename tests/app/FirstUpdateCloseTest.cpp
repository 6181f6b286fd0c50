// A document closed by the user in a box of its frame's first update: the frame reads the
// document and itself again after the box.

#include "app/MainFrm.h"

#include "data/LoggerData.h"
#include "data/TimestampTOU.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/window/ModalLoop.h"
#include "resources/resource.h"
#include "services/UserMessages.h"
#include "tests/app/FrameLoggerRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two turn-ons in a row: each first showing of these records asks about data errors.
CLoggerData RecordsWithAnError()
{
    const CTime day(2021, 12, 24, 0, 0, 0, -1, TimeZone::Fixed);
    CLoggerData data;
    for (const int hour : {1, 2}) {
        CTimestampTOU record;
        record.Set(CTime(day.GetTime() + static_cast<time_t>(hour) * 3600), TRUE, TRUE);
        data.GetRecords().Add(record);
    }
    data.SetSerialNumber("SIM0001");
    data.RecomputeSummary();
    return data;
}

// Closes a window once, in the first data-error question's own loop, as its close box does;
// `which` names the window when the question comes.
class CCloseInQuestion
{
public:
    CCloseInQuestion(CScriptedUiServices& ui, std::function<HWND()> which) : m_ui(ui)
    {
        ui.SetWitness([this, which](const CScriptedUiServices::CShownBox& box) {
            if (closed || box.caption != CFrameLoggerRig::Text(IDS_DATA_ERRORS_CAPTION))
                return;
            closed = true;
            const CModalLoopScope loop;
            ::SendMessage(which(), WM_CLOSE, 0, 0);
        });
    }
    ~CCloseInQuestion() { m_ui.SetWitness(nullptr); }
    CCloseInQuestion(const CCloseInQuestion&) = delete;
    CCloseInQuestion& operator=(const CCloseInQuestion&) = delete;

    bool closed = false;

private:
    CScriptedUiServices& m_ui;
};

// The frame of the one open document.
HWND DocumentFrame(const CFrameLoggerRig& rig)
{
    CMultiDocTemplate* docTemplate = rig.app.GetDocTemplate();
    POSITION pos = docTemplate->GetFirstDocPosition();
    CDocument* doc = pos != nullptr ? docTemplate->GetNextDoc(pos) : nullptr;
    POSITION viewPos = doc != nullptr ? doc->GetFirstViewPosition() : nullptr;
    CView* view = viewPos != nullptr ? doc->GetNextView(viewPos) : nullptr;
    CFrameWnd* frame = view != nullptr ? view->GetParentFrame() : nullptr;
    return frame != nullptr ? frame->GetSafeHwnd() : nullptr;
}

// Retrieved records closed in the question their first analysis asks: the frame that was
// putting the analysis up ends its update with the document gone, and nothing is left open.
TEST(FirstUpdateClose, RetrievedDocumentClosedInItsFirstAnalysisQuestion)
{
    CFrameLoggerRig rig;
    ASSERT_NE(rig.frame, nullptr);
    const CLoggerData data = RecordsWithAnError();
    rig.ui.Answer(IDNO);    // the close's question whether to save
    rig.ui.Answer(IDNO);    // the data-error question
    {
        CCloseInQuestion close(rig.ui, [&rig] { return DocumentFrame(rig); });
        rig.frame->SendMessage(UM_NEW_LOGGER_DATA, 0, reinterpret_cast<LPARAM>(&data));
        rig.Settle();
        ASSERT_TRUE(close.closed) << "no data-error question in the first analysis";
    }
    EXPECT_TRUE(rig.DocumentTitles().empty());
    EXPECT_EQ(rig.frame->MDIGetActive(), nullptr);
}

} // namespace
