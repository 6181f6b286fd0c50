/*
 * Maps port names to device nodes and hands out backends made by a replaceable factory, held in
 * one function-local static that creating and installing share.
 */
#include "platform/win32/SerialBackend.h"

#include "platform/win32/TermiosSerialBackend.h"

#include <utility>

namespace {

SerialBackendFactory& InstalledFactory()
{
    static SerialBackendFactory factory;
    return factory;
}

}

BOOL SerialDevicePath(const CString& portName, CString& path)
{
    const std::string& name = portName.str();
    if (name.rfind("/dev/", 0) == 0) {
        path = portName;
        return TRUE;
    }
    // At most 12 characters leave nine digits, too few to overflow `number`. COM3 gives
    // /dev/ttyS2, and COM0 is refused further down because the numbering starts at 1.
    if (name.rfind("COM", 0) != 0 || name.size() == 3 || name.size() > 12)
        return FALSE;
    unsigned long long number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return FALSE;
        number = number * 10 + static_cast<unsigned>(name[i] - '0');
    }
    if (number < 1)
        return FALSE;
    path.Format("/dev/ttyS%llu", number - 1);
    return TRUE;
}

std::unique_ptr<ISerialBackend> CreateSerialBackend()
{
    // An empty std::function tests false, which selects the termios backend.
    if (const SerialBackendFactory& factory = InstalledFactory())
        return factory();
    return std::make_unique<CTermiosSerialBackend>();
}

SerialBackendFactory SetSerialBackendFactory(SerialBackendFactory factory)
{
    return std::exchange(InstalledFactory(), std::move(factory));
}
