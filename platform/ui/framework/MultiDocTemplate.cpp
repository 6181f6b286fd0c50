/*
 * Creates, tracks and finally deletes the documents of one template. OpenDocumentFile builds a
 * document and its frame first, then fills the document from a path or as a new one, and runs the
 * frame's initial update last. Enumeration and the destructor both walk m_docList, so AddDocument
 * and RemoveDocument must keep it in step with the life of each document.
 */
#include "platform/ui/framework/MultiDocTemplate.h"

#include "platform/ui/window/Accelerator.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/window/UiServices.h"

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                     CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    // A virtual call made in a constructor runs this class's version, so an override in a derived
    // class is not reached from here.
    LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents still open belong to the template and go with it.
    while (!m_docList.IsEmpty()) {
        // The loop ends only because each delete shortens the list; a document that stayed in it
        // would be fetched and deleted again.
        auto* pDoc = static_cast<CDocument*>(m_docList.GetHead());
        delete pDoc;    // removes itself from the list
    }
    if (m_hMenuShared != nullptr)
        ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable != nullptr)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    // The null checks let a repeated call keep the handles already loaded instead of overwriting
    // and leaking them.
    if (m_nIDResource != 0 && m_hMenuShared == nullptr)
        m_hMenuShared = ::LoadMenu(nullptr, MAKEINTRESOURCE(m_nIDResource));
    if (m_nIDResource != 0 && m_hAccelTable == nullptr)
        m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(m_nIDResource));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    // A document that is not in the list gives a null position and is passed over.
    const POSITION pos = m_docList.Find(pDoc);
    if (pos != nullptr)
        m_docList.RemoveAt(pos);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return m_docList.GetHeadPosition();
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (GetDocString(name, docName) && !name.IsEmpty()) {
        CString number;
        // The number is provisional: with a count of 2 and the name Sheet the title becomes
        // Sheet3, but the count rises only once OnNewDocument succeeds, so a failed attempt leaves
        // 3 for the next one.
        number.Format("%u", m_nUntitledCount + 1);
        name += number;
    } else {
        name.LoadString(AFX_IDS_UNTITLED);
    }
    pDocument->SetTitle(name);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (pDocument == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // Not deleted by a half-made frame that goes again.
    const BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete pDocument;
        return nullptr;
    }
    if (lpszPathName == nullptr) {
        // The title is set before OnNewDocument runs, so that handler can still replace it.
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument()) {
            pFrame->DestroyWindow();
            return nullptr;
        }
        ++m_nUntitledCount;
    } else {
        pDocument->BeginWaitCursor();
        const BOOL opened = pDocument->OnOpenDocument(lpszPathName);
        pDocument->EndWaitCursor();
        if (!opened) {
            // The frame takes the views and, through them, the document along.
            pFrame->DestroyWindow();
            return nullptr;
        }
        pDocument->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
