/*
 * Turns an archive failure's cause and file name into an exception, whose message is worded only
 * when GetMessageText is called.
 */
#include "platform/core/ArchiveException.h"

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

CString CArchiveException::GetMessageText() const
{
    const char* format = nullptr;
    switch (m_cause) {
    case none: format = "No error occurred while reading or writing %s."; break;
    case readOnly: format = "Tried to write to %s while it was being read."; break;
    case endOfFile: format = "Unexpected end of file while reading %s."; break;
    case writeOnly: format = "Tried to read from %s while it was being written."; break;
    case badIndex: format = "%s has a bad format."; break;
    case badClass: format = "%s contains an unexpected object."; break;
    case badSchema: format = "%s contains an object of an unsupported version."; break;
    default: format = "An unexpected error occurred while reading or writing %s."; break;
    }
    CString text;
    // Each format must hold exactly one %s, filled here: endOfFile with an empty name gives
    // "Unexpected end of file while reading an unnamed file."
    text.Format(format, m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString());
    return text;
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    // Thrown as a pointer, so a handler must catch a pointer type; catching by reference misses
    // it.
    throw new CArchiveException(cause, lpszArchiveName);
}
