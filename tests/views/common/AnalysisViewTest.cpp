#include "tests/views/common/AnalysisViewTest.h"

#include "data/DataDocumentDialogs.h"
#include "services/UserMessages.h"

#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/window/FrameworkIds.h"

AnalysisViewTest::AnalysisViewTest(const char* fixtureName, const CViewHostOptions& host)
    : m_appName(std::string(fixtureName) + "." +
                testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                testing::UnitTest::GetInstance()->current_test_info()->name()),
      m_host(host)
{
    for (char& c : m_appName) {
        if (c == '/')
            c = '.';
    }
    m_app = std::make_unique<CWinApp>(m_appName.c_str());
}

AnalysisViewTest::~AnalysisViewTest()
{
    CloseView();
}

CView* AnalysisViewTest::OpenView(CRuntimeClass* viewClass, CLoggerDataDoc* doc,
                                  const CParametersForView& parameters, int width, int height,
                                  const std::function<void(CView*)>& beforeUpdate)
{
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = viewClass;
    m_frame = new CViewHostFrame;
    if (!m_frame->Create(nullptr, m_host.title, m_host.style, CRect(0, 0, width, height),
                         nullptr, nullptr, 0, &context))
        return nullptr;
    if (m_host.noMainWindow)
        m_app->m_pMainWnd = nullptr;
    auto* view = dynamic_cast<CView*>(m_frame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    if (view == nullptr)
        return nullptr;
    // As the child frame does: the parameters first, then the initial update.
    CParametersForView copy = parameters;
    view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&copy), 0);
    if (beforeUpdate)
        beforeUpdate(view);
    m_frame->InitialUpdateFrame(doc, TRUE);
    return view;
}

namespace {

// Answers the changed-data question with No for its scope, as a user closing unsaved.
class CCloseUnsaved final : public IDataDocumentDialogs
{
public:
    CCloseUnsaved() : m_previous(SetDataDocumentDialogs(this)) {}
    ~CCloseUnsaved() override { SetDataDocumentDialogs(m_previous); }
    CCloseUnsaved(const CCloseUnsaved&) = delete;
    CCloseUnsaved& operator=(const CCloseUnsaved&) = delete;
    int AskSaveChangedData(const CString&, BOOL& saveAs) override
    {
        saveAs = FALSE;
        return IDOK;
    }

private:
    IDataDocumentDialogs* m_previous;
};

} // namespace

void AnalysisViewTest::CloseView()
{
    // The frame goes without asking, as the program never lets it; its last view closes the
    // document. Edited data asks whether to save, and the default answer, Cancel, kept the
    // document open with no view: nothing deleted it.
    CCloseUnsaved unsaved;
    if (m_frame != nullptr && ::IsWindow(m_frame->m_hWnd))
        m_frame->DestroyWindow();
    m_frame = nullptr;
    Pump();
}

void AnalysisViewTest::Pump()
{
    AfxPumpPendingMessages();
}

CLoggerDataDoc* AnalysisViewTest::CombinedDoc(const std::vector<CLoggerData>& members)
{
    auto* doc = new CLoggerDataDoc;
    doc->SetCombined();
    int n = 0;
    for (const CLoggerData& member : members) {
        CString name;
        name.Format("member%d.log", n++);
        doc->AddMember(new CLoggerData(member), name);
    }
    return doc;
}

CParametersForView AnalysisViewTest::Parameters(CLoggerDataDoc* doc, std::vector<int> entries)
{
    CParametersForView parameters;
    CArray<int, int> list;
    for (int entry : entries)
        list.Add(entry);
    parameters.m_fileSelection.Set(list, doc);
    return parameters;
}
