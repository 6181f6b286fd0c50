/*
 * Turns a file exception into prompt text by merging its file name and reason into a string
 * resource.
 */
#include "platform/ui/framework/SaveReport.h"

#include "platform/core/FileException.h"

CString AfxUnconfirmedSaveText(const CFileException& e)
{
    char reason[1024] = "";
    e.GetErrorMessage(reason, sizeof reason);
    CString text;
    AfxFormatString2(text, AFX_IDP_FILE_UNCONFIRMED, e.m_strFileName, reason);
    return text;
}
