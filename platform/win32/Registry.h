#pragma once

// The registry of the platform: a tree of keys holding typed values (REG_SZ, REG_DWORD,
// REG_BINARY and any other type number, kept as the bytes written), with the Win32 functions and
// results the program relies on. Each root lives in an INI-like file in the settings folder:
// TORVELLAN_CONFIG_DIR when set, else $XDG_CONFIG_HOME/VARN (~/.config/VARN). The "machine"
// root is a file of the current user, so nothing needs privileges. Every change is written
// through at once (a temporary file renamed over the old one), or once at the end of a batch
// (AfxBeginSettingsBatch); a file changed by another process is read again at the next call,
// or, inside a batch, at the next call after the batch. Names of keys and values compare
// without regard to ASCII case and keep the case they were created with. Safe from any thread.

#include "platform/core/LastError.h"
#include "platform/core/String.h"
#include "platform/core/SyncObject.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <string>

class CFileException;
struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

struct FILETIME
{
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};
using PFILETIME = FILETIME*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_MULTI_SZ 7
#define REG_QWORD 11

// Access rights of an opened key.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_NON_VOLATILE 0x0
#define REG_OPTION_VOLATILE 0x1
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

// Results beyond the common ones of LastError.h, with the system's values.
#ifndef ERROR_FILE_NOT_FOUND
#define ERROR_FILE_NOT_FOUND 2
#endif
#define ERROR_MORE_DATA 234
#define ERROR_NO_MORE_ITEMS 259
#define ERROR_BADDB 1009
#define ERROR_BADKEY 1010
#define ERROR_CANTWRITE 1013
#define ERROR_KEY_DELETED 1018

// The key functions. A missing key or value is ERROR_FILE_NOT_FOUND; a key whose handle lacks
// the right for an operation gives ERROR_ACCESS_DENIED; a closed or made-up handle
// ERROR_INVALID_HANDLE; a key deleted while open ERROR_KEY_DELETED; a settings file that cannot
// be written ERROR_CANTWRITE, the change then undone (a key whose deletion was undone is open
// as before). A handle whose key is missing from the file as read now (another process
// rewrote it, the settings folder changed) gives ERROR_KEY_DELETED until the key is back.
// Names: up to 255 characters per key name, no control characters, no empty part between
// backslashes, at most 512 levels below the root.
LSTATUS RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                       REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                       PHKEY phkResult, LPDWORD lpdwDisposition);
LSTATUS RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LSTATUS RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                     PHKEY phkResult);
LSTATUS RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LSTATUS RegCloseKey(HKEY hKey);
LSTATUS RegFlushKey(HKEY hKey);

// Stores cbData bytes exactly as given, under the type given (a REG_SZ counts its terminating
// zero in cbData, as the system expects). A NULL or empty name is the key's default value.
LSTATUS RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                      const BYTE* lpData, DWORD cbData);
// Gives the value with its stored type and bytes, never converted. With lpData NULL only the
// type and size; a buffer smaller than the value gives ERROR_MORE_DATA, the needed size in
// *lpcbData and the buffer untouched.
LSTATUS RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                        LPBYTE lpData, LPDWORD lpcbData);

// Subkeys are enumerated in the system's order (names compared in upper case), values in the
// order they were first written. Past the end: ERROR_NO_MORE_ITEMS. A name buffer (in
// characters, terminating zero included) too small gives ERROR_MORE_DATA; for a value whose data
// does not fit, *lpcbData then holds the size needed.
LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName,
                     LPDWORD lpReserved, LPSTR lpClass, LPDWORD lpcchClass,
                     PFILETIME lpftLastWriteTime);
LSTATUS RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);
LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                     LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LSTATUS RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                        LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                        LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                        LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime);

// Deletes a subkey that has no subkeys of its own (ERROR_ACCESS_DENIED otherwise, as on the
// system), with its values.
LSTATUS RegDeleteKey(HKEY hKey, LPCSTR lpSubKey);
LSTATUS RegDeleteValue(HKEY hKey, LPCSTR lpValueName);

// A batch: from its beginning to the end of the outermost batch, changes made from any thread
// are kept in memory (every call sees them) and each root's file that changed is written once
// at the end, with one temporary, one sync and one rename, however many values changed: a
// change costs a rewrite of the whole file, so a program storing many values stores them in
// one batch. A batch reads each root's file once, at its first call on that root: the batch
// works on the settings as they were then, with its own changes, and a rewrite by another
// process shows after it, so that a long walk does not look at the file at every call.
// The end gives ERROR_CANTWRITE when a file could not be written; the batch's changes to that
// root are then undone, as a single change's are. RegFlushKey inside a batch writes the key's
// file at once. Ending a batch that was not begun: ERROR_INVALID_PARAMETER.
void AfxBeginSettingsBatch();
LSTATUS AfxEndSettingsBatch();

// A batch for one scope: begun when made, ended by End (which gives the result) or, failing
// that, when it goes.
class CSettingsBatch
{
public:
    CSettingsBatch();
    ~CSettingsBatch();
    CSettingsBatch(const CSettingsBatch&) = delete;
    CSettingsBatch& operator=(const CSettingsBatch&) = delete;
    LSTATUS End();

private:
    bool m_ended = false;
};

// The settings folder in use right now (created on first write, not here).
CString AfxGetSettingsFolder();

// The settings file's lines: blanks before and after a line are passed over, and a line
// ends at LF, CR LF or CR; a UTF-8 byte-order mark before the first line is passed over.
// Every other line must be a comment (;), a section ([key path]) or a value: a file with a
// line the store cannot read is refused whole as one past the limits is, since writing it
// back without that line would lose the setting it held.
//
// What a settings file may hold. Each key keeps its own name, so reading and writing cost in
// proportion to the file; these bound the whole, counted as the store writes the file (a
// control byte in quotes takes four bytes, a parent implied by its children none). The
// program's own keys (kSettingsOwnKey and below) have a share of their own, large enough for
// the most they can hold (a rate schedule of 32,766 periods takes some 4.5 MB), and the other
// keys the rest: whatever else a file holds, the program's settings have their room. A file
// past a share, or past the key limits, is refused whole (as one that a hand edit, damage or
// a planted file swelled), and so is a file that leaves the program's share no room for one
// more byte and one more key or value (its share full to the last), or that is as large as
// the whole limit: a file the store reads takes a change of the program's settings. A file
// that cannot be read (a folder in its place, a read error, no permission) is refused too.
// A refused file's root reads as empty, and the store never writes over the file: every
// change to that root gives ERROR_CANTWRITE until the file is replaced or removed. A change
// that would take the file past a share gives ERROR_CANTWRITE and is undone (one may fill the
// program's share to its last byte; the file is then refused at its next reading); a key
// deeper than allowed is refused as any malformed name is.
constexpr std::size_t kSettingsMaxFileBytes = 16u << 20;
constexpr std::size_t kSettingsMaxEntries = 1u << 18;    // keys and values together
constexpr const char kSettingsOwnKey[] = "Software\\VARN";    // in each root
constexpr std::size_t kSettingsOwnBytes = 6u << 20;      // of kSettingsMaxFileBytes
constexpr std::size_t kSettingsOwnEntries = 1u << 16;    // of kSettingsMaxEntries
constexpr std::size_t kSettingsMaxKeyDepth = 512;        // levels below the root
constexpr std::size_t kSettingsMaxKeyNameLength = 255;   // characters of one level's name

enum class ESettingsRefusal
{
    FileTooLarge,      // past a share of kSettingsMaxFileBytes, as written back (or as read)
    TooManyEntries,    // past a share of kSettingsMaxEntries keys and values
    KeyPathTooLong,    // a key deeper than kSettingsMaxKeyDepth or a name longer than allowed
    UnreadableLine,    // a line that is no comment, section or value
    Unreadable,        // the file could not be read: the errno says why
};

// Told once for each refused version of a settings file, on the thread whose call read it,
// after the store has let go of its lock (the handler may use the store). `line` is the
// number of the first line the store could not read (from 1), 0 for the other reasons;
// `nErrno` the system's error of a file that could not be read, 0 for the other reasons. None
// by default.
using SettingsRefusedHandler = void (*)(const char* file, ESettingsRefusal reason,
                                        std::size_t line, int nErrno);
void AfxSetSettingsRefusedHandler(SettingsRefusedHandler handler);

// Why the last change, flush or batch's end that wrote the settings failed (ERROR_CANTWRITE):
// `error` filled with the cause, the errno and the file (or the folder that could not be
// made), as a save tells it. FALSE, `error` untouched, when that one wrote every file.
BOOL AfxGetSettingsWriteError(CFileException& error);
// TRUE when that failure was a write to a file the store refused (`error` then names it with
// no reason): the refusal was told as the file was read, with what it means for saving.
BOOL AfxSettingsWriteFailedOnARefusedFile();
// TRUE when that failure was the store's own limit (the file would have passed a share of
// kSettingsMaxFileBytes or kSettingsMaxEntries), with which one in `limit`: `error` then names
// the file with no reason of the system's.
BOOL AfxSettingsWriteFailedOnALimit(ESettingsRefusal& limit);
// TRUE when that failure came after the new file had replaced the old one (its folder could
// not be synchronised): the new settings are in the file, but a power cut may still lose them.
BOOL AfxSettingsWriteReachedTheFile();

// The store's file form in memory, for settings text that does not come from a root's file
// (and for the fuzzer, which hands the reader thousands of texts a second): the first puts
// the keys the text holds in place of the root's, read exactly as the root's file is read,
// and leaves the file alone until it changes; the second gives the text the root's file is
// written with. ERROR_INVALID_PARAMETER (or an empty text) for a handle that is not a root;
// ERROR_BADDB for a text past the limits above, which leaves the root empty and refused.
LSTATUS AfxReadSettingsText(HKEY hKey, const char* text, std::size_t size);
std::string AfxGetSettingsText(HKEY hKey);
