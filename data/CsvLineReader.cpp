#include "data/CsvLineReader.h"

#include "platform/core/File.h"

#include <cstring>

namespace {

// Big enough for any accepted line with its line end, so a line is always whole in the buffer
// once it was refilled.
constexpr std::size_t kBufferBytes = 64 * 1024;
static_assert(kBufferBytes > CCsvLineReader::kMaxLineBytes + 2);

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

CCsvLineReader::CCsvLineReader(CFile& file) : m_file(file), m_buffer(kBufferBytes)
{
}

BOOL CCsvLineReader::Refill()
{
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_bufferOffset += m_begin;
        m_end -= m_begin;
        m_begin = 0;
    }
    try {
        const UINT got =
            m_file.Read(m_buffer.data() + m_end, static_cast<UINT>(m_buffer.size() - m_end));
        if (got == 0)
            m_atEnd = TRUE;
        m_end += got;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

CCsvLineReader::Result CCsvLineReader::ReadLine(std::string_view& line)
{
    if (m_atStart) {
        m_atStart = FALSE;
        while (m_end - m_begin < 3 && !m_atEnd)
            if (!Refill())
                return Result::error;
        if (m_end - m_begin >= 3 && std::memcmp(m_buffer.data() + m_begin, kByteOrderMark, 3) == 0)
            m_begin += 3;
    }

    const char* newline = nullptr;
    std::size_t searched = 0;    // bytes after m_begin already known to hold no LF
    for (;;) {
        const std::size_t available = m_end - m_begin;
        newline = static_cast<const char*>(
            std::memchr(m_buffer.data() + m_begin + searched, '\n', available - searched));
        if (newline != nullptr || m_atEnd)
            break;
        // Without an LF in sight the line may still be short and cut by the buffer's end;
        // once more than a line's worth has no LF, it is too long whatever follows.
        if (available > kMaxLineBytes + 1)
            break;
        searched = available;
        if (!Refill())
            return Result::error;
    }

    const char* first = m_buffer.data() + m_begin;
    const std::size_t available = m_end - m_begin;
    if (newline == nullptr && available == 0)
        return Result::end;

    m_lineOffset = m_bufferOffset + m_begin;
    ++m_lineNumber;
    std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - first) : available;
    const std::size_t consumed = newline != nullptr ? length + 1 : length;
    if (newline != nullptr && length > 0 && first[length - 1] == '\r')
        --length;
    if (length > kMaxLineBytes)
        return Result::tooLong;
    line = std::string_view(first, length);
    m_begin += consumed;
    return Result::line;
}

BOOL CCsvLineReader::SeekToLine(ULONGLONG offset, int lineNumber)
{
    try {
        m_file.Seek(static_cast<LONGLONG>(offset), CFile::begin);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    m_begin = 0;
    m_end = 0;
    m_bufferOffset = offset;
    m_atEnd = FALSE;
    m_atStart = offset == 0;
    m_lineOffset = offset;
    m_lineNumber = lineNumber - 1;
    return TRUE;
}

BOOL CCsvLineReader::Rewind()
{
    return SeekToLine(0, 1);
}
