#pragma once

// Reads single values of the user's profile (HKEY_CURRENT_USER\Software\VARN\Torvellan),
// falling back to the older product's profile ("Torvellan 2000") when the current one lacks the
// section or the value, and copying a value found there into the current profile. The older
// profile is only read. Made on the stack where needed.

#include "platform/core/String.h"
#include "platform/win32/Registry.h"

#include <cstddef>

class CRegistryHelper
{
public:
    virtual ~CRegistryHelper() = default;

    // "Software\<registry key>\<profile>\<section>" of the application; nothing without one.
    void GetSectionKeyPath(CString& strPath, LPCSTR lpszSection);
    // The same under another profile name.
    void GetLegacySectionKeyPath(CString& strPath, LPCSTR lpszProfile, LPCSTR lpszSection);
    // Opens the section of the current profile for reading, else the older profile's (then
    // *pbLegacy is TRUE). The registry's status; the caller closes the key.
    LONG OpenSectionKey(HKEY hRoot, LPCSTR lpszSection, HKEY* phKey, BOOL* pbLegacy);
    LONG OpenLegacySectionKey(HKEY hRoot, LPCSTR lpszSection, HKEY* phKey);
    // The value, or nDefault when neither profile has it. Never fails towards the caller.
    int GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, const CString& strDefault);

    // Tells the user, once for a save, that settings could not be stored, naming the file and
    // the reason (AfxGetSettingsWriteError): the store keeps its old file, and without a word
    // the old settings came back at the next start. A save whose file is in place but not
    // confirmed by the disk says so instead. Nothing for a file the store refused: its
    // refusal was told as it was read.
    static void ReportNotSaved();
    // The file and the reason of the store's last failed write, as a file message gives them
    // (a file full to the store's limit names the limit); the settings folder when the store
    // has no failed write to tell of.
    static CString LastWriteFailure();
    // Why the store refused a settings file at its reading, for the box that names the file:
    // the limit it passed, with its figures, the line it could not read, or why the system
    // could not read it (`nErrno`).
    static CString RefusalReason(ESettingsRefusal reason, std::size_t line, int nErrno = 0);

    static constexpr const char* kLegacyProfile = "Torvellan 2000";
};
