/*
 * Creates the documents and frames of one document type and works on its open documents as a
 * group. The list of documents belongs to derived classes: the loops here reach it only through
 * GetFirstDocPosition and GetNextDoc. LoadTemplate must run before GetDocString or MatchDocType
 * can use the type's strings. A new document is made first and then passed to CreateNewFrame,
 * which hands the view class to the frame in a creation context.
 */
#include "platform/ui/framework/DocTemplate.h"

#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/WinApp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate()
{
    // The string is loaded once; later calls keep what is there.
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    // The substrings are separated by '\n'; a missing one is empty.
    rString.Empty();
    int start = 0;
    // Skips one '\n' per index. In "\nReport\nUntitled", docName (1) passes the first separator,
    // so start is 1, end is 7 and the result is "Report". FALSE means too few separators; a
    // substring that is present but empty returns TRUE.
    for (int i = 0; i < index; ++i) {
        const int next = m_strDocStrings.Find('\n', start);
        if (next < 0)
            return FALSE;
        start = next + 1;
    }
    const int end = m_strDocStrings.Find('\n', start);
    rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return TRUE;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        CDocument* pDoc = GetNextDoc(pos);
        // This comparison is case-sensitive, unlike the one of extensions below.
        if (pDoc->GetPathName() == lpszPathName) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        const CString path(lpszPathName);
        // The filter may list several extensions separated by ';'.
        int start = 0;
        // For ".doc;.txt" the passes take ".doc" (0 to 4) and ".txt" (5 to 9), then start is 10
        // and the loop ends. "NOTES.TXT" matches on the second pass. Empty entries, as after a
        // trailing ';', are skipped, since they would match every path.
        while (start <= ext.GetLength()) {
            int end = ext.Find(';', start);
            if (end < 0)
                end = ext.GetLength();
            const CString one = ext.Mid(start, end - start);
            if (!one.IsEmpty() && path.GetLength() >= one.GetLength() &&
                path.Right(one.GetLength()).CompareNoCase(one) == 0)
                return yesAttemptNative;
            start = end + 1;
        }
    }
    return yesAttemptForeign;
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == nullptr)
        return nullptr;
    CObject* object = m_pDocClass->CreateObject();
    // The runtime class may make an object of another type; it is deleted here because nobody else
    // holds it.
    auto* pDocument = dynamic_cast<CDocument*>(object);
    if (pDocument == nullptr) {
        delete object;
        return nullptr;
    }
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext context;
    // The context lives on the stack, so it is valid only during LoadFrame.
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (m_pFrameClass == nullptr)
        return nullptr;
    CObject* object = m_pFrameClass->CreateObject();
    auto* pFrame = dynamic_cast<CFrameWnd*>(object);
    if (pFrame == nullptr) {
        delete object;
        return nullptr;
    }
    // A frame that fails to load has deleted itself (PostNcDestroy) or never had a window.
    if (!pFrame->LoadFrame(m_nIDResource, 0x00CF0000u | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        CDocument* pDoc = GetNextDoc(pos);
        // The first document that refuses stops the walk; those saved before it stay saved.
        if (!pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        // The position moves on before the document is closed, because closing may take it out of
        // the list being walked.
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnCloseDocument();
    }
}
