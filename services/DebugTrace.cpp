#include "services/DebugTrace.h"

#include "platform/core/Clock.h"
#include "platform/core/Time.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// The program keeps this much of a format; what follows is dropped before formatting.
constexpr std::size_t kFormatLimit = 110;

std::atomic<int> g_traceSwitch{0};

// The file's state: which file, and whether the next line starts it afresh (the first line of
// a run replaces the previous run's file). The file is opened and closed around every line, so
// a crash loses nothing. One lock for all: command workers, cable threads and the firmware
// thread trace at the same time.
struct CTraceFile
{
    std::mutex mutex;
    bool startNewFile = true;
    std::string folder;           // empty: the default user folder
    std::string programFolder;    // empty: the executable's folder
};

CTraceFile& TraceFile()
{
    static CTraceFile file;
    return file;
}

std::string DefaultFolder()
{
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? std::string(home) + "/.cache" : std::string();
}

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();    // no name to give the file; it is then "ODSLogFile.txt"
    const std::string exe(path, static_cast<std::size_t>(length));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// The last name of a folder: "/opt/P/Torvellan" gives "Torvellan".
std::string LastName(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

// Where a conversion starting at `percent` ends (one past its conversion character), or npos
// when the format ends first.
std::size_t ConversionEnd(const char* format, std::size_t length, std::size_t percent)
{
    std::size_t i = percent + 1;
    while (i < length && std::strchr("-+ #0'123456789.*hlLqjztI", format[i]) != nullptr)
        ++i;
    return i < length ? i + 1 : std::string::npos;
}

// The format cut to its first kFormatLimit bytes. A cut that would split a conversion ("%5.",
// a lone "%") backs off to before it: a torn conversion would read an argument of the wrong
// type or none. A cut inside a UTF-8 character backs off to its start.
std::string CutFormat(const char* format)
{
    const std::size_t length = std::strlen(format);
    std::size_t cut = length < kFormatLimit ? length : kFormatLimit;
    for (std::size_t i = 0; i < cut; ++i) {
        if (format[i] != '%')
            continue;
        const std::size_t end = ConversionEnd(format, length, i);
        if (end == std::string::npos || end > cut) {
            cut = i;
            break;
        }
        i = end - 1;
    }
    while (cut > 0 && cut < length && (static_cast<unsigned char>(format[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(format, cut);
}

// A format applied to no arguments: "%%" becomes "%", other conversions stay as they are.
std::string WithoutArguments(const std::string& format)
{
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        text += format[i];
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%')
            ++i;
    }
    return text;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes one line to the trace file, adding its line end when missing: 1 on success, 0 when
// the file cannot be opened or written (no folder, no right, a link in the file's place).
// Plain POSIX writes with "\n" line ends: the file is a developer's log, not a text file that
// the program reads back.
int WriteTraceLine(std::string line)
{
    CTraceFile& file = TraceFile();
    std::lock_guard lock(file.mutex);

    const std::string folder = file.folder.empty() ? DefaultFolder() : file.folder;
    if (folder.empty())
        return 0;
    const std::string programFolder =
        file.programFolder.empty() ? ExecutableFolder() : file.programFolder;
    const std::string path = folder + "/ODSLogFile" + LastName(programFolder) + ".txt";

    // Never through a link planted at the name, never blocking on a FIFO; readable by the
    // user alone.
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    flags |= file.startNewFile ? O_TRUNC : O_APPEND;
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0)
        return 0;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return 0;
    }
    file.startNewFile = false;

    if (line.empty() || line.back() != '\n')
        line += '\n';
    const bool written = WriteAll(fd, line);
    const bool closed = ::close(fd) == 0;
    return written && closed ? 1 : 0;
}

// Steps 4 and 5 of every trace call: the time stamp, then the line. The message's room is
// not limited: a long line is written whole.
void WriteStamped(const std::string& message)
{
    CString stamp = CTime::GetCurrentTime().Format("%H:%M:%S");
    stamp.AppendFormat(":%3d", static_cast<int>(GetTickCount() % 1000));
    std::string line = "Torvellan(";
    line += stamp.GetString();
    line += ") ";
    line += message;
    // A line that cannot be written is dropped: the trace must never disturb the program.
    static_cast<void>(WriteTraceLine(std::move(line)));
}

bool Enabled(BOOL bForce)
{
    return bForce || g_traceSwitch.load(std::memory_order_relaxed) != 0;
}

void LogWriteV(LPCTSTR lpszFormat, BOOL bForce, va_list args)
{
    if (!Enabled(bForce) || lpszFormat == nullptr)
        return;
    std::string format = CutFormat(lpszFormat);
    if (format.empty() || format.back() != '\n')
        format += '\n';
    CString message;
    message.FormatV(format.c_str(), args);
    WriteStamped(message.GetString());
}

}    // namespace

void ODSLog(LPCTSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    LogWriteV(lpszFormat, FALSE, args);
    va_end(args);
}

void ODSLog(const CString& strText)
{
    if (!Enabled(FALSE))
        return;
    std::string format = CutFormat(strText.GetString());
    if (format.empty() || format.back() != '\n')
        format += '\n';
    WriteStamped(WithoutArguments(format));
}

void ODSLogString(const CString& strText)
{
    if (Enabled(FALSE))
        WriteStamped(strText.GetString());
}

void ODSLogStringForced(const CString& strText)
{
    WriteStamped(strText.GetString());
}

void ODSLogWrite(LPCTSTR lpszFormat, BOOL bForce, ...)
{
    va_list args;
    va_start(args, bForce);
    LogWriteV(lpszFormat, bForce, args);
    va_end(args);
}

void ODSLogOn()
{
    g_traceSwitch.store(1, std::memory_order_relaxed);
}

void ODSLogOff()
{
    g_traceSwitch.store(0, std::memory_order_relaxed);
}

BOOL ODSLogIsOn()
{
    return g_traceSwitch.load(std::memory_order_relaxed) != 0 ? TRUE : FALSE;
}

void ODSLogSetFolder(const CString& strFolder)
{
    CTraceFile& file = TraceFile();
    std::lock_guard lock(file.mutex);
    file.folder = strFolder.GetString();
    file.startNewFile = true;
}

void ODSLogSetProgramFolder(const CString& strFolder)
{
    CTraceFile& file = TraceFile();
    std::lock_guard lock(file.mutex);
    file.programFolder = strFolder.GetString();
    file.startNewFile = true;
}
