#include "platform/ui/printing/PrintDialog.h"

#include "tests/support/PrintTestSupport.h"
#include "platform/ui/printing/PrintInfo.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/ui/gdi/WinGdi.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The application's printer handles, freed at the end of a test.
struct CAppPrinter
{
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
    ~CAppPrinter()
    {
        GlobalFree(hDevMode);
        GlobalFree(hDevNames);
    }
};

CString DeviceOf(HGLOBAL hDevNames)
{
    CString driver, device, output;
    AfxReadDevNames(hDevNames, driver, device, output);
    return device;
}

} // namespace

struct CDefaultsCase
{
    const char* name;
    std::vector<CString> names;
    CString defaultName;
    CString expected;
};

const CDefaultsCase kDefaultsCases[] = {
    {"NoSystemPrinter", {}, "", kPdfPrinterName},
    {"SystemDefault", {"Hall", "Office"}, "Office", "Office"},
    // A default the system names but does not list is not trusted.
    {"DefaultNotListed", {"Hall"}, "Gone", kPdfPrinterName},
};

TEST(PrintDialogDefaults, TakeTheSystemDefaultElseThePdfWriter)
{
    for (const CDefaultsCase& c : kDefaultsCases) {
        SCOPED_TRACE(c.name);
        CTestPrinters printers;
        CTestPrinters::s_printers = {c.names, c.defaultName};
        CScriptedUiServices ui;
        CPrintDialog dialog(FALSE);
        ASSERT_TRUE(dialog.GetDefaults());
        EXPECT_EQ(dialog.GetDeviceName(), c.expected);
        EXPECT_EQ(dialog.GetDriverName(), kPrinterDriverName);
        WORD wDefault = 0;
        CString driver, device, output;
        ASSERT_TRUE(AfxReadDevNames(dialog.m_pd.hDevNames, driver, device, output, &wDefault));
        EXPECT_EQ(wDefault, DN_DEFAULTPRN);
        DEVMODE dm{};
        ASSERT_TRUE(dialog.GetDevMode(dm));
        EXPECT_EQ(AfxDevModeDeviceName(dm), c.expected);
        // A print dialog (not setup) also gets the printer's DC; nothing was shown.
        EXPECT_NE(dialog.GetPrinterDC(), nullptr);
        EXPECT_TRUE(ui.PrintDialogs().empty());
        DeleteDC(dialog.m_pd.hDC);
        GlobalFree(dialog.m_pd.hDevMode);
        GlobalFree(dialog.m_pd.hDevNames);
    }
}

TEST(PrintDialogDefaults, RefuseToOverwriteHandlesTheCallerHolds)
{
    CTestPrinters printers;
    HGLOBAL names = AfxCreateDevNamesBlock(kPrinterDriverName, "Mine", "", 0);
    PRINTDLG pd;
    pd.Flags = PD_RETURNDEFAULT;
    pd.hDevNames = names;
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDevNames, names);
    EXPECT_EQ(DeviceOf(names), "Mine");
    GlobalFree(names);
}

TEST(PrintDialogModal, CancelLeavesTheBlocksAlone)
{
    CTestPrinters printers;
    CScriptedUiServices ui;
    CAppPrinter app;
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES);
    ui.AnswerPrint({IDCANCEL, "Other", "", PD_PAGENUMS, 2, 3});
    EXPECT_EQ(AfxDoPrintDialog(&dialog, app.hDevMode, app.hDevNames), IDCANCEL);
    EXPECT_EQ(DeviceOf(app.hDevNames), kPdfPrinterName);
    EXPECT_EQ(dialog.m_pd.hDC, nullptr);
    EXPECT_FALSE(dialog.PrintRange());
    ASSERT_EQ(ui.PrintDialogs().size(), 1u);
}

TEST(PrintDialogModal, OkRewritesTheApplicationsBlocksInPlace)
{
    CTestPrinters printers;
    CScriptedUiServices ui;
    CAppPrinter app;
    AfxUpdatePrinterSelection(app.hDevMode, app.hDevNames, TRUE);
    const HGLOBAL namesBefore = app.hDevNames, modeBefore = app.hDevMode;
    CTempDir dir;
    const CString file = dir.File("chosen.pdf").c_str();
    ui.AnswerPrint({IDOK, kPdfPrinterName, file, PD_PAGENUMS, 2, 3});

    CPrintInfo info;
    info.SetMaxPage(5);
    info.m_pPD->m_pd.nFromPage = 1;
    info.m_pPD->m_pd.nToPage = 5;
    ASSERT_EQ(AfxDoPrintDialog(info.m_pPD, app.hDevMode, app.hDevNames), IDOK);
    // Same handles, new contents: whoever else holds them sees the choice.
    EXPECT_EQ(app.hDevNames, namesBefore);
    EXPECT_EQ(app.hDevMode, modeBefore);
    CString driver, device, output;
    ASSERT_TRUE(AfxReadDevNames(app.hDevNames, driver, device, output));
    EXPECT_EQ(output, file);
    EXPECT_TRUE(info.m_pPD->PrintRange());
    EXPECT_EQ(info.GetFromPage(), 2u);
    EXPECT_EQ(info.GetToPage(), 3u);
    EXPECT_NE(info.m_pPD->m_pd.hDC, nullptr);    // deleted by the print info

    // The dialog was shown with the page limits and the print flags.
    ASSERT_EQ(ui.PrintDialogs().size(), 1u);
    const PRINTDLG shown = ui.PrintDialogs()[0];
    EXPECT_EQ(shown.nMinPage, 1);
    EXPECT_EQ(shown.nMaxPage, 5);
    EXPECT_TRUE(shown.Flags & PD_RETURNDC);
    EXPECT_TRUE(shown.Flags & PD_NOSELECTION);
}

TEST(PrintDialogModal, SetupMakesNoDC)
{
    CTestPrinters printers;
    CScriptedUiServices ui;
    CAppPrinter app;
    CPrintDialog setup(TRUE);
    ASSERT_EQ(AfxDoPrintDialog(&setup, app.hDevMode, app.hDevNames), IDOK);
    EXPECT_EQ(setup.m_pd.hDC, nullptr);
    ASSERT_EQ(ui.PrintDialogs().size(), 1u);
    EXPECT_TRUE(ui.PrintDialogs()[0].Flags & PD_PRINTSETUP);
    EXPECT_NE(app.hDevNames, nullptr);
}

TEST(PrinterSelection, KeepsAnOfferedPrinterAndReplacesAVanishedOne)
{
    CTestPrinters printers;
    CTestPrinters::s_printers = {{"Office"}, ""};
    CAppPrinter app;
    app.hDevNames = AfxCreateDevNamesBlock(kPrinterDriverName, "Office", "", 0);
    AfxUpdatePrinterSelection(app.hDevMode, app.hDevNames, FALSE);
    EXPECT_EQ(DeviceOf(app.hDevNames), "Office");

    // A printer chosen on another system (a grid archive from elsewhere) is not offered here.
    CTestPrinters::s_printers = {{}, ""};
    AfxUpdatePrinterSelection(app.hDevMode, app.hDevNames, FALSE);
    EXPECT_EQ(DeviceOf(app.hDevNames), kPdfPrinterName);

    PRINTDLG pd;
    ASSERT_TRUE(AfxGetPrinterDeviceDefaults(&pd, app.hDevMode, app.hDevNames));
    EXPECT_EQ(pd.hDevNames, app.hDevNames);
    EXPECT_EQ(pd.hDevMode, app.hDevMode);
}

TEST(PrintDialogCopies, ComeFromTheDevModeWhenAsked)
{
    CTestPrinters printers;
    CPrintDialog dialog(FALSE, PD_USEDEVMODECOPIES);
    ASSERT_TRUE(dialog.GetDefaults());
    DEVMODE dm{};
    ASSERT_TRUE(dialog.GetDevMode(dm));
    dm.dmCopies = 4;
    dm.dmCollate = DMCOLLATE_TRUE;
    ASSERT_TRUE(AfxWriteDevModeBlock(dialog.m_pd.hDevMode, dm));
    dialog.m_pd.nCopies = 1;
    EXPECT_EQ(dialog.GetCopies(), 4);
    EXPECT_TRUE(dialog.PrintCollate());
    dialog.m_pd.Flags &= ~DWORD{PD_USEDEVMODECOPIES};
    EXPECT_EQ(dialog.GetCopies(), 1);
    DeleteDC(dialog.m_pd.hDC);
    GlobalFree(dialog.m_pd.hDevMode);
    GlobalFree(dialog.m_pd.hDevNames);
}

// The real dialog, as a machine without a printer shows it: every view's dialog and Print
// Setup list the PDF file, and choosing it hands the file back in the blocks. A graph's dialog
// and Print Setup hide the print-to-file box; they once hid the PDF file with it.
TEST(PrintDialogQt, EveryDialogOffersThePdfFile)
{
#if defined(__SANITIZE_THREAD__)
    // The real dialog's file-name completer starts Qt's file-information thread, whose hand-overs
    // to the UI thread run through Qt's uninstrumented locks in functions without symbols: the
    // thread checker reports them and no entry can name them narrowly. Nothing of ours runs there.
    GTEST_SKIP() << "Qt's file-information thread cannot be checked here";
#endif
    const QString kPdfEntry = "Print to File (PDF)";
    CPrintInfo table;
    CPrintDialog graph(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                  PD_HIDEPRINTTOFILE | PD_NOSELECTION | PD_RETURNDC);
    CPrintDialog setup(TRUE);
    struct Case
    {
        const char* name;
        DWORD flags;
    };
    const Case cases[] = {{"Table", table.m_pPD->m_pd.Flags},
                          {"Graph", graph.m_pd.Flags},
                          {"PrintSetup", setup.m_pd.Flags}};
    CTestPrinters printers;
    CTempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(std::string(c.name) + ".pdf");
        PRINTDLG pd;
        pd.Flags = c.flags;
        pd.hDevNames = AfxCreateDevNamesBlock(kPrinterDriverName, kPdfPrinterName, "",
                                              DN_DEFAULTPRN);
        pd.hDevMode = AfxCreateDevModeBlock(AfxDefaultDevMode(kPdfPrinterName));

        // Read and answered from the dialog's own loop; started with the test, so a dialog
        // that never came up leaves nothing to fire later.
        QStringList offered;
        QTimer answer;
        answer.setSingleShot(true);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal == nullptr)
                return;
            if (auto* list = modal->findChild<QComboBox*>("printers"); list != nullptr) {
                for (int i = 0; i < list->count(); ++i)
                    offered << list->itemText(i);
                list->setCurrentIndex(list->findText(kPdfEntry));
            }
            if (auto* name = modal->findChild<QLineEdit*>("filename"); name != nullptr)
                name->setText(QString::fromStdString(file));
            modal->accept();
            // A dialog that refuses its fields stays open: the test must not wait on it.
            if (modal->isVisible())
                modal->reject();
        });
        answer.start(0);
        const int result = AfxShowQtPrintDialog(pd);
        EXPECT_TRUE(offered.contains(kPdfEntry)) << offered.join(", ").toStdString();
        EXPECT_EQ(result, IDOK);
        CString driver, device, output;
        EXPECT_TRUE(AfxReadDevNames(pd.hDevNames, driver, device, output));
        EXPECT_EQ(device, kPdfPrinterName);
        EXPECT_EQ(output, CString(file.c_str()));
        GlobalFree(pd.hDevMode);
        GlobalFree(pd.hDevNames);
    }
}

// Print Setup says what it is: its title and its button, OK, and pressing OK with a PDF file
// that exists asks nothing and leaves the file be, since setup prints nothing. It was a print
// dialog titled "Print" whose Print button asked whether to overwrite the PDF. A print asks.
TEST(PrintDialogQt, PrintSetupIsTitledSoAndItsOkAsksNothing)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Qt's file-information thread cannot be checked here";
#endif
    struct Case
    {
        const char* name;
        BOOL setupOnly;
        const char* title;
        const char* button;
        bool asks;
    };
    const Case cases[] = {{"PrintSetup", TRUE, "Print Setup", "OK", false},
                          {"Print", FALSE, "Print", "&Print", true}};
    CTestPrinters printers;
    CTempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(std::string(c.name) + ".pdf");
        std::ofstream(file) << "kept";
        CPrintDialog dialog(c.setupOnly);
        PRINTDLG& pd = dialog.m_pd;
        pd.hDevNames = AfxCreateDevNamesBlock(kPrinterDriverName, kPdfPrinterName,
                                              file.c_str(), DN_DEFAULTPRN);
        pd.hDevMode = AfxCreateDevModeBlock(AfxDefaultDevMode(kPdfPrinterName));

        QString title;
        QString button;
        bool asked = false;
        QTimer question;
        question.setSingleShot(true);
        QObject::connect(&question, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal); box != nullptr) {
                asked = true;
                box->accept();
            }
        });
        QTimer answer;
        answer.setSingleShot(true);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal == nullptr)
                return;
            title = modal->windowTitle();
            QPushButton* ok = nullptr;
            if (auto* buttons = modal->findChild<QDialogButtonBox*>(); buttons != nullptr)
                ok = buttons->button(QDialogButtonBox::Ok);
            if (ok != nullptr) {
                button = ok->text();
                question.start(0);
                ok->click();
            }
            // A dialog still open after its button must not keep the test waiting.
            if (modal->isVisible())
                modal->reject();
        });
        answer.start(0);
        const int result = AfxShowQtPrintDialog(pd);
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_EQ(button.toStdString(), c.button);
        EXPECT_EQ(asked, c.asks);
        EXPECT_EQ(result, IDOK);
        std::string kept;
        std::ifstream(file) >> kept;
        EXPECT_EQ(kept, "kept");
        CString driver, device, output;
        EXPECT_TRUE(AfxReadDevNames(pd.hDevNames, driver, device, output));
        EXPECT_EQ(output, CString(file.c_str()));
        GlobalFree(pd.hDevMode);
        GlobalFree(pd.hDevNames);
        pd.hDevMode = pd.hDevNames = nullptr;
    }
}
