/*
 * Wraps the system's file, colour and font dialogs. Each constructor fills a parameter structure
 * with pointers into the object's own buffers or the shared colour array, DoModal adds the owner
 * window and hands the structure to the UI services, and the getters read the answer back from it.
 * The structure must therefore not outlive its dialog object. For files, the other path getters
 * all build on GetPathName, which is the first step of the GetStartPosition and GetNextPathName
 * walk.
 */
#include "platform/ui/framework/CommonDialogs.h"

#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/UiServices.h"

#include <algorithm>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CCommonDialog, CObject)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

namespace {

// Without a slash rfind finds nothing and the whole path is the name.
std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CCommonDialog::CCommonDialog(CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {}

HWND CCommonDialog::OwnerHandle() const
{
    return m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName,
                         DWORD dwFlags, LPCSTR lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog)
{
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    // The result goes to the member buffer unless the caller points lpstrFile elsewhere before
    // DoModal; the getters follow lpstrFile, not the member.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    if (lpszDefExt != nullptr) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt.c_str();
    }
    if (lpszFileName != nullptr) {
        // A longer name is cut to 259 characters. The buffer starts zeroed, so the byte after the
        // copy ends the text.
        const std::size_t n = std::min(std::strlen(lpszFileName), sizeof m_szFileName - 1);
        std::memcpy(m_szFileName, lpszFileName, n);
    }
    if (lpszFilter != nullptr) {
        // The framework's form: every '|' ends a text; "||" ends the list.
        m_strFilter = lpszFilter;
        // "Text|*.txt||" becomes "Text", "*.txt" and an empty text, each ended by a zero. The
        // extra zero pushed next also ends the list when the caller left out the final '|'.
        std::replace(m_strFilter.begin(), m_strFilter.end(), '|', '\0');
        m_strFilter.push_back('\0');
        // Points into m_strFilter, so that string must stay unchanged while the structure is in
        // use.
        m_ofn.lpstrFilter = m_strFilter.c_str();
    }
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = OwnerHandle();
    return AfxGetUiServices()->FileDialog(m_ofn, m_bOpenFileDialog);
}

POSITION CFileDialog::GetStartPosition() const
{
    if (m_ofn.lpstrFile == nullptr || m_ofn.lpstrFile[0] == '\0')
        return nullptr;
    return reinterpret_cast<POSITION>(m_ofn.lpstrFile);
}

// Returns the path at pos and moves pos on, to null after the last. With several files the buffer
// holds the folder, then the names, then an empty text: "/a", "x.txt", "y.txt" gives "/a/x.txt"
// and then "/a/y.txt".
CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    const char* at = reinterpret_cast<const char*>(pos);
    if (at == nullptr) {
        return CString();
    }
    if (at == m_ofn.lpstrFile) {
        // At the start of the buffer, a second text tells a folder with names from a single full
        // path.
        const char* second = at + std::strlen(at) + 1;
        if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) == 0 ||
            second >= m_ofn.lpstrFile + m_ofn.nMaxFile || *second == '\0') {
            pos = nullptr;    // one file: the buffer holds its full path
            return CString(at);
        }
        at = second;
    }
    std::string folder = m_ofn.lpstrFile;
    // A root folder already ends in '/', so none is added.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    const std::string name = at;
    const char* next = at + name.size() + 1;
    // An empty text or the end of the buffer ends the walk.
    pos = (next < m_ofn.lpstrFile + m_ofn.nMaxFile && *next != '\0')
              ? reinterpret_cast<POSITION>(const_cast<char*>(next))
              : nullptr;
    return CString(folder + name);
}

CString CFileDialog::GetPathName() const
{
    POSITION pos = GetStartPosition();
    return pos != nullptr ? GetNextPathName(pos) : CString();
}

CString CFileDialog::GetFileName() const
{
    return CString(NameOf(GetPathName().str()));
}

CString CFileDialog::GetFileExt() const
{
    const std::string name = NameOf(GetPathName().str());
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? CString() : CString(name.substr(dot + 1));
}

CString CFileDialog::GetFileTitle() const
{
    const std::string name = NameOf(GetPathName().str());
    // With no dot, rfind gives npos and substr keeps the whole name. Only the last extension goes:
    // "a.tar.gz" gives "a.tar".
    return CString(name.substr(0, name.rfind('.')));
}

CString CFileDialog::GetFolderPath() const
{
    const std::string path = GetPathName().str();
    const std::size_t slash = path.rfind('/');
    // The slash itself is dropped, so a file directly under the root gives an empty folder.
    return slash == std::string::npos ? CString() : CString(path.substr(0, slash));
}

COLORREF* CColorDialog::GetSavedCustomColors()
{
    // White until the user keeps colours there; shared by every colour dialog of the program.
    static COLORREF colors[16] = {
        0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
        0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    return colors;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    m_cc.lpCustColors = GetSavedCustomColors();
    m_cc.Flags = dwFlags;
    // An initial colour of 0, black, leaves CC_RGBINIT unset; SetCurrentColor sets the flag for
    // black too.
    if ((m_cc.rgbResult = clrInit) != 0)
        m_cc.Flags |= CC_RGBINIT;
}

void CColorDialog::SetCurrentColor(COLORREF clr)
{
    m_cc.rgbResult = clr;
    m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal()
{
    m_cc.hwndOwner = OwnerHandle();
    m_cc.lpszTitle = m_strTitle.IsEmpty() ? nullptr : m_strTitle.GetString();
    const INT_PTR result = AfxGetUiServices()->ColorDialog(m_cc);
    m_cc.lpszTitle = nullptr;    // the text belongs to this object
    return result;
}

CFontDialog::CFontDialog(const LOGFONT* lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_lf{}
{
    m_cf.Flags = dwFlags;
    // The dialog writes the chosen font straight into m_lf, which the getters read.
    m_cf.lpLogFont = &m_lf;
    if (lplfInitial != nullptr) {
        m_lf = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

INT_PTR CFontDialog::DoModal()
{
    m_cf.hwndOwner = OwnerHandle();
    return AfxGetUiServices()->FontDialog(m_cf);
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf) const
{
    ASSERT(lplf != nullptr);
    *lplf = m_lf;
}
