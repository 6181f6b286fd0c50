#include "platform/ui/framework/WinMain.h"

#include "platform/core/Process.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/framework/Wnd.h"

#include <QApplication>

#include <clocale>
#include <csignal>
#include <memory>

int AfxWinMain(int argc, char** argv)
{
    // A write past the size limit set for the process (ulimit -f) fails with EFBIG and is told
    // as any failed save; the signal's default would end the program, open documents and all,
    // before the message and leave the save's temporary behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // A test process has made its own already; Qt keeps a reference to the count.
    static int qtArgc = 0;
    std::unique_ptr<QApplication> qtApp;
    if (QCoreApplication::instance() == nullptr) {
        qtArgc = argc;
        qtApp = std::make_unique<QApplication>(qtArgc, argv);
    }
    // Qt sets the user's locale; printf and strtod must keep reading "1.5".
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    AfxSetCommandLine(argc, argv);

    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return -1;
    pApp->SetProgramArguments(argc, argv);
    if (!pApp->InitApplication() || !pApp->InitInstance()) {
        if (pApp->m_pMainWnd != nullptr && pApp->m_pMainWnd->m_hWnd != nullptr)
            pApp->m_pMainWnd->DestroyWindow();
        return pApp->ExitInstance();
    }
    return pApp->Run();
}

void AfxEnsureGuiApplication(int& argc, char** argv)
{
    static QApplication* application = nullptr;    // kept for the life of the process
    if (application == nullptr && QCoreApplication::instance() == nullptr)
        application = new QApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
}
