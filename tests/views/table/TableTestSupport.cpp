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

std::string A123LogBytes()
{
    std::string f;
    auto bytes = [&f](std::initializer_list<int> values) {
        for (int v : values)
            f += static_cast<char>(v);
    };
    auto zeros = [&f](std::size_t n) { f.append(n, '\0'); };
    f += "A123";                        // 0-10: serial number "A123", NUL, unused
    zeros(7);
    f += "Desktop test";                // 11-51: description, NUL, unused
    zeros(29);
    zeros(18);                          // 52-69: spare text, empty
    bytes({0x03, 0x00});                // 70: record count 3
    // Times are seconds since 1970 in the loggers' fixed zone, UTC-5: 13 May 2015 00:00 there
    // is 05:00 UTC = 1431493200 = 0x5552DA50.
    bytes({0xD0, 0x88, 0x51, 0x55});    // 72: reset 12 May 00:00 = 0x555188D0 (-86400 s)
    bytes({0x67, 0x00});                // 76: version 103
    bytes({0x50, 0xDA, 0x52, 0x55});    // 78: first record time, 13 May 00:00
    bytes({0x60, 0xC9, 0x53, 0x55});    // 82: last record time, 17:00 = +61200 s
    bytes({0x01, 0x00});                // 86: ON periods 1
    bytes({0x01, 0x00});                // 88: OFF periods 1
    bytes({0x90, 0x7E, 0x00, 0x00});    // 90: total ON 9 h = 32400 s = 0x7E90
    bytes({0x80, 0x70, 0x00, 0x00});    // 94: total OFF 8 h = 28800 s = 0x7080
    bytes({0x90, 0x7E, 0x00, 0x00});    // 98: average ON 32400 s
    bytes({0x80, 0x70, 0x00, 0x00});    // 102: average OFF 28800 s
    bytes({0x90, 0x7E, 0x00, 0x00});    // 106: longest ON 32400 s
    bytes({0x80, 0x70, 0x00, 0x00});    // 110: longest OFF 28800 s
    bytes({0x90, 0x7E, 0x00, 0x00});    // 114: shortest ON 32400 s
    bytes({0x80, 0x70, 0x00, 0x00});    // 118: shortest OFF 28800 s
    bytes({0x00, 0x00});                // ext 0: spare flag word 0
    zeros(4);                           // ext 2: spare time 0
    zeros(4);                           // ext 6: spare value 0
    zeros(2);                           // ext 10: unused
    zeros(2);                           // ext 12: spare short 0
    bytes({0x00, 0x00, 0x80, 0xBF});    // ext 14: connected load -1.0 (none), 0xBF800000
    zeros(4);                           // ext 18: on-time since reset 0
    zeros(4);                           // ext 22: cost per kWh 0.0
    zeros(44);                          // ext 26-69: unused
    // Records: time, state byte, a zero byte.
    bytes({0x50, 0xDA, 0x52, 0x55, 0x01, 0x00});    // 00:00, "Was OFF" (0x01)
    bytes({0xD0, 0x4A, 0x53, 0x55, 0x80, 0x00});    // 08:00 = +28800 s, "Turned ON" (0x80)
    bytes({0x60, 0xC9, 0x53, 0x55, 0x00, 0x00});    // 17:00 = +61200 s, "Turned OFF" (0x00)
    return f;
}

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
        out << A123LogBytes();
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
