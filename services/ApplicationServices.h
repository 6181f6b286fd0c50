#pragma once

// What the settings classes below the application object need of it: the program folder, the
// connection type, the current rate-schedule path, the USB cable search, the serial wake-up
// probe, and for the child frames the start-up file flag and the menu rebuild. The
// application object installs itself at start-up; tests install a fake. Without
// one, the answers are those of a program that has not started: no folder, connection type 0,
// no cable, no port.

#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

class CLoggerInterface;
class CModelessMessageDateRangeBox;

class IApplicationServices
{
public:
    virtual ~IApplicationServices() = default;

    // The executable's folder, without a trailing "/".
    virtual CString GetProgramFolder() = 0;
    // 1 serial port, 2 USB cable; SetConnType also stores it in the installation settings and
    // rebuilds the menus.
    virtual int GetConnType() = 0;
    virtual void SetConnType(int nConnType) = 0;
    virtual CString GetRateSchedulePath() = 0;
    // Opening or saving a schedule file makes it the current one.
    virtual void SetRateSchedulePath(const CString& strPath) = 0;
    // The USB device manager's search: the number of cables found, the current one's name in
    // foundName, the logger state (1 a logger answers, 2 none).
    virtual int FindUSBDevices(int productId, const CString& deviceName, CString& foundName,
                               int* loggerState, int checkLogger, int b, int c, int d) = 0;
    // Opens the serial port with its messages off and wakes the logger: -1 when the port did
    // not open, 0 when it opened and no logger answered, 1 when a logger answered.
    virtual int ProbeSerialLogger(const CString& portName) = 0;

    // What the child frames need. 1 while a data file named on the command line waits for
    // its frame's first analysis, which clears it.
    virtual int GetStartupFileFlag() const { return 0; }
    virtual void SetStartupFileFlag(int) {}
    // Rebuilds the Tools and Help menus for the connection type, after the document menu
    // came or went.
    virtual void RebuildToolsMenu() {}
    // The one date-range label the graph views show while a thumb is dragged; none before the
    // main window exists.
    virtual CModelessMessageDateRangeBox* GetDateRangeBox() const { return nullptr; }
    // What the rate-schedule table needs: the current schedule's display name (the file's
    // name without folder and extension; "None" without one), and the main window's Open
    // Rate Schedule, which tells every window of the schedule the user chose. Without an
    // application: "None", and nothing opens.
    virtual CString GetRateScheduleName() const;
    virtual void OpenRateSchedule() {}

    // The firmware-update values of the run, never saved. Without an application nothing is
    // kept: no update is suppressed or available.
    virtual int GetCableUpdateSuppressed() const { return 0; }
    virtual void SetCableUpdateSuppressed(int) {}
    virtual int GetLoggerUpdateSuppressed() const { return 0; }
    virtual void SetLoggerUpdateAvailable(int) {}
    virtual void SetLoggerFirmwarePath(const CString&) {}
    virtual int GetProgrammingError() const { return 0; }

    // The one logger interface of the program, for the logger dialogs: made for a port with
    // its notify window (the one before deleted first), and deleted. Without an application
    // none is made.
    virtual CLoggerInterface* CreateLoggerInterface(const CString&, HWND) { return nullptr; }
    virtual void DeleteLoggerInterface() {}
};

// The installed services, or the ones of a program that has not started.
IApplicationServices* GetApplicationServices();
// Installs services (nullptr: none) and returns the ones replaced.
IApplicationServices* SetApplicationServices(IApplicationServices* services);
