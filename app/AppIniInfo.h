#pragma once

// The installation settings that travel with the program rather than with the user: the
// connection type to start with, the USB vendor and product ids last written to a cable, a
// product revision and the current rate-schedule path, kept in "TorvellanAppInfo.ini". The
// application object embeds one, reads it near the end of start-up and rewrites it at exit.
//
// The program folder's file is read first and the user's copy in the settings folder after it,
// so a user's value wins per key; only the user's copy is written (the program folder is the
// installation's, shared and often read-only).

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CAppIniInfo
{
public:
    CAppIniInfo() = default;
    virtual ~CAppIniInfo() = default;

    void SetDefaults();
    // Defaults, then the program folder's file, then the user's copy. A missing file is no
    // error; one that cannot be read (a folder, a read error) is named in a message and
    // skipped.
    void Read();
    // Rewrites the user's copy: six lines, CR LF each; the path line takes the application's
    // current rate-schedule path. A user's copy the last Read could not read is left as it is.
    void Write();
    // 1 for a comment or a line that set a value, 0 for a line without a known key.
    int ParseLine(CString strLine);

    void GetDefaultConnType(int& nConnType) const { nConnType = m_nDefaultConnType; }
    void SetDefaultConnType(int nConnType) { m_nDefaultConnType = nConnType; }
    CString GetRateSchedulePath() const { return m_strRateSchedulePath; }
    // Ids are 16-bit on the wire: stored cut to 16 bits.
    void SetVendorID(int nVendorID) { m_nVendorID = nVendorID & 0xFFFF; }
    void SetProductID(int nProductID) { m_nProductID = nProductID & 0xFFFF; }
    int GetVendorID() const { return m_nVendorID; }
    int GetProductID() const { return m_nProductID; }
    int GetProductRevision() const { return m_nProductRevision; }
    // The file read or written last.
    CString GetFilePath() const { return m_strFilePath; }

    static constexpr const char* kFileName = "TorvellanAppInfo.ini";

private:
    int m_nVendorID = 0;
    int m_nProductID = 0;
    int m_nProductRevision = 0;
    int m_nDefaultConnType = 0;
    CString m_strFilePath;
    CString m_strRateSchedulePath;
    BOOL m_bUserCopyUnreadable = FALSE;
};
