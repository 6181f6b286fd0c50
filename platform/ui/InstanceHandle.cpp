/*
 * Answers both handle queries with the module of the running executable.
 */
#include "platform/ui/InstanceHandle.h"

#include "platform/ui/Environment.h"

HINSTANCE AfxGetInstanceHandle()
{
    return GetModuleHandle(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    return GetModuleHandle(nullptr);
}
