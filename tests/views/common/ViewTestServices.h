#pragma once

#include "services/ApplicationServices.h"
#include "tests/support/TempDir.h"

#include <filesystem>

// What an analysis view reaches of the application in a test: a program folder of the test's
// own, a serial connection, no rate-schedule path and no logger found. Installed for its
// lifetime; the table and graph tests derive for what else their views ask.
class CViewTestServices : public IApplicationServices
{
public:
    CViewTestServices();
    ~CViewTestServices() override;
    CViewTestServices(const CViewTestServices&) = delete;
    CViewTestServices& operator=(const CViewTestServices&) = delete;

    CString GetProgramFolder() override { return m_programFolder.Path().c_str(); }
    int GetConnType() override { return 1; }
    void SetConnType(int) override {}
    CString GetRateSchedulePath() override { return CString(); }
    void SetRateSchedulePath(const CString&) override {}
    int FindUSBDevices(int, const CString&, CString&, int*, int, int, int, int) override
    {
        return 0;
    }
    int ProbeSerialLogger(const CString&) override { return -1; }

    const std::filesystem::path& ProgramFolder() const { return m_programFolder.Path(); }

private:
    CTempDir m_programFolder;
    IApplicationServices* m_previous;
};
