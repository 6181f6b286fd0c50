#include "tests/views/table/TableTestSupport.h"

#include "services/UserMessages.h"
#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/features/GXGridFeatures.h"
#include "grid/widgets/GXInputWidgets.h"
#include "data/LoggerData.h"

#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/window/FrameworkIds.h"

#include <fstream>

CTableTestServices::CTableTestServices() : m_previous(SetApplicationServices(this))
{
}

CTableTestServices::~CTableTestServices()
{
    SetApplicationServices(m_previous);
}

LRESULT CTableHostFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= 0x8000 && message < 0x8100)
        m_posted.emplace_back(message, wParam);
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

TableViewTest::TableViewTest()
    : m_appName(std::string("TableViewTest.") +
                testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                testing::UnitTest::GetInstance()->current_test_info()->name())
{
    for (char& c : m_appName) {
        if (c == '/')
            c = '.';
    }
    m_app = std::make_unique<CWinApp>(m_appName.c_str());
    // As the program starts the grid library.
    GXRegisterInputWidgets();
    GXRegisterCellControls();
    GXRegisterGridFeatures();
    InitGridLibrary();
}

TableViewTest::~TableViewTest()
{
    CloseView();
    TerminateGridLibrary();
    GXResetFactoryRegistrations();
}

CView* TableViewTest::OpenView(CRuntimeClass* viewClass, CLoggerDataDoc* doc,
                               const CParametersForView& parameters, int width, int height,
                               const std::function<void(CView*)>& beforeUpdate)
{
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = viewClass;
    m_frame = new CTableHostFrame;
    if (!m_frame->Create(nullptr, "Table", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                         CRect(0, 0, width, height), nullptr, nullptr, 0, &context))
        return nullptr;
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

void TableViewTest::CloseView()
{
    if (m_frame != nullptr && ::IsWindow(m_frame->m_hWnd))
        m_frame->DestroyWindow();
    m_frame = nullptr;
    Pump();
}

void TableViewTest::Pump()
{
    AfxPumpPendingMessages();
}

CLoggerDataDoc* TableViewTest::A123Doc()
{
    const std::string path = m_folder.File("A123.log");
    {
        std::ofstream out(path, std::ios::binary);
        out << A123LogString();
    }
    auto* doc = new CLoggerDataDoc;
    if (!doc->OnOpenDocument(path.c_str())) {
        delete doc;
        return nullptr;
    }
    doc->SetPathName(path.c_str(), FALSE);
    return doc;
}

CLoggerDataDoc* TableViewTest::CombinedDoc(const std::vector<CLoggerData>& members)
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

CParametersForView TableViewTest::Parameters(CLoggerDataDoc* doc, std::vector<int> entries)
{
    CParametersForView parameters;
    CArray<int, int> list;
    for (int entry : entries)
        list.Add(entry);
    parameters.m_fileSelection.Set(list, doc);
    return parameters;
}
