#pragma once

#include "platform/core/File.h"

#include <cstdio>

// A buffered file over a C stream, in text mode unless typeBinary is given. Text mode writes
// each "\n" as CR LF, as the Windows program's text files have it, and reads both LF and CR LF
// as one line end. Lines cross the file-text codec: in memory they are UTF-8.
class CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    // Wraps a stream the caller opened (and closes): binary, no translation.
    explicit CStdioFile(FILE* pOpenStream);
    // Opens the file or throws CFileException.
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

    // Writes the text; in text mode every "\n" becomes CR LF.
    virtual void WriteString(LPCTSTR lpsz);
    // Reads one line, without its line end, into rString; FALSE (and an empty string) when the
    // end of the file was reached before any byte.
    virtual BOOL ReadString(CString& rString);
    // Reads at most nMax - 1 bytes of text, up to and including the "\n" (CR LF reads as "\n"
    // in text mode), and ends them with a NUL; nullptr at the end of the file. A line longer than
    // the buffer comes in pieces, cut between characters.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    FILE* m_pStream;

protected:
    // Takes `stream` as this file's open stream, in text mode unless nOpenFlags has typeBinary,
    // known by `path`: for a file whose bytes do not go straight to a descriptor.
    void AttachStream(FILE* stream, UINT nOpenFlags, const CString& path);
    // Forgets the open stream (the file reads as closed from here on) and hands it over.
    FILE* DetachStream();

private:
    enum class LastOperation { none, read, write };
    // A stream must be positioned between a read and a write; these do it when the direction
    // changes.
    void BeforeRead();
    void BeforeWrite();
    // The next byte, with CR LF turned into LF in text mode; EOF at the end.
    int GetTextChar();
    [[noreturn]] void ThrowStreamError() const;

    BOOL m_bTextMode;
    LastOperation m_lastOperation;
};
