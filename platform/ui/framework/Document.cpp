#include "platform/ui/framework/Document.h"

#include "platform/core/Archive.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/core/MemFile.h"
#include "platform/ui/framework/DocTemplate.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/SaveReport.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/framework/WinApp.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// The folder part of a path ("" for a bare name) and the name part.
void SplitPath(const CString& path, CString& folder, CString& name)
{
    const int slash = path.ReverseFind('/');
    folder = slash < 0 ? CString() : path.Left(slash + 1);
    name = slash < 0 ? path : path.Mid(slash + 1);
}

// Where file exceptions from the temporary file are reported: under the name the user chose.
void RenameForReport(CException* e, LPCSTR lpszPathName)
{
    if (auto* fe = dynamic_cast<CFileException*>(e))
        fe->m_strFileName = lpszPathName;
    if (auto* ae = dynamic_cast<CArchiveException*>(e))
        ae->m_strFileName = lpszPathName;
}

} // namespace

CString AfxGetFileTitleOf(LPCSTR lpszPathName)
{
    CString folder, name;
    SplitPath(CString(lpszPathName != nullptr ? lpszPathName : ""), folder, name);
    return name;
}

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // A document deleted while views still show it leaves them without one.
    POSITION pos = m_viewList.GetHeadPosition();
    while (pos != nullptr)
        static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
    m_viewList.RemoveAll();
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle != nullptr ? lpszTitle : "";
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    m_strPathName = lpszPathName != nullptr ? lpszPathName : "";
    SetTitle(AfxGetFileTitleOf(m_strPathName));
    if (bAddToMRU && AfxGetApp() != nullptr)
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

BOOL CDocument::IsModified()
{
    return m_bModified;
}

void CDocument::SetModifiedFlag(BOOL bModified)
{
    m_bModified = bModified;
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.GetHeadPosition();
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

void CDocument::AddView(CView* pView)
{
    if (pView == nullptr || m_viewList.Find(pView) != nullptr)
        return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    const POSITION pos = m_viewList.Find(pView);
    if (pos == nullptr)
        return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // The last view gone closes an auto-deleting document.
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A view's update may raise a box whose loop closes views or this document: each update
    // runs as a handler of its view and of the document, the views are taken first and each
    // is read again before its turn, and a view whose window went (its release waiting) is
    // no longer shown anything. A view never given a window is still told.
    const CHandlerScope documentHeld(this);
    const CGuardedPtr<CDocument> self(this);
    std::vector<CGuardedPtr<CView>> views;
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr)
        views.emplace_back(GetNextView(pos));
    for (const CGuardedPtr<CView>& view : views) {
        if (self.Get() == nullptr)
            return;
        CView* pView = view.Get();
        if (pView == nullptr || pView == pSender || pView->m_pDocument != this)
            continue;
        const CHandlerScope viewHeld(pView);
        pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::UpdateFrameCounts()
{
    // Count the frames that show this document; each gets its ":n", or none when alone.
    std::vector<CFrameWnd*> frames;
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* pView = GetNextView(pos);
        if (!pView->IsWindowVisible())
            continue;
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame == nullptr)
            continue;
        bool known = false;
        for (CFrameWnd* f : frames)
            known = known || f == pFrame;
        if (!known)
            frames.push_back(pFrame);
    }
    int n = 1;
    for (CFrameWnd* pFrame : frames) {
        pFrame->m_nWindow = frames.size() == 1 ? 0 : n++;
        pFrame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::DeleteContents()
{
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

CFile* CDocument::GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    auto* pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    if (pFile == nullptr)
        return;
    if (bAbort) {
        pFile->Abort();
    } else {
        try {
            pFile->Close();
        } catch (CException*) {
            delete pFile;
            throw;
        }
    }
    delete pFile;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (pFile == nullptr) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag();    // dirty while the contents are half read
    CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete);
    loadArchive.m_pDocument = this;
    try {
        BeginWaitCursor();
        // An empty file is a document without contents, not a truncated one.
        if (pFile->GetLength() != 0)
            Serialize(loadArchive);
        loadArchive.Close();
        EndWaitCursor();
        ReleaseFile(pFile, FALSE);
    } catch (CException* e) {
        EndWaitCursor();
        loadArchive.Abort();
        ReleaseFile(pFile, TRUE);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    // Through the save seam's two halves: the temporary beside the target first, so that a
    // read-only file or a folder that takes no new files is told before the document is
    // serialized; then the serialized bytes are written to it and renamed over the target,
    // which stays as it was until the whole document is on the disk.
    CFileException fe;
    std::string tempPath;
    const int fd = CreateTemporaryBeside(lpszPathName, tempPath, &fe);
    if (fd < 0) {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    CMemFile memory;
    CArchive saveArchive(&memory, CArchive::store | CArchive::bNoFlushOnDelete);
    saveArchive.m_pDocument = this;
    BeginWaitCursor();
    try {
        Serialize(saveArchive);
        saveArchive.Close();
    } catch (CException* e) {
        EndWaitCursor();
        saveArchive.Abort();
        DiscardTemporary(fd, tempPath);
        RenameForReport(e, lpszPathName);
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    const auto length = static_cast<std::size_t>(memory.GetLength());
    const std::unique_ptr<BYTE, decltype(&std::free)> bytes(memory.Detach(), &std::free);
    bool unconfirmed = false;
    const bool saved = CommitTemporary(
        fd, tempPath, lpszPathName,
        std::string_view(reinterpret_cast<const char*>(bytes.get()), length), &fe, &unconfirmed);
    EndWaitCursor();
    // A failed folder sync leaves the file in place, but the document stays modified: it is
    // saved again rather than taken as kept when it may not be. The user hears that it was
    // written but not confirmed.
    if (!saved && unconfirmed) {
        CUnconfirmedFileException written(fe.m_cause, fe.m_lOsError, fe.m_strFileName);
        ReportSaveLoadException(lpszPathName, &written, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    if (!saved) {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving,
                                        UINT nIDPDefault)
{
    (void)bSaving;
    UINT nIDP = nIDPDefault;
    CString prompt;
    if (e != nullptr) {
        if (e->IsKindOf(RUNTIME_CLASS(CUserException)))
            return;    // the user has been told already
        if (auto* ae = dynamic_cast<CArchiveException*>(e)) {
            switch (ae->m_cause) {
            case CArchiveException::badSchema:
            case CArchiveException::badClass:
            case CArchiveException::badIndex:
            case CArchiveException::endOfFile:
                nIDP = AFX_IDP_FAILED_INVALID_FORMAT;
                break;
            default:
                break;
            }
        } else if (auto* fe = dynamic_cast<CFileException*>(e)) {
            // The file-exception texts of the string table, one per cause, with the path.
            if (fe->m_strFileName.IsEmpty())
                fe->m_strFileName = lpszPathName;
            const int cause = fe->m_cause;
            // The file is in place: the text of a failed save read as if nothing was written.
            if (dynamic_cast<CUnconfirmedFileException*>(fe) != nullptr)
                prompt = AfxUnconfirmedSaveText(*fe);
            else if (cause >= CFileException::none && cause <= CFileException::isFolder)
                AfxFormatString1(prompt, AFX_IDP_FILE_NONE + static_cast<UINT>(cause),
                                 fe->m_strFileName);
        }
    }
    if (prompt.IsEmpty())
        AfxFormatString1(prompt, nIDP, AfxGetFileTitleOf(lpszPathName));
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDP);
}

void CDocument::OnCloseDocument()
{
    // Destroying the frames destroys the views, which would close this document again.
    const BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        auto* pView = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        } else {
            pView->DestroyWindow();
        }
        // A view that somehow stays listed would loop for ever.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (!m_bAutoDelete)
        return;
    // A handler of the document under way (a command whose dialog's loop ran this close, a
    // place that holds it across a loop) goes on with a closed document that no template
    // lists and no guarded pointer reaches; the delete comes when the outermost returns.
    AfxSetTargetEnded(this);
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);
    AfterHandlersReturn([this] { delete this; });
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    // Closing one of several frames of the document asks nothing.
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr && pFrame != pFrameArg)
            return TRUE;
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*)
{
}

HACCEL CDocument::GetDefaultAccelerator()
{
    return nullptr;
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name;
    if (m_strPathName.IsEmpty()) {
        name = m_strTitle;
        if (name.IsEmpty())
            name.LoadString(AFX_IDS_UNTITLED);
    } else {
        name = AfxGetFileTitleOf(m_strPathName);
    }
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    // The question's loop may close the document: it is then neither saved nor kept, and the
    // caller, told FALSE, leaves it alone.
    const CHandlerScope held(this);
    const CGuardedPtr<CDocument> self(this);
    const int answer = AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE);
    if (self.Get() == nullptr)
        return FALSE;
    switch (answer) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::DoFileSave()
{
    // A file that is gone, or whose mode has no write bit (the read-only attribute), is saved
    // under a name asked for.
    struct stat st{};
    const bool writable = !m_strPathName.IsEmpty() && ::stat(m_strPathName, &st) == 0 &&
                          (st.st_mode & 0222) != 0;
    return writable ? DoSave(m_strPathName) : DoSave(nullptr);
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    // The file dialog's loop and the failure's box may close the document: it stays whole
    // until this returns, and a document closed under the dialog saves nothing.
    const CHandlerScope held(this);
    const CGuardedPtr<CDocument> self(this);
    CString newName = lpszPathName != nullptr ? lpszPathName : "";
    if (newName.IsEmpty()) {
        CDocTemplate* pTemplate = GetDocTemplate();
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            newName = m_strTitle;
            // A title with path characters would name another folder.
            const int bad = newName.FindOneOf(":/\\");
            if (bad != -1)
                newName = newName.Left(bad);
            CString ext;
            if (pTemplate != nullptr && pTemplate->GetDocString(ext, CDocTemplate::filterExt) &&
                !ext.IsEmpty()) {
                const int semicolon = ext.Find(';');
                if (semicolon >= 0)
                    ext = ext.Left(semicolon);
                newName += ext;
            }
        }
        CWinApp* pApp = AfxGetApp();
        if (pApp == nullptr ||
            !pApp->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                    0x00000004u | 0x00000800u /* hide read-only, path must exist */,
                                    FALSE, pTemplate))
            return FALSE;
        if (self.Get() == nullptr)
            return FALSE;
    }
    BeginWaitCursor();
    // Deliberate: a failed Save As no longer removes the file it aimed at. The save never
    // touches the target when it fails, so that file is the user's previous one.
    const BOOL saved = OnSaveDocument(newName);
    EndWaitCursor();
    if (!saved || self.Get() == nullptr)
        return FALSE;
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate != nullptr &&
           m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}
