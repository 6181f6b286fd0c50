#pragma once

#include "services/ApplicationServices.h"

#include <vector>

// The application as the child frames and PC Setup see it: a connection type, a current
// rate-schedule path, the start-up file flag, and a count of the menu rebuilds asked for.
// Installs itself for its lifetime.
class CFrameServices final : public IApplicationServices
{
public:
    CFrameServices() : m_previous(SetApplicationServices(this)) {}
    ~CFrameServices() override { SetApplicationServices(m_previous); }
    CFrameServices(const CFrameServices&) = delete;
    CFrameServices& operator=(const CFrameServices&) = delete;

    CString GetProgramFolder() override { return CString(); }
    int GetConnType() override { return connType; }
    void SetConnType(int nConnType) override
    {
        connType = nConnType;
        connTypesSet.push_back(nConnType);
    }
    CString GetRateSchedulePath() override { return schedulePath; }
    void SetRateSchedulePath(const CString& strPath) override { schedulePath = strPath; }
    int FindUSBDevices(int, const CString&, CString&, int* loggerState, int, int, int,
                       int) override
    {
        *loggerState = 2;
        return 0;
    }
    int ProbeSerialLogger(const CString&) override { return -1; }
    int GetStartupFileFlag() const override { return startupFlag; }
    void SetStartupFileFlag(int nFlag) override { startupFlag = nFlag; }
    void RebuildToolsMenu() override { ++menuRebuilds; }

    int connType = 2;
    std::vector<int> connTypesSet;
    CString schedulePath = "/schedules/current.vrs";
    int startupFlag = 0;
    int menuRebuilds = 0;

private:
    IApplicationServices* m_previous;
};
