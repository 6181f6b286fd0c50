#pragma once

// The framework's modeless find and replace dialog. The caller creates it with new and
// Create; it deletes itself when its window goes. Each button the user presses is sent to the
// owner as the registered message "commdlg_FindReplace" with lParam the dialog's FINDREPLACE
// (GetNotifier finds the dialog from it): FR_FINDNEXT, FR_REPLACE or FR_REPLACEALL with the
// options, and FR_DIALOGTERM once when the dialog closes, however it closes.

#include "platform/ui/framework/Wnd.h"

#define FINDMSGSTRING "commdlg_FindReplace"

#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004
#define FR_FINDNEXT 0x00000008
#define FR_REPLACE 0x00000010
#define FR_REPLACEALL 0x00000020
#define FR_DIALOGTERM 0x00000040
#define FR_SHOWHELP 0x00000080
#define FR_NOUPDOWN 0x00000400
#define FR_NOMATCHCASE 0x00000800
#define FR_NOWHOLEWORD 0x00001000
#define FR_HIDEUPDOWN 0x00004000
#define FR_HIDEMATCHCASE 0x00008000
#define FR_HIDEWHOLEWORD 0x00010000

struct FINDREPLACE
{
    DWORD lStructSize = sizeof(FINDREPLACE);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    DWORD Flags = 0;
    LPSTR lpstrFindWhat = nullptr;
    LPSTR lpstrReplaceWith = nullptr;
    WORD wFindWhatLen = 0;
    WORD wReplaceWithLen = 0;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
};

class CFindReplaceDialog : public CWnd
{
    DECLARE_DYNAMIC(CFindReplaceDialog)

public:
    CFindReplaceDialog();
    ~CFindReplaceDialog() override;

    // Shows the dialog (find only, or find and replace) owned by pParentWnd (the main window
    // when NULL); texts are cut to the dialog's buffers of 127 characters.
    BOOL Create(BOOL bFindDialogOnly, LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith = nullptr,
                DWORD dwFlags = FR_DOWN, CWnd* pParentWnd = nullptr);
    // The dialog a "commdlg_FindReplace" message came from; NULL for anything else.
    static CFindReplaceDialog* GetNotifier(LPARAM lParam);

    CString GetFindString() const { return CString(m_szFindWhat); }
    CString GetReplaceString() const { return CString(m_szReplaceWith); }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
    BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
    BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

    FINDREPLACE m_fr;

    // What a press of a button does (the Qt buttons call it): reads the fields into m_fr and
    // tells the owner. FR_DIALOGTERM closes the dialog.
    void Notify(DWORD command);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    struct Controls;    // the Qt fields, boxes and buttons
    Controls* m_controls = nullptr;
    bool m_terminated = false;
    char m_szFindWhat[128] = {};
    char m_szReplaceWith[128] = {};

    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};
