#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <string_view>
#include <vector>

class CFile;

// Whole text lines of an open file, as raw bytes, for the CSV import: only the line end (LF or
// CR LF) is cut, a UTF-8 byte-order mark at the start of the file is skipped, and each line
// remembers its offset and number so that a later pass can start again at a given line.
class CCsvLineReader
{
public:
    // The longest line taken, line end not counted.
    static constexpr std::size_t kMaxLineBytes = 4096;

    enum class Result
    {
        line,       // a line was read
        end,        // the end of the file, no byte left
        tooLong,    // the line has more than kMaxLineBytes bytes
        error,      // the file could not be read
    };

    // The file stays the caller's and is read from its start.
    explicit CCsvLineReader(CFile& file);
    CCsvLineReader(const CCsvLineReader&) = delete;
    CCsvLineReader& operator=(const CCsvLineReader&) = delete;

    // The next line without its line end; the view holds until the next call. For a line too
    // long, the offset and number are still those of that line.
    Result ReadLine(std::string_view& line);

    // The offset in the file and the number (from 1) of the line read last.
    ULONGLONG GetLineOffset() const { return m_lineOffset; }
    int GetLineNumber() const { return m_lineNumber; }
    // Where the next line starts and the number it gets.
    ULONGLONG GetNextLineOffset() const { return m_bufferOffset + m_begin; }
    int GetNextLineNumber() const { return m_lineNumber + 1; }

    // The next ReadLine returns the line that starts at offset, numbered lineNumber. FALSE
    // when the file cannot be positioned there.
    BOOL SeekToLine(ULONGLONG offset, int lineNumber);
    // Back to the first line, byte-order mark skipped again.
    BOOL Rewind();

private:
    // Moves what is left of the buffer to its front and reads behind it; FALSE on a read
    // error. The new byte count says whether anything came.
    BOOL Refill();

    CFile& m_file;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;         // the next unread byte in the buffer
    std::size_t m_end = 0;           // one past the last byte in the buffer
    ULONGLONG m_bufferOffset = 0;    // the file offset of m_buffer[0]
    BOOL m_atEnd = FALSE;            // the file has no more bytes to read
    BOOL m_atStart = TRUE;           // nothing read yet: a byte-order mark may follow
    ULONGLONG m_lineOffset = 0;
    int m_lineNumber = 0;
};
