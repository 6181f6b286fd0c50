/*
 * Looks up single profile values under two profile names and words the settings store's failures
 * for the user. A read opens the section of the current profile or, failing that, the legacy one;
 * an entry missing from an opened section is looked for in the legacy section too. A value found
 * there is written back through the application object, so that a later read can find it in the
 * current profile. The message functions take their state from the settings store, since the class
 * has no data members.
 */
#include "services/RegistryHelper.h"

#include "platform/core/Endian.h"
#include "platform/core/FileException.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

#include <cstdint>
#include <vector>

namespace {

// Reads a 4-byte value; FALSE when the value is missing or of another size.
BOOL ReadDword(HKEY hKey, LPCSTR lpszEntry, int& value)
{
    // A longer value makes the query fail and a shorter one fails the size test. The type is not
    // compared, and value stays untouched on failure.
    BYTE bytes[4] = {};
    DWORD size = sizeof bytes;
    DWORD type = 0;
    if (::RegQueryValueEx(hKey, lpszEntry, nullptr, &type, bytes, &size) != ERROR_SUCCESS ||
        size != sizeof bytes)
        return FALSE;
    // The bytes are stored lowest first: 2C 01 00 00 gives 300.
    value = static_cast<int>(ReadU32LE(bytes));
    return TRUE;
}

// Asks for the size, reads that much and takes the text up to its first zero.
BOOL ReadString(HKEY hKey, LPCSTR lpszEntry, CString& value)
{
    DWORD size = 0;
    DWORD type = 0;
    if (::RegQueryValueEx(hKey, lpszEntry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return FALSE;
    // The extra byte is never offered to the second query, so it stays zero and ends a text that
    // was stored without a terminator.
    std::vector<BYTE> buffer(size + 1, 0);
    if (::RegQueryValueEx(hKey, lpszEntry, nullptr, &type, buffer.data(), &size) !=
        ERROR_SUCCESS)
        return FALSE;
    value = reinterpret_cast<const char*>(buffer.data());
    return TRUE;
}

// The read callable takes an open key and the value to fill, which lets numbers and texts share
// one search. When neither section opens, fromLegacy keeps the caller's value, so callers start it
// at FALSE.
template <typename T, typename Read>
BOOL ReadWithFallback(CRegistryHelper& helper, LPCSTR lpszSection, Read read, T& value,
                      BOOL& fromLegacy)
{
    HKEY hKey = nullptr;
    BOOL legacy = FALSE;
    if (helper.OpenSectionKey(HKEY_CURRENT_USER, lpszSection, &hKey, &legacy) != ERROR_SUCCESS)
        return FALSE;
    BOOL found = read(hKey, value);
    ::RegCloseKey(hKey);
    fromLegacy = found && legacy;
    // This serves a current section that exists but lacks the entry. If the first key was already
    // the legacy one, the same section is merely searched again.
    if (!found) {
        HKEY hLegacy = nullptr;
        if (helper.OpenLegacySectionKey(HKEY_CURRENT_USER, lpszSection, &hLegacy) ==
            ERROR_SUCCESS) {
            found = read(hLegacy, value);
            fromLegacy = found;
            ::RegCloseKey(hLegacy);
        }
    }
    return found;
}

} // namespace

// Without an application strPath stays as it was passed, so the callers here hand in an empty text
// and take a still empty one as failure.
void CRegistryHelper::GetSectionKeyPath(CString& strPath, LPCSTR lpszSection)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    strPath.Format("Software\\%s\\%s\\%s", pApp->m_pszRegistryKey ? pApp->m_pszRegistryKey : "",
                   pApp->m_pszProfileName ? pApp->m_pszProfileName : "", lpszSection);
}

void CRegistryHelper::GetLegacySectionKeyPath(CString& strPath, LPCSTR lpszProfile,
                                              LPCSTR lpszSection)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    strPath.Format("Software\\%s\\%s\\%s", pApp->m_pszRegistryKey ? pApp->m_pszRegistryKey : "",
                   lpszProfile, lpszSection);
}

LONG CRegistryHelper::OpenSectionKey(HKEY hRoot, LPCSTR lpszSection, HKEY* phKey, BOOL* pbLegacy)
{
    if (pbLegacy != nullptr)
        *pbLegacy = FALSE;
    CString path;
    GetSectionKeyPath(path, lpszSection);
    if (path.IsEmpty())
        return ERROR_INVALID_PARAMETER;
    LONG status = ::RegOpenKeyEx(hRoot, path, 0, KEY_READ, phKey);
    // Any failure leads to the legacy profile, not just a missing key. The status returned is then
    // that of the second attempt.
    if (status != ERROR_SUCCESS) {
        status = OpenLegacySectionKey(hRoot, lpszSection, phKey);
        if (status == ERROR_SUCCESS && pbLegacy != nullptr)
            *pbLegacy = TRUE;
    }
    return status;
}

LONG CRegistryHelper::OpenLegacySectionKey(HKEY hRoot, LPCSTR lpszSection, HKEY* phKey)
{
    CString path;
    GetLegacySectionKeyPath(path, kLegacyProfile, lpszSection);
    if (path.IsEmpty())
        return ERROR_INVALID_PARAMETER;
    return ::RegOpenKeyEx(hRoot, path, 0, KEY_READ, phKey);
}

int CRegistryHelper::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    int value = nDefault;
    BOOL fromLegacy = FALSE;
    const auto read = [lpszEntry](HKEY hKey, int& out) { return ReadDword(hKey, lpszEntry, out); };
    if (!ReadWithFallback(*this, lpszSection, read, value, fromLegacy))
        return nDefault;
    // The result of the write is not looked at: the value was read and is returned even if it
    // could not be copied.
    if (fromLegacy) {
        if (CWinApp* pApp = AfxGetApp(); pApp != nullptr)
            pApp->WriteProfileInt(lpszSection, lpszEntry, value);
    }
    return value;
}

CString CRegistryHelper::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry,
                                          const CString& strDefault)
{
    CString value;
    BOOL fromLegacy = FALSE;
    const auto read = [lpszEntry](HKEY hKey, CString& out) {
        return ReadString(hKey, lpszEntry, out);
    };
    if (!ReadWithFallback(*this, lpszSection, read, value, fromLegacy))
        return strDefault;
    if (fromLegacy) {
        if (CWinApp* pApp = AfxGetApp(); pApp != nullptr)
            pApp->WriteProfileString(lpszSection, lpszEntry, value);
    }
    return value;
}

CString CRegistryHelper::LastWriteFailure()
{
    // The generic cause and the settings folder are only a starting value, which the store's own
    // failure replaces.
    CFileException failure(CFileException::genericException, -1, AfxGetSettingsFolder());
    AfxGetSettingsWriteError(failure);
    if (ESettingsRefusal limit{}; AfxSettingsWriteFailedOnALimit(limit)) {
        CString which;
        // Shifting right by 20 turns bytes into whole mebibytes, as 8388608 would become 8. The
        // casts give the variadic Format arguments the width of unsigned.
        if (limit == ESettingsRefusal::TooManyEntries)
            which.Format(IDS_SETTINGS_FULL_ENTRIES, static_cast<unsigned>(kSettingsMaxEntries),
                         static_cast<unsigned>(kSettingsOwnEntries));
        else
            which.Format(IDS_SETTINGS_FULL_SIZE, static_cast<unsigned>(kSettingsMaxFileBytes >> 20),
                         static_cast<unsigned>(kSettingsOwnBytes >> 20));
        CString text;
        text.Format(IDS_SETTINGS_FULL, failure.m_strFileName.GetString(), which.GetString());
        return text;
    }
    char reason[1024] = "";
    failure.GetErrorMessage(reason, sizeof reason);
    return reason;
}

void CRegistryHelper::ReportNotSaved()
{
    // The refusal was told as the file was read, with what it means for saving.
    if (AfxSettingsWriteFailedOnARefusedFile())
        return;
    CString text;
    // Both texts are formatted with the same single string, so their resources must agree in that
    // placeholder.
    text.Format(AfxSettingsWriteReachedTheFile() ? IDS_SETTINGS_NOT_SYNCED
                                                 : IDS_SETTINGS_NOT_SAVED,
                LastWriteFailure().GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// The line matters only for UnreadableLine and nErrno only for Unreadable. A reason without a case
// gives an empty text.
CString CRegistryHelper::RefusalReason(ESettingsRefusal reason, std::size_t line, int nErrno)
{
    CString text;
    switch (reason) {
    case ESettingsRefusal::FileTooLarge:
        text.Format(IDS_SETTINGS_REFUSED_SIZE, static_cast<unsigned>(kSettingsMaxFileBytes >> 20),
                    static_cast<unsigned>(kSettingsOwnBytes >> 20));
        break;
    case ESettingsRefusal::TooManyEntries:
        text.Format(IDS_SETTINGS_REFUSED_ENTRIES, static_cast<unsigned>(kSettingsMaxEntries),
                    static_cast<unsigned>(kSettingsOwnEntries));
        break;
    case ESettingsRefusal::KeyPathTooLong:
        text.Format(IDS_SETTINGS_REFUSED_KEY_PATH, static_cast<unsigned>(kSettingsMaxKeyDepth),
                    static_cast<unsigned>(kSettingsMaxKeyNameLength));
        break;
    case ESettingsRefusal::UnreadableLine:
        text.Format(IDS_SETTINGS_REFUSED_LINE, static_cast<unsigned>(line));
        break;
    case ESettingsRefusal::Unreadable: {
        // The cause as every file message tells it, of the file the box has named already.
        const CFileException cause(CFileException::ErrnoToException(nErrno), nErrno, "it");
        char message[512] = "";
        cause.GetErrorMessage(message, sizeof message);
        text = message;
        // Only a first letter from A to Z is made small, 'A' giving 65 - 65 + 97, which is 'a'.
        // Other first bytes, such as those of a UTF-8 character, stay.
        if (!text.IsEmpty() && text[0] >= 'A' && text[0] <= 'Z')
            text.SetAt(0, static_cast<char>(text[0] - 'A' + 'a'));
        break;
    }
    }
    return text;
}
