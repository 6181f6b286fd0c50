#pragma once

#include "services/ApplicationServices.h"

#include <atomic>

// The application's firmware-update values for tests of the cable and firmware code, with the
// program folder they search; installs itself for its lifetime. The flags are atomic: the
// cable offer may run on the retrieval worker.
class CFakeFirmwareServices final : public IApplicationServices
{
public:
    explicit CFakeFirmwareServices(const CString& folder = CString())
        : programFolder(folder), m_previous(SetApplicationServices(this))
    {
    }
    ~CFakeFirmwareServices() override { SetApplicationServices(m_previous); }
    CFakeFirmwareServices(const CFakeFirmwareServices&) = delete;
    CFakeFirmwareServices& operator=(const CFakeFirmwareServices&) = delete;

    CString GetProgramFolder() override { return programFolder; }
    int GetConnType() override { return 2; }
    void SetConnType(int) override {}
    CString GetRateSchedulePath() override { return CString(); }
    void SetRateSchedulePath(const CString&) override {}
    int FindUSBDevices(int, const CString&, CString&, int*, int, int, int, int) override
    {
        return 0;
    }
    int ProbeSerialLogger(const CString&) override { return -1; }

    int GetCableUpdateSuppressed() const override { return cableSuppressed; }
    void SetCableUpdateSuppressed(int n) override { cableSuppressed = n; }
    int GetLoggerUpdateSuppressed() const override { return loggerSuppressed; }
    void SetLoggerUpdateAvailable(int n) override { loggerAvailable = n; }
    void SetLoggerFirmwarePath(const CString& path) override { loggerPath = path; }
    int GetProgrammingError() const override { return programmingError; }

    CString programFolder;
    std::atomic<int> cableSuppressed{0};
    int loggerSuppressed = 0;
    int loggerAvailable = -1;     // -1: never set
    CString loggerPath;
    int programmingError = 10;

private:
    IApplicationServices* m_previous;
};
