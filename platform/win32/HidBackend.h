#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

// The system's record of a HID interface's capabilities (64 bytes, every field a USHORT). The
// report lengths count the report id byte, also for devices without numbered reports.
struct HIDP_CAPS
{
    USHORT Usage = 0;
    USHORT UsagePage = 0;
    USHORT InputReportByteLength = 0;
    USHORT OutputReportByteLength = 0;
    USHORT FeatureReportByteLength = 0;
    USHORT Reserved[17] = {};
    USHORT NumberLinkCollectionNodes = 0;
    USHORT NumberInputButtonCaps = 0;
    USHORT NumberInputValueCaps = 0;
    USHORT NumberInputDataIndices = 0;
    USHORT NumberOutputButtonCaps = 0;
    USHORT NumberOutputValueCaps = 0;
    USHORT NumberOutputDataIndices = 0;
    USHORT NumberFeatureButtonCaps = 0;
    USHORT NumberFeatureValueCaps = 0;
    USHORT NumberFeatureDataIndices = 0;
};
static_assert(sizeof(HIDP_CAPS) == 64);

// One HID interface as the enumeration sees it; reading it opens no device node.
struct HidDeviceInfo
{
    CString path;
    WORD vendorId = 0;
    WORD productId = 0;
    HIDP_CAPS caps;
};

// HID interfaces: enumeration, a handle per direction, whole reports with byte 0 the report id
// (0 for a device without numbered reports). hidapi serves hidraw nodes; tests put a simulated
// cable behind the same interface. Read and Write on different handles may run on two threads.
class IHidBackend
{
public:
    virtual ~IHidBackend() = default;

    // Every HID interface present, ordered by path, each path once.
    virtual std::vector<HidDeviceInfo> Enumerate() = 0;
    // 0 and a handle, or ERROR_ACCESS_DENIED (no rights), ERROR_DEVICE_NOT_CONNECTED (gone),
    // ERROR_FILE_NOT_FOUND or another error.
    virtual DWORD Open(const CString& path, BOOL forWrite, HANDLE* handle) = 0;
    // One input report into `report` (byte 0 the report id). ERROR_TIMEOUT when none came
    // within `timeoutMs`; that consumes nothing. ERROR_DEVICE_NOT_CONNECTED when the device
    // went away.
    virtual DWORD Read(HANDLE handle, BYTE* report, DWORD size, DWORD timeoutMs,
                       DWORD* received) = 0;
    // One output report, byte 0 its report id. 0 when written whole.
    virtual DWORD Write(HANDLE handle, const BYTE* report, DWORD size) = 0;
    virtual void Close(HANDLE handle) = 0;
};
