#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>
#include <memory>

class CReplacingStdioFile;

// The list of a data file's discontinuities as a text file beside it ("<file> - Errors.txt"),
// and the viewer window that shows it. One per document; the document writes the list through
// it and closes the viewer when it closes.
class CDataErrorLog
{
public:
    CDataErrorLog();
    // A list not closed is given up: its file stays as it was.
    virtual ~CDataErrorLog();
    CDataErrorLog(const CDataErrorLog&) = delete;
    CDataErrorLog& operator=(const CDataErrorLog&) = delete;

    // The list file of a data file: its path with blanks cut ("Data" when nothing is left), cut
    // before the last "." of its file name, then " - Errors.txt".
    static CString GetLogFileName(const CString& dataPath);

    void DeleteLogFile(const CString& dataPath);
    // Appends a line to the list (a new list starts with its three header items; an existing
    // file's lines are kept before it). When the file cannot be opened, message 1272 with the
    // list's name and FALSE. The number is not used. The lines reach the disk at CloseLogFile.
    BOOL AppendLine(const CString& dataPath, int lineNumber, const CString& line);
    // Puts the list appended to since the last close in the file's place, whole: a list
    // written line by line in place was cut by a full disk. FALSE, after a message naming the
    // cause, when it cannot be written; the file is then as it was. TRUE with nothing to write.
    BOOL CloseLogFile();
    // Closes a viewer still open, then shows the list in a new one. Message 1272 when the list
    // is missing or cannot be opened for writing, 1281 when no viewer opens.
    void ShowLog(const CString& dataPath);
    void CloseViewer();

    BOOL IsViewerRunning() const { return m_viewerRunning; }
    DWORD GetViewerId() const { return m_viewerId; }

    // Whether the list file can be opened for writing; share modes are not enforced on this
    // platform, so tests replace it to make a file "in use". An empty probe puts the real one
    // back. Returns the one replaced.
    using OpenProbe = std::function<BOOL(const CString& listPath)>;
    static OpenProbe SetOpenProbe(OpenProbe probe);

private:
    std::unique_ptr<CReplacingStdioFile> m_list;    // the list being written, until closed
    CString m_listPath;
    BOOL m_viewerRunning = FALSE;
    DWORD m_viewerId = 0;
};
