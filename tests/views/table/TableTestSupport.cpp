/*
 * Sets up the grid library around a table test and makes the document it shows. The constructor
 * registers the widgets, cell controls and features before InitGridLibrary, the destructor closes
 * the view before the library ends, and A123Doc writes a log file and reads it back.
 */
#include "tests/views/table/TableTestSupport.h"

#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/features/GXGridFeatures.h"
#include "grid/widgets/GXInputWidgets.h"

#include <fstream>

TableViewTest::TableViewTest()
    : AnalysisViewTest("TableViewTest", {"Table", WS_OVERLAPPEDWINDOW | WS_VISIBLE, false})
{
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

CLoggerDataDoc* TableViewTest::A123Doc(const A123Options& options,
                                       const std::function<void(std::vector<BYTE>&)>& change)
{
    const std::string path = m_folder.File("A123.log");
    {
        // The inner scope closes the stream, so that the bytes are on disk before OnOpenDocument
        // reads them.
        std::vector<BYTE> bytes = A123LogBytes(options);
        if (change)
            change(bytes);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    auto* doc = new CLoggerDataDoc;
    if (!doc->OnOpenDocument(path.c_str())) {
        delete doc;
        return nullptr;
    }
    doc->SetPathName(path.c_str(), FALSE);
    return doc;
}
