#pragma once

// What the application tests share: a program folder, settings, runtime and home folders of
// their own (set in the environment for the test's scope), a USB device manager that records
// its searches, and an application object whose splash and start-up file can be watched.

#include "app/TorvellanApp.h"
#include "comm/UsbDeviceManager.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets environment variables for a scope and puts the old values back.
class CEnvironmentScope
{
public:
    CEnvironmentScope() = default;
    ~CEnvironmentScope();
    CEnvironmentScope(const CEnvironmentScope&) = delete;
    CEnvironmentScope& operator=(const CEnvironmentScope&) = delete;
    void Set(const std::string& name, const std::string& value);
    void Unset(const std::string& name);

private:
    void Keep(const std::string& name);
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Finds a cable only when told to; records each search as "name check b c d".
class CRecordingUsbManager final : public IUsbDeviceManager
{
public:
    CRecordingUsbManager() : m_previous(SetUsbDeviceManager(this)) {}
    ~CRecordingUsbManager() override { SetUsbDeviceManager(m_previous); }
    BOOL IsUSBDetectionRunning() override { return FALSE; }
    BOOL IsDriverCableFound() override { return FALSE; }
    ILoggerCable* FindDeviceByName(const CString&) override { return nullptr; }
    int GetCurrentDeviceIndex() override { return -1; }
    BOOL IsDevicePresent(int) override { return FALSE; }
    int FindMyUSBDevices(int productId, const CString& deviceName, CString& foundName,
                         int* loggerState, int checkLogger, int b, int c, int d) override;
    int GetCableKind() override { return cableKind; }

    CString cable;              // the device name of the cable present; empty for none
    int loggerState = 1;        // what a search reports when it finds the cable
    int cableKind = 0;
    std::vector<std::string> searches;

private:
    IUsbDeviceManager* m_previous;
};

// The application object with its start-up file write and its pictures able to fail.
class CTestTorvellanApp : public CTorvellanApp
{
public:
    bool failStartupWrite = false;
    bool failBitmaps = false;
    // Runs each time the program idles, before its own idle work.
    std::function<void()> idle;

    BOOL OnIdle(LONG lCount) override;

protected:
    BOOL RegisterBitmaps() override;
    void WriteStartupFile(CFile& file, const CString& text) override;
};

// The splash family shown for real for a scope: pictures registered, showing enabled; the
// window still shown is closed and showing disabled again at the end.
class CSplashScope
{
public:
    CSplashScope();
    ~CSplashScope();
    CSplashScope(const CSplashScope&) = delete;
    CSplashScope& operator=(const CSplashScope&) = delete;
};

// The splash window shown now: its mode and its five lines as it draws them.
struct CShownSplash
{
    int mode;
    std::vector<std::string> lines;
};
std::optional<CShownSplash> ShownSplash();

// The folders of one start: <tmp>/program (with "torvellan" as the executable's path),
// <tmp>/settings, <tmp>/runtime (private), <tmp>/home.
class CAppFolders
{
public:
    CAppFolders();
    ~CAppFolders();
    std::string Program() const { return m_dir.File("program"); }
    std::string Settings() const { return m_dir.File("settings"); }
    std::string Runtime() const { return m_dir.File("runtime"); }
    std::string Home() const { return m_dir.File("home"); }
    std::string File(const std::string& name) const { return m_dir.File(name); }
    CEnvironmentScope& Environment() { return m_environment; }

private:
    CTempDir m_dir;
    CEnvironmentScope m_environment;
};

// Closes the main window as the user would and dispatches until the loop's quit message;
// FALSE when no quit came within the pumping bound.
bool CloseMainWindow(CWinApp& app);
// Dispatches what is posted until the loop's quit message; FALSE when none came within the
// pumping bound.
bool DispatchUntilQuit();
// The bytes of a file, or nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);
// Writes a data file of no records at path: what a test needs to have a document open. (An
// empty file is no data file and does not open.)
void WriteDataFileWithoutRecords(const std::string& path);
