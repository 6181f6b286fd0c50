#pragma once

#include "platform/core/PtrList.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/gdi/WinDef.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SingleInstance.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class CCmdUI;
class CDocTemplate;
class CDocument;
class CException;
class CPrintDialog;

// What the command line asks for: a new document, files to open or print, and flags.
class CCommandLineInfo : public CObject
{
public:
    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;

    // Called for each argument; bFlag for one that began with '-' or '/' (given without it).
    virtual void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast);

    enum
    {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1,
    } m_nShellCommand = FileNew;

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
    CString m_strPrinterName;
};

// The recent-file list: the newest path first, at most m_nSize, kept in the settings under
// "Recent File List" as "File1".."Filen".
class CRecentFileList
{
public:
    CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize);
    virtual ~CRecentFileList() = default;
    int GetSize() const { return m_nSize; }
    CString& operator[](int nIndex) { return m_arrNames[static_cast<std::size_t>(nIndex)]; }
    virtual void Add(LPCSTR lpszPathName);
    virtual void Remove(int nIndex);
    virtual void ReadList();
    virtual void WriteList();
    // Updates the menu item ID_FILE_MRU_FILE1 of the popup into one item per file.
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    // The menu text of entry nIndex, "&1 name".
    BOOL GetDisplayName(CString& strName, int nIndex) const;

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nSize;
    std::vector<CString> m_arrNames;
};

// The application object: one per program. It runs the message loop (with idle updates), owns
// the document templates, the recent-file list and the printer settings (m_hDevMode,
// m_hDevNames), reads and writes the settings through the profile functions (in the registry
// under HKEY_CURRENT_USER\Software\<key>\<app> once SetRegistryKey was called, else in a
// private .ini file) and is the last stop of command routing.
class CWinApp : public CMessageLoopHost
{
    DECLARE_DYNAMIC(CWinApp)

public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // The program entry hands over argv (argv[0] the program): m_arguments, m_lpCmdLine (the
    // arguments after the program, joined by blanks), the executable's name without folder
    // and extension and, when the constructor was given none, the application's name.
    void SetProgramArguments(int argc, const char* const* argv);

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PumpMessage();
    virtual BOOL IsIdleMessage(MSG* pMsg);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CWnd* GetMainWnd() override { return m_pMainWnd; }
    // An exception a procedure, handler, timer or loop step let out while pMsg was handled;
    // returns the message's answer. The default reports it (see
    // AfxInternalProcessWndProcException); the caller deletes e and the program goes on.
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);

    // Settings.
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    // HKEY_CURRENT_USER\Software\<key>\<app> and its section subkeys, made when missing;
    // the caller closes them. nullptr without a registry key.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCSTR lpszSection);
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    // *ppData is new[]'d; the caller deletes it with delete[].
    BOOL GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();

    // Documents.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    virtual void AddToRecentFileList(LPCSTR lpszPathName);
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    int GetOpenDocumentCount();
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                                  BOOL bOpenFileDialog, CDocTemplate* pTemplate);

    // Shell integration: accepted and done nothing. The desktop's file associations belong to
    // the user and to other programs (".log" is a common extension); a program that runs from
    // its own folder registers nothing there.
    void EnableShellOpen();
    void RegisterShellFileTypes(BOOL bCompat = FALSE);

    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Printing: the printer chosen last is kept in m_hDevMode/m_hDevNames across dialogs.
    virtual int DoPrintDialog(CPrintDialog* pPD);
    BOOL GetPrinterDeviceDefaults(struct PRINTDLG* pPrintDlg);

    // Single instance: what later instances send through `instance` (which the caller keeps
    // while the application runs) goes to the main window, see OnInstanceMessage.
    void ForwardInstanceMessages(CSingleInstance& instance);
    // Posts the messages held while there was no main window; Run calls it when idle.
    void PostHeldInstanceMessages();
    // Restores the main window when minimised, brings it forward and posts it the message;
    // holds the message while there is no main window yet.
    virtual void OnInstanceMessage(const CInstanceMessage& message);

    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnAppExit();
    afx_msg BOOL OnOpenRecentFile(UINT nID);
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_pszExeName = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 1;    // SW_SHOWNORMAL
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    CRecentFileList* m_pRecentFileList = nullptr;
    // The arguments ParseCommandLine reads (argv without the program name).
    CStringArray m_arguments;

protected:
    CPtrList m_templateList;
    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    CString m_strExeName;
    std::string m_strCmdLine;
    int m_nExitCode = 0;
    MSG m_msgCur{};
    std::deque<CInstanceMessage> m_heldInstanceMessages;
    // Lets a receiver that outlives the application see that it is gone.
    std::shared_ptr<CWinApp*> m_alive = std::make_shared<CWinApp*>(this);

    DECLARE_MESSAGE_MAP()
};

// The application object, or nullptr before one is made.
CWinApp* AfxGetApp();

// The application's wait cursor for the scope (nothing without an application).
class CWaitCursor
{
public:
    CWaitCursor()
    {
        if (CWinApp* app = AfxGetApp())
            app->BeginWaitCursor();
    }
    ~CWaitCursor()
    {
        if (CWinApp* app = AfxGetApp())
            app->EndWaitCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore()
    {
        if (CWinApp* app = AfxGetApp())
            app->RestoreWaitCursor();
    }
};
LPCSTR AfxGetAppName();
