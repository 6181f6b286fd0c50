#pragma once

#include "platform/ui/window/CommonDialogs.h"

class CWnd;
class CDC;

// Base of the common dialogs: the owner window and the modal call.
class CCommonDialog : public CObject
{
    DECLARE_DYNAMIC(CCommonDialog)

public:
    explicit CCommonDialog(CWnd* pParentWnd);
    CCommonDialog(const CCommonDialog&) = delete;
    CCommonDialog& operator=(const CCommonDialog&) = delete;

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal() = 0;

    CWnd* m_pParentWnd = nullptr;

protected:
    HWND OwnerHandle() const;
};

// The framework's file dialog. The filter is the framework's form, "Name (*.ext)|*.ext|...||";
// paths use '/'. A caller that expects many files points m_ofn.lpstrFile at a buffer of its own.
class CFileDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFileDialog)

public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr,
                         LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

    INT_PTR DoModal() override;

    CString GetPathName() const;     // the first chosen path
    CString GetFileName() const;     // its name with extension
    CString GetFileExt() const;      // its extension without the dot
    CString GetFileTitle() const;    // its name without extension
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // Walks the chosen paths: NULL when there are none.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    OPENFILENAME m_ofn;

protected:
    BOOL m_bOpenFileDialog;
    std::string m_strFilter;      // the filter with '|' turned into zeros
    std::string m_strDefExt;
    char m_szFileName[260] = {};
    char m_szFileTitle[64] = {};
};

// The colour dialog. The 16 custom colours are one array for the whole program, so a colour
// kept in one dialog is offered again by the next.
class CColorDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CColorDialog)

public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr);
    static COLORREF* GetSavedCustomColors();
    // The title DoModal shows; empty for the system's.
    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle != nullptr ? lpszTitle : ""; }

    CHOOSECOLOR m_cc;

private:
    CString m_strTitle;
};

// The font dialog over a LOGFONT (screen fonts, effects by default).
class CFontDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFontDialog)

public:
    explicit CFontDialog(const LOGFONT* lplfInitial = nullptr,
                         DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS, CDC* pdcPrinter = nullptr,
                         CWnd* pParentWnd = nullptr);
    CFontDialog(const CFontDialog&) = delete;
    CFontDialog& operator=(const CFontDialog&) = delete;

    INT_PTR DoModal() override;
    void GetCurrentFont(LPLOGFONT lplf) const;
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    int GetSize() const { return m_cf.iPointSize; }    // tenths of a point
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }
    BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf;
};
