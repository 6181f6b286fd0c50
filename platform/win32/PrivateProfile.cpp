/*
 * Reads and edits initialisation files as lists of lines. A call turns the file name into a path,
 * takes the lines from the text held in memory for that path or else from the disk, and finds the
 * section and key by scanning. Writers change that list and hand it back to WriteIni, which sends
 * it to the same place. Nothing parsed outlives the call, so the next one sees what another
 * process has written meanwhile. One mutex covers the files and the held texts, and the functions
 * that read and write take it themselves.
 */
#include "platform/win32/PrivateProfile.h"

#include "platform/core/FileSystemCalls.h"
#include "platform/core/LastError.h"
#include "platform/win32/Registry.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Readers take it too, and ReadIni and WriteIni rely on their caller holding it. It is not
// recursive: code that holds it must not call the public profile functions that lock it.
std::mutex g_profileMutex;    // one writer at a time within the process

// "win.ini" becomes the settings folder plus "/win.ini", while "./win.ini" is left relative to the
// working directory. The resulting string is also the key of the held files, so both spellings
// would be two different entries there.
std::string FilePath(LPCSTR name)
{
    const std::string file = name != nullptr ? name : "";
    if (file.find('/') != std::string::npos)
        return file;
    return std::string(AfxGetSettingsFolder().GetString()) + "/" + file;
}

// Folds only a to z by hand, so the result does not depend on the C locale; bytes of accented
// letters must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// The result points into the caller's text, which must outlive it. Only blanks and tabs are
// removed.
std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    // This view has a null data pointer, as for the value of "key="; CopyText allows for that.
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The file as lines without their line ends, and whether it used CR LF.
struct CIniText
{
    std::vector<std::string> lines;
    // One line ending in CR LF is enough to set this, and WriteIni then ends all lines that way.
    bool crlf = false;
    bool exists = false;
    // The file is there but could not be read (a folder, a read error, no permission): it
    // reads as empty and is never written over, which would lose every line it holds.
    bool unreadable = false;
};

// Files held in memory by path (AfxHoldPrivateProfile), under g_profileMutex.
std::map<std::string, std::string>& HeldFiles()
{
    static std::map<std::string, std::string> held;
    return held;
}

// Lines end at LF; a last line without one is a line all the same.
CIniText ParseIni(std::string_view text)
{
    CIniText ini;
    ini.exists = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        // Without a LF the rest of the text is the last line and the loop ends. "a\nb" gives two
        // lines and "a\n" gives one, with no empty line after it.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            ini.crlf = true;
        }
        ini.lines.push_back(std::move(line));
    }
    return ini;
}

// Text held for the path takes the place of the disk file, whether or not that file exists.
CIniText ReadIni(const std::string& path)
{
    if (const auto held = HeldFiles().find(path); held != HeldFiles().end())
        return ParseIni(held->second);
    std::string text;
    if (!ReadFileContents(path, text)) {
        CIniText ini;
        // A file that does not exist is not unreadable: it gives no lines, and a write may then
        // create it. errno has to be looked at before another call can change it.
        ini.unreadable = errno != ENOENT;
        return ini;
    }
    return ParseIni(text);
}

// What a line says: it ends at a zero byte, so that a name never holds one and the
// zero-separated lists give each section and key as one name.
std::string_view LineText(const std::string& line)
{
    return Trim(std::string_view(line).substr(0, line.find('\0')));
}

// The section name of a "[name]" line, or nothing.
bool SectionName(const std::string& line, std::string_view& name)
{
    const std::string_view text = LineText(line);
    if (!text.starts_with('['))
        return false;
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos)
        return false;
    // The first ']' closes the name and what follows is ignored: "[ a ] x" gives "a". "[]" is a
    // header with an empty name, so it too ends the section before it.
    name = Trim(text.substr(1, close - 1));
    return true;
}

// The key and value of a "key=value" line (outside comments), or nothing.
bool KeyValue(const std::string& line, std::string_view& key, std::string_view& value)
{
    const std::string_view text = LineText(line);
    if (text.empty() || text[0] == ';')
        return false;
    // The first '=' divides the line, so "a=b=c" has the value "b=c". A ';' further along the line
    // belongs to the value.
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(text.substr(0, eq));
    value = Trim(text.substr(eq + 1));
    return true;
}

// The range of lines [begin, end) after the first header of the section; begin is npos when
// the section is missing.
struct CSectionRange
{
    // Index of the header line itself, so the entries start one after it. Test it for npos before
    // adding one, which would wrap to 0.
    std::size_t header = std::string::npos;
    std::size_t end = 0;
};

CSectionRange FindSection(const CIniText& ini, std::string_view section)
{
    CSectionRange range;
    for (std::size_t i = 0; i < ini.lines.size(); ++i) {
        std::string_view name;
        if (!SectionName(ini.lines[i], name))
            continue;
        // The next header ends the range whatever its name. If a section appears twice, only the
        // first is read and changed.
        if (range.header != std::string::npos) {
            range.end = i;
            return range;
        }
        if (EqualNoCase(name, section))
            range.header = i;
    }
    range.end = ini.lines.size();
    return range;
}

// Copies a zero-separated list with the system's rules for a buffer that is too small.
DWORD CopyList(const std::vector<std::string>& names, LPSTR out, DWORD nSize)
{
    std::string list;
    for (const std::string& n : names) {
        list += n;
        list += '\0';
    }
    if (nSize == 0)
        return 0;
    if (nSize == 1) {
        out[0] = '\0';
        return 0;
    }
    // One more byte is needed for the zero that ends the list. "ab" and "c" make 5 bytes and need
    // nSize 6; with 5, the first 3 bytes are copied, two zeros follow and 3 is returned.
    if (list.size() + 1 <= nSize) {
        std::memcpy(out, list.data(), list.size());
        out[list.size()] = '\0';
        // An empty list still ends in two zeros, for callers that look for the pair.
        if (list.empty() && nSize > 1)
            out[1] = '\0';
        return static_cast<DWORD>(list.size());
    }
    std::memcpy(out, list.data(), nSize - 2);
    out[nSize - 2] = '\0';
    out[nSize - 1] = '\0';
    return nSize - 2;
}

// Cuts the text to leave room for the zero: "hello" with nSize 4 gives "hel" and returns 3. With
// nSize 0 the buffer is not touched.
DWORD CopyText(std::string_view text, LPSTR out, DWORD nSize)
{
    if (nSize == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), nSize - 1);
    if (n > 0)    // an empty view may have no data at all
        std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<DWORD>(n);
}

// Builds the whole text again, so a last line that had no line end gets one. For a held file the
// new text stays in memory and the disk is not touched.
bool WriteIni(const std::string& path, const CIniText& ini)
{
    std::string text;
    for (const std::string& line : ini.lines) {
        text += line;
        text += ini.crlf ? "\r\n" : "\n";
    }
    if (const auto held = HeldFiles().find(path); held != HeldFiles().end()) {
        held->second = std::move(text);
        return true;
    }
    if (!ReplaceFileContents(path, text)) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

}  // namespace

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                              LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName)
{
    if (lpReturnedString == nullptr)
        return 0;
    std::lock_guard lock(g_profileMutex);
    const CIniText ini = ReadIni(FilePath(lpFileName));

    if (lpAppName == nullptr) {
        std::vector<std::string> names;
        for (const std::string& line : ini.lines) {
            std::string_view name;
            if (!SectionName(line, name))
                continue;
            bool seen = false;
            for (const std::string& n : names)
                seen = seen || EqualNoCase(n, name);
            // Sections that share a name are listed once, in the spelling that came first. The key
            // list below does no such check and repeats duplicates.
            if (!seen)
                names.emplace_back(name);
        }
        return CopyList(names, lpReturnedString, nSize);
    }

    const CSectionRange range = FindSection(ini, lpAppName);
    if (lpKeyName == nullptr) {
        std::vector<std::string> keys;
        if (range.header != std::string::npos)
            for (std::size_t i = range.header + 1; i < range.end; ++i) {
                std::string_view key;
                std::string_view value;
                if (KeyValue(ini.lines[i], key, value))
                    keys.emplace_back(key);
            }
        return CopyList(keys, lpReturnedString, nSize);
    }

    if (range.header != std::string::npos)
        for (std::size_t i = range.header + 1; i < range.end; ++i) {
            std::string_view key;
            std::string_view value;
            // The first matching key decides; later lines with the same key are not looked at.
            if (!KeyValue(ini.lines[i], key, value) || !EqualNoCase(key, Trim(lpKeyName)))
                continue;
            // At least two characters are required, or a lone quote would count as its own
            // partner. Blanks inside the quotes survive, because trimming came earlier.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return CopyText(value, lpReturnedString, nSize);
        }
    std::string_view fallback = lpDefault != nullptr ? lpDefault : "";
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.remove_suffix(1);
    return CopyText(fallback, lpReturnedString, nSize);
}

// Gets the text through GetPrivateProfileString, which takes the lock, so none is taken here.
// Digits are read up to the first other character: "12abc" gives 12.
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName)
{
    char text[64];
    const char marker[] = "\x01";    // a default no real value holds: tells "missing" apart
    GetPrivateProfileString(lpAppName, lpKeyName, marker, text, sizeof text, lpFileName);
    if (std::strcmp(text, marker) == 0)
        return static_cast<UINT>(nDefault);
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    unsigned long long value = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // "0x1F" gives 1, then 1 * 16 + 15 = 31. Setting bit 0x20 turns 'A' to 'F' into lower
        // case, so one subtraction serves both cases.
        for (p += 2; std::isxdigit(static_cast<unsigned char>(*p)); ++p)
            value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(*p))
                                                           ? *p - '0'
                                                           : (*p | 0x20) - 'a' + 10);
    } else {
        for (; *p >= '0' && *p <= '9'; ++p)
            value = value * 10 + static_cast<unsigned>(*p - '0');
    }
    // Keeps the low 32 bits, so 4294967297 gives 1. Negation is unsigned and wraps: "-5" gives
    // 4294967291, which is -5 when taken as an INT.
    const auto result = static_cast<UINT>(value);
    return negative ? 0u - result : result;
}

// Reads, changes and writes back under a single hold of the lock, so two threads cannot lose each
// other's changes. Deleting something that is not there succeeds without a write.
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName)
{
    if (lpAppName == nullptr || lpFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(g_profileMutex);
    const std::string path = FilePath(lpFileName);
    // The settings folder is made on first use; any other folder must exist already.
    if (std::filesystem::path(path).parent_path() ==
        std::filesystem::path(AfxGetSettingsFolder().GetString())) {
        // The error code keeps this call from throwing and is not looked at; a folder that could
        // not be made shows up when the file is written.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    }
    CIniText ini = ReadIni(path);
    if (ini.unreadable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    CSectionRange range = FindSection(ini, lpAppName);

    if (lpKeyName == nullptr) {
        if (range.header == std::string::npos)
            return TRUE;
        // Everything from the header up to the next header goes, comments and blank lines
        // included.
        ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(range.header),
                        ini.lines.begin() + static_cast<std::ptrdiff_t>(range.end));
        return WriteIni(path, ini) ? TRUE : FALSE;
    }

    // With a null text this line is not used: the paths below delete or return first.
    const std::string line = std::string(Trim(lpKeyName)) + "=" + (lpString ? lpString : "");
    if (range.header != std::string::npos) {
        std::size_t lastEntry = range.header;
        for (std::size_t i = range.header + 1; i < range.end; ++i) {
            std::string_view key;
            std::string_view value;
            // Remembers the last line that is not blank, comments included, so a new key goes
            // above the blank lines that separate the next section. With the header at 0, "a=1" at
            // 1 and a blank at 2, it is inserted at 2.
            if (!Trim(ini.lines[i]).empty())
                lastEntry = i;
            if (!KeyValue(ini.lines[i], key, value) || !EqualNoCase(key, Trim(lpKeyName)))
                continue;
            // Erasing shifts the later lines and makes range.end stale, which does no harm as the
            // function returns right after.
            if (lpString == nullptr)
                ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ini.lines[i] = line;
            return WriteIni(path, ini) ? TRUE : FALSE;
        }
        if (lpString == nullptr)
            return TRUE;
        ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1), line);
        return WriteIni(path, ini) ? TRUE : FALSE;
    }
    if (lpString == nullptr)
        return TRUE;
    ini.lines.push_back("[" + std::string(lpAppName) + "]");
    ini.lines.push_back(line);
    return WriteIni(path, ini) ? TRUE : FALSE;
}

// The three functions from here on pass a bare file name, which FilePath places in the settings
// folder.
DWORD GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                       LPSTR lpReturnedString, DWORD nSize)
{
    return GetPrivateProfileString(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize,
                                   "win.ini");
}

UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault)
{
    return GetPrivateProfileInt(lpAppName, lpKeyName, nDefault, "win.ini");
}

BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString)
{
    return WritePrivateProfileString(lpAppName, lpKeyName, lpString, "win.ini");
}

// Copies size bytes, zeros included, so the caller may free the text afterwards. Holding a name
// again replaces its text; letting go drops whatever was written into it.
void AfxHoldPrivateProfile(LPCSTR lpFileName, const char* text, std::size_t size)
{
    std::lock_guard lock(g_profileMutex);
    const std::string path = FilePath(lpFileName);
    if (text == nullptr)
        HeldFiles().erase(path);
    else
        HeldFiles()[path].assign(text, size);
}
