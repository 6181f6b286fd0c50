/*
 * Declares the common base of document templates, which links a document class to its frame and
 * view classes. Derived classes supply the storage of documents, the opening of files and the
 * default titles through the pure virtual methods. The base builds its searches, saving and
 * closing on that storage, and creates objects through the runtime classes.
 */
#pragma once

#include "platform/core/String.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/gdi/WinDef.h"

class CDocument;
class CFrameWnd;

// Ties a document class to the frame and view classes that show it, with the document
// strings of resource m_nIDResource ("\nDocName\nFileNewName\nFilter (*.ext)\n.ext\nId\nType")
// and the menu and accelerators of the same id. Owned by the application (AddDocTemplate).
class CDocTemplate : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocTemplate)

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);

public:
    ~CDocTemplate() override;

    // Each value is the number of '\n' separators that GetDocString skips, so the order must match
    // the resource string.
    enum DocStringIndex
    {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;

    // Values rise with the strength of the match, so their order matters when results are
    // compared. The base MatchDocType returns only the last three.
    enum Confidence
    {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };
    virtual Confidence MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch);

    virtual void LoadTemplate();
    virtual POSITION GetFirstDocPosition() const = 0;
    // Returns the document at rPos and advances rPos, which becomes null after the last one.
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    // Empty until LoadTemplate fills it.
    CString m_strDocStrings;
};
