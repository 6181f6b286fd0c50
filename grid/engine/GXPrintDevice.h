#pragma once

#include "platform/core/Object.h"

// The printer settings kept with a grid; the parameter object attaches, copies and deletes
// one. The settings themselves come with the print-device feature; here it holds no device data.
class CGXPrintDevice : public CObject
{
    DECLARE_DYNCREATE(CGXPrintDevice)
public:
    CGXPrintDevice() = default;
    ~CGXPrintDevice() override = default;
    CGXPrintDevice(const CGXPrintDevice&) = delete;
    // Copies the printer device data of the other device.
    virtual CGXPrintDevice& operator=(const CGXPrintDevice& src);
};
