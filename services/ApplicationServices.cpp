/*
 * Keeps one process-wide atomic pointer to the installed services and hands out a do-nothing
 * fallback object while it is null, so callers need no null check.
 */
#include "services/ApplicationServices.h"

#include "resources/resource.h"

#include <atomic>

namespace {

class CNoApplicationServices final : public IApplicationServices
{
public:
    CString GetProgramFolder() override { return CString(); }
    int GetConnType() override { return 0; }
    void SetConnType(int) override {}
    CString GetRateSchedulePath() override { return CString(); }
    void SetRateSchedulePath(const CString&) override {}
    int FindUSBDevices(int, const CString&, CString&, int* loggerState, int, int, int,
                       int) override
    {
        // The caller may pass no state pointer; foundName keeps whatever it held.
        if (loggerState != nullptr)
            *loggerState = 2;
        return 0;
    }
    int ProbeSerialLogger(const CString&) override { return -1; }
};

std::atomic<IApplicationServices*> g_services{nullptr};

} // namespace

CString IApplicationServices::GetRateScheduleName() const
{
    CString none;
    none.LoadString(IDS_RATE_SCHEDULE_NONE);
    return none;
}

IApplicationServices* GetApplicationServices()
{
    static CNoApplicationServices none;
    IApplicationServices* services = g_services.load(std::memory_order_acquire);
    return services != nullptr ? services : &none;
}

IApplicationServices* SetApplicationServices(IApplicationServices* services)
{
    // Nothing is deleted here, so the replaced object must outlive callers still holding its
    // pointer. The first install returns nullptr, not the fallback; passing that back uninstalls
    // again.
    return g_services.exchange(services, std::memory_order_acq_rel);
}
