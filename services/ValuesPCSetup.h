#pragma once

// The PC Setup values: data folder, default analysis and its parameters, serial port and
// connection type, with their defaults, loaded from and saved to the profile's "Settings"
// section. Every user makes a fresh object on the stack when it needs them; the PC Setup
// dialog writes the fields directly before it saves. It also turns the saved port choice into
// the name of the port a logger command is to use.

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>

class CValuesPCSetup
{
public:
    // Defaults, then the saved values, then the application's connection type.
    CValuesPCSetup();
    virtual ~CValuesPCSetup() = default;

    void Load();
    // Writes the seven values; the result of the last write, 0 without an application.
    BOOL Save();

    CString& GetDataDirectory() { return m_strDataDirectory; }
    int GetReportID() const { return m_nReportID; }
    int GetBucketSizeID() const { return m_nBucketSizeID; }
    int GetPeriodID() const { return m_nPeriodID; }
    int GetDaysID() const { return m_nDaysID; }
    int GetZoomID() const { return m_nZoomID; }
    int GetConnType() const { return m_nConnType; }

    // 1 with a port name ready for a logger command: a USB cable's device name (connection
    // type 2 then), else the saved serial port (connection type 1). 0 when the connection type
    // is USB and no cable is there, when no serial port exists ("COM1" then), or when the saved
    // port opens but no logger answers its wake-up.
    int ResolvePortName(CString& strPortName, int* pLoggerState, int nOption);

    // The data folder when none is saved: "<program folder>/DATA" when it exists and files can
    // be made in it, else "<documents>/Torvellan".
    static CString DefaultDataDirectory();
    // Whether files can be made in a folder. Tests replace it (permission bits do not stop
    // root); an empty probe puts the real one back. Returns the one replaced.
    using DataFolderProbe = std::function<BOOL(const CString& folder)>;
    static DataFolderProbe SetDataFolderProbe(DataFolderProbe probe);

    CString m_strDataDirectory;
    int m_nReportID = 32790;    // Summary
    int m_nBucketSizeID = 2;    // 15 minutes
    int m_nPeriodID = 0;        // daily
    int m_nDaysID = 0;          // all days
    int m_nZoomID = 0;          // a week
    int m_nPort = 0;            // index into the system's serial-port list
    int m_nConnType = 2;        // USB cable
};
