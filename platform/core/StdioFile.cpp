#include "platform/core/StdioFile.h"

#include "platform/core/TextCodec.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

// Each non-ASCII byte may become up to three bytes of UTF-8 when a piece of text turns out
// to be Windows-1252; the buffer form of ReadString reserves that much so nothing is cut.
constexpr std::size_t kWorstDecodedBytes = 3;

bool IsContinuationByte(int c)
{
    return (c & 0xC0) == 0x80;
}

} // namespace

CStdioFile::CStdioFile()
    : m_pStream(nullptr), m_bTextMode(TRUE), m_lastOperation(LastOperation::none)
{
}

CStdioFile::CStdioFile(FILE* pOpenStream) : CStdioFile()
{
    ASSERT(pOpenStream != nullptr);
    m_pStream = pOpenStream;
    m_hFile = HandleFromDescriptor(::fileno(pOpenStream));
    m_bCloseOnDelete = FALSE;
    m_bTextMode = FALSE;
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CStdioFile()
{
    OpenOrThrow(lpszFileName, nOpenFlags);
}

CStdioFile::~CStdioFile()
{
    if (m_pStream != nullptr && m_bCloseOnDelete)
        Abort();    // a destructor cannot report; callers that need the outcome call Close
    m_pStream = nullptr;
    m_hFile = hFileNull;
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    ASSERT(m_pStream == nullptr);
    const int fd = OpenDescriptor(lpszFileName, nOpenFlags, pError);
    if (fd < 0)
        return FALSE;
    // The descriptor was opened (and truncated or not) by the flags; "w" does not truncate here.
    const char* mode = (nOpenFlags & 3u) == modeRead ? "rb"
                       : (nOpenFlags & 3u) == modeWrite ? "wb" : "r+b";
    m_pStream = ::fdopen(fd, mode);
    if (m_pStream == nullptr) {
        const int error = errno;
        ::close(fd);
        if (pError != nullptr)
            pError->SetCause(CFileException::ErrnoToException(error), error, lpszFileName);
        return FALSE;
    }
    m_hFile = HandleFromDescriptor(fd);
    m_bCloseOnDelete = TRUE;
    m_bTextMode = (nOpenFlags & typeBinary) ? FALSE : TRUE;
    m_lastOperation = LastOperation::none;
    m_strFileName = FullPath(lpszFileName);
    return TRUE;
}

void CStdioFile::AttachStream(FILE* stream, UINT nOpenFlags, const CString& path)
{
    ASSERT(m_pStream == nullptr && stream != nullptr);
    m_pStream = stream;
    m_hFile = HandleFromDescriptor(::fileno(stream));
    m_bCloseOnDelete = TRUE;
    m_bTextMode = (nOpenFlags & typeBinary) ? FALSE : TRUE;
    m_lastOperation = LastOperation::none;
    m_strFileName = path;
}

void CStdioFile::ThrowStreamError() const
{
    const int error = errno != 0 ? errno : EIO;
    ::clearerr(m_pStream);
    CFileException::ThrowErrno(error, m_strFileName);
}

void CStdioFile::BeforeRead()
{
    ASSERT(m_pStream != nullptr);
    if (m_lastOperation == LastOperation::write && ::fflush(m_pStream) != 0)
        ThrowStreamError();
    m_lastOperation = LastOperation::read;
}

void CStdioFile::BeforeWrite()
{
    ASSERT(m_pStream != nullptr);
    // Deliberate: a stream that cannot seek (a pipe) has no read side to leave; the result of
    // the re-positioning does not matter there.
    if (m_lastOperation == LastOperation::read)
        static_cast<void>(::fseeko(m_pStream, 0, SEEK_CUR));
    m_lastOperation = LastOperation::write;
}

int CStdioFile::GetTextChar()
{
    const int c = ::getc(m_pStream);
    if (c != '\r' || !m_bTextMode)
        return c;
    const int next = ::getc(m_pStream);
    if (next == '\n')
        return '\n';
    if (next != EOF)
        ::ungetc(next, m_pStream);
    return '\r';
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    if (lpsz == nullptr || *lpsz == '\0')
        return;
    const std::vector<BYTE> bytes = FileTextEncode(CString(lpsz));
    Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL CStdioFile::ReadString(CString& rString)
{
    BeforeRead();
    errno = 0;
    std::string line;
    bool any = false;
    int c = EOF;
    while ((c = GetTextChar()) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line.push_back(static_cast<char>(c));
    }
    if (c == EOF && ::ferror(m_pStream))
        ThrowStreamError();
    if (!any) {
        rString.Empty();
        return FALSE;
    }
    rString = FileTextDecode(reinterpret_cast<const BYTE*>(line.data()), line.size());
    return TRUE;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    ASSERT(lpsz != nullptr);
    if (nMax == 0)
        return nullptr;
    BeforeRead();
    errno = 0;
    const std::size_t limit = nMax - 1;
    std::string raw;
    std::size_t worst = 0;    // the most the raw bytes can become once decoded
    bool any = false;
    // ASCII costs one byte, so it always fits while the budget is not spent.
    while (worst < limit) {
        const int c = GetTextChar();
        if (c == EOF)
            break;
        any = true;
        if (c < 0x80) {
            raw.push_back(static_cast<char>(c));
            ++worst;
            if (c == '\n')
                break;
            continue;
        }
        // A character is taken whole or left for the next call.
        const auto length = static_cast<std::size_t>(Utf8SequenceLength(static_cast<BYTE>(c)));
        if (!raw.empty() && worst + length * kWorstDecodedBytes > limit) {
            ::ungetc(c, m_pStream);
            break;
        }
        raw.push_back(static_cast<char>(c));
        worst += kWorstDecodedBytes;
        // Continuation bytes are never CR: they are read without the text-mode translation,
        // so at most one byte is ever pushed back.
        for (std::size_t i = 1; i < length; ++i) {
            const int next = ::getc(m_pStream);
            if (next == EOF)
                break;
            if (!IsContinuationByte(next)) {
                ::ungetc(next, m_pStream);
                break;
            }
            raw.push_back(static_cast<char>(next));
            worst += kWorstDecodedBytes;
        }
    }
    if (::ferror(m_pStream))
        ThrowStreamError();
    if (!any)
        return nullptr;
    CString text = FileTextDecode(reinterpret_cast<const BYTE*>(raw.data()), raw.size());
    // Only a buffer too small for one character gets here with more than fits.
    if (static_cast<std::size_t>(text.GetLength()) > limit)
        text = Utf8CutToBytes(text, limit);
    std::memcpy(lpsz, text.GetString(), static_cast<std::size_t>(text.GetLength()));
    lpsz[text.GetLength()] = '\0';
    return lpsz;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    BeforeRead();
    errno = 0;
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    if (m_bTextMode) {
        for (int c = 0; done < nCount && (c = GetTextChar()) != EOF;)
            out[done++] = static_cast<BYTE>(c);
    } else {
        done = static_cast<UINT>(::fread(out, 1, nCount, m_pStream));
    }
    if (done < nCount && ::ferror(m_pStream))
        ThrowStreamError();
    return done;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    BeforeWrite();
    const auto* in = static_cast<const BYTE*>(lpBuf);
    if (!m_bTextMode) {
        if (::fwrite(in, 1, nCount, m_pStream) != nCount)
            ThrowStreamError();
        return;
    }
    UINT start = 0;
    for (UINT i = 0; i < nCount; ++i) {
        if (in[i] != '\n')
            continue;
        if (::fwrite(in + start, 1, i - start, m_pStream) != i - start ||
            ::fwrite("\r\n", 1, 2, m_pStream) != 2)
            ThrowStreamError();
        start = i + 1;
    }
    if (::fwrite(in + start, 1, nCount - start, m_pStream) != nCount - start)
        ThrowStreamError();
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    ASSERT(m_pStream != nullptr);
    const int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    if (::fseeko(m_pStream, static_cast<off_t>(lOff), whence) != 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    m_lastOperation = LastOperation::none;
    return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const
{
    ASSERT(m_pStream != nullptr);
    const off_t position = ::ftello(m_pStream);
    if (position < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CStdioFile::GetLength() const
{
    ASSERT(m_pStream != nullptr);
    // Bytes still in the stream's buffer belong to the length too.
    if (m_lastOperation == LastOperation::write && ::fflush(m_pStream) != 0)
        ThrowStreamError();
    struct stat status {};
    if (::fstat(::fileno(m_pStream), &status) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    if (!S_ISREG(status.st_mode))
        AfxThrowFileException(CFileException::badSeek, ESPIPE, m_strFileName);
    return static_cast<ULONGLONG>(status.st_size);
}

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    ASSERT(m_pStream != nullptr);
    if (::fflush(m_pStream) != 0)
        ThrowStreamError();
    if (::ftruncate(::fileno(m_pStream), static_cast<off_t>(dwNewLen)) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CStdioFile::Flush()
{
    if (m_pStream != nullptr && ::fflush(m_pStream) != 0)
        ThrowStreamError();
}

FILE* CStdioFile::DetachStream()
{
    FILE* stream = m_pStream;
    m_pStream = nullptr;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_lastOperation = LastOperation::none;
    return stream;
}

void CStdioFile::Close()
{
    if (m_pStream == nullptr)
        return;
    if (::fclose(DetachStream()) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CStdioFile::Abort()
{
    if (m_pStream == nullptr)
        return;
    // Deliberate: Abort is the clean-up after a failure; a second error adds nothing.
    static_cast<void>(::fclose(DetachStream()));
}
