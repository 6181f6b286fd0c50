/*
 * Isolates application tests from the machine they run on and lets them force failures.
 * CAppFolders makes temporary folders and points the environment at them through
 * CEnvironmentScope, which restores the old values when it ends. The recording USB manager answers
 * searches from preset fields, and the test application can fail its bitmaps or its start-up write
 * before the real code runs. CloseMainWindow sends the close message and leaves the wait for the
 * quit message to DispatchUntilQuit.
 */
#include "tests/app/AppTestSupport.h"

#include "widgets/SplashWnd.h"
#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "platform/core/Process.h"
#include "platform/ui/framework/Wnd.h"
#include "resources/Bitmaps.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

CEnvironmentScope::~CEnvironmentScope()
{
    // Newest first, because a name set twice has two entries. If HOME goes from a to b to c, the
    // list holds a, b; restoring b and then a ends at the original.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second.has_value())
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
}

void CEnvironmentScope::Keep(const std::string& name)
{
    const char* old = std::getenv(name.c_str());
    // Copies the text, since a later setenv may invalidate getenv's pointer; nullopt keeps an
    // unset variable distinct from an empty one.
    m_saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
}

void CEnvironmentScope::Set(const std::string& name, const std::string& value)
{
    Keep(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void CEnvironmentScope::Unset(const std::string& name)
{
    Keep(name);
    ::unsetenv(name.c_str());
}

int CRecordingUsbManager::FindMyUSBDevices(int productId, const CString& deviceName,
                                           CString& foundName, int* loggerStateOut,
                                           int checkLogger, int b, int c, int d)
{
    // Recorded before the outcome is known, so failed searches count too. Example: "VTOUusb 257 0
    // 1 1 0".
    searches.push_back(deviceName.str() + " " + std::to_string(productId) + " " +
                       std::to_string(checkLogger) + " " + std::to_string(b) + " " +
                       std::to_string(c) + " " + std::to_string(d));
    *loggerStateOut = 2;
    // The wanted name must start the cable's name: "VTOUusb" matches "VTOUusb0". On a miss
    // foundName is untouched and the state stays 2.
    if (cable.IsEmpty() || cable.Find(deviceName) != 0)
        return 0;
    foundName = cable;
    *loggerStateOut = loggerState;
    return 1;
}

BOOL CTestTorvellanApp::OnIdle(LONG lCount)
{
    if (idle)
        idle();
    return CTorvellanApp::OnIdle(lCount);
}

BOOL CTestTorvellanApp::RegisterBitmaps()
{
    return failBitmaps ? FALSE : CTorvellanApp::RegisterBitmaps();
}

CSplashScope::CSplashScope()
{
    RegisterResourceBitmaps();
    CSplashWnd::EnableSplashScreen(TRUE);
}

CSplashScope::~CSplashScope()
{
    // Closed before showing is disabled, so no window is left for the next test.
    if (CSplashWnd* wnd = CSplashWnd::GetSplashWnd())
        wnd->HideSplashScreen();
    CSplashWnd::EnableSplashScreen(FALSE);
}

std::optional<CShownSplash> ShownSplash()
{
    const CSplashWnd* wnd = CSplashWnd::GetSplashWnd();
    if (wnd == nullptr)
        return std::nullopt;
    CShownSplash shown{wnd->GetMode(), {}};
    for (int line = 1; line <= 5; ++line)
        shown.lines.emplace_back(wnd->GetLine(line).GetString());
    return shown;
}

void CTestTorvellanApp::WriteStartupFile(CFile& file, const CString& text)
{
    if (failStartupWrite)
        CFileException::ThrowOsError(28 /* ENOSPC: the disk is full */, file.GetFilePath());
    CTorvellanApp::WriteStartupFile(file, text);
}

CAppFolders::CAppFolders()
{
    for (const char* folder : {"program", "settings", "runtime", "home"})
        std::filesystem::create_directories(m_dir.Path() / folder);
    ::chmod(Runtime().c_str(), 0700);
    m_environment.Set("TORVELLAN_CONFIG_DIR", Settings());
    m_environment.Set("XDG_RUNTIME_DIR", Runtime());
    m_environment.Set("HOME", Home());
    m_environment.Set("XDG_CONFIG_HOME", Home() + "/.config");
    m_environment.Unset("windir");
    m_environment.Unset("TORVELLAN_SIMULATED_PORT");
    // Program() builds on m_dir, which is declared before m_environment and so is removed only
    // after the variables are restored.
    AfxSetModuleFileName((Program() + "/torvellan").c_str());
}

CAppFolders::~CAppFolders()
{
    AfxSetModuleFileName(CString());
}

bool CloseMainWindow(CWinApp& app)
{
    if (app.m_pMainWnd != nullptr && app.m_pMainWnd->m_hWnd != nullptr)
        app.m_pMainWnd->SendMessage(WM_CLOSE);
    return DispatchUntilQuit();
}

bool DispatchUntilQuit()
{
    // Bounded so that a missing quit message fails the test instead of hanging it.
    for (int round = 0; round < 1000; ++round) {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return true;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        AfxPumpPendingMessages();
    }
    return false;
}

std::optional<std::string> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteDataFileWithoutRecords(const std::string& path)
{
    // Header 122 bytes and extension 70, all zero but the version word at 76: 103 = 0x0067.
    // The record count at 70 stays 0.
    std::string bytes(122 + 70, '\0');
    // The low byte comes first; byte 77 stays 0, giving 103.
    bytes[76] = 0x67;
    std::ofstream(path, std::ios::binary) << bytes;
}
