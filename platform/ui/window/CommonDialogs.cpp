/*
 * Translates between the Win32 common-dialog structures and Qt's dialogs. Each AfxShowQt function
 * loads the caller's structure into a Qt dialog, runs it modally, and writes the choice back after
 * it is accepted; a cancel returns before that. For files, the filter string is first parsed into
 * pairs and the patterns rewritten for Qt, and the chosen paths then go through
 * AfxCompleteFileDialog, which lays them out in the caller's buffer and sets the calling thread's
 * error code. AfxBrowseForFolder goes through the UI services instead of opening a dialog itself.
 */
#include "platform/ui/window/CommonDialogs.h"

#include "platform/core/StringQt.h"
#include "platform/ui/window/ModalDialogQt.h"
#include "platform/ui/window/UiServices.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

thread_local DWORD t_commDlgError = 0;

// "*.log" or ".log" as a default extension means "log".
std::string PlainExtension(LPCSTR defExt)
{
    std::string ext = defExt != nullptr ? defExt : "";
    // Strips leading characters only, so "*.tar.gz" gives "tar.gz", while "*.*" shrinks to nothing
    // and then counts as no default extension.
    while (!ext.empty() && (ext[0] == '*' || ext[0] == '.'))
        ext.erase(0, 1);
    return ext;
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DWORD CommDlgExtendedError()
{
    return t_commDlgError;
}

void AfxSetCommDlgExtendedError(DWORD error)
{
    t_commDlgError = error;
}

std::vector<CFileFilter> AfxParseFileFilter(LPCSTR lpstrFilter)
{
    std::vector<CFileFilter> filters;
    if (lpstrFilter == nullptr)
        return filters;
    // For "Logs\0*.log\0\0" the first pass reads "Logs" and "*.log" and leaves p on the closing
    // zero, which ends the loop. An empty name therefore ends the list too.
    for (const char* p = lpstrFilter; *p != '\0';) {
        CFileFilter filter;
        filter.name = p;
        p += std::strlen(p) + 1;
        filter.patterns = p;
        filters.push_back(filter);
        // p already stands on the list's last zero here; stepping over it would read past the end
        // of the string.
        if (*p == '\0')
            break;    // a name without patterns ends the list
        p += std::strlen(p) + 1;
    }
    return filters;
}

int AfxCompleteFileDialog(OPENFILENAME& ofn, const std::vector<CString>& paths,
                          DWORD nFilterIndex)
{
    if (paths.empty() || ofn.lpstrFile == nullptr) {
        AfxSetCommDlgExtendedError(0);
        return IDCANCEL;
    }
    const std::string ext = PlainExtension(ofn.lpstrDefExt);
    std::vector<std::string> chosen;
    for (const CString& p : paths) {
        std::string path = p.GetString();
        // Looks for the dot in the name alone, so a dot in a folder does not count: with "txt",
        // "/a.b/log" becomes "/a.b/log.txt".
        if (!ext.empty() && NameOf(path).find('.') == std::string::npos)
            path += "." + ext;
        chosen.push_back(path);
    }

    std::string buffer;
    WORD fileOffset = 0;
    WORD fileExtension = 0;
    if (chosen.size() > 1 && (ofn.Flags & OFN_ALLOWMULTISELECT) != 0) {
        // Several files of one folder: the folder, then each name.
        const std::string& first = chosen.front();
        const std::size_t slash = first.rfind('/');
        const std::string folder = slash == 0 ? "/" : first.substr(0, slash);
        buffer = folder + '\0';
        for (const std::string& path : chosen)
            buffer += NameOf(path) + '\0';
        // "/d/a.txt" and "/d/b.txt" give "/d\0a.txt\0b.txt\0" with offset 3, the start of the
        // first name. nFileExtension stays 0 for several files.
        fileOffset = static_cast<WORD>(folder.size() + 1);
    } else {
        const std::string& path = chosen.front();
        buffer = path;
        // For "/d/a.txt" the offset is 8 - 5 = 3 and the extension starts at 3 + 1 + 1 = 5.
        // Without a dot the extension offset is the path's length, where the terminating zero
        // stands.
        fileOffset = static_cast<WORD>(path.size() - NameOf(path).size());
        const std::size_t dot = NameOf(path).rfind('.');
        fileExtension = static_cast<WORD>(dot == std::string::npos ? path.size()
                                                                   : fileOffset + dot + 1);
    }
    // Ends a single path, or adds the second zero that closes a list of names. It is added before
    // the size check so that nMaxFile must cover it.
    buffer += '\0';
    if (buffer.size() > ofn.nMaxFile) {
        // The system reports the size it needed in the buffer's first two bytes.
        if (ofn.nMaxFile >= 2) {
            // Low byte first: a needed size of 300 is stored as 0x2C, 0x01. This overwrites the
            // start of the initial name, while the offsets, title and filter index stay as they
            // were.
            ofn.lpstrFile[0] = static_cast<char>(buffer.size() & 0xFF);
            ofn.lpstrFile[1] = static_cast<char>((buffer.size() >> 8) & 0xFF);
        }
        AfxSetCommDlgExtendedError(FNERR_BUFFERTOOSMALL);
        return IDCANCEL;
    }
    std::memcpy(ofn.lpstrFile, buffer.data(), buffer.size());
    ofn.nFileOffset = fileOffset;
    ofn.nFileExtension = fileExtension;
    if (ofn.lpstrFileTitle != nullptr && ofn.nMaxFileTitle > 0) {
        const std::string title = NameOf(chosen.front());
        // A long title is cut to fit with its zero and is not an error; the test above for a size
        // over 0 keeps the subtraction from wrapping.
        const std::size_t n = std::min<std::size_t>(title.size(), ofn.nMaxFileTitle - 1);
        std::memcpy(ofn.lpstrFileTitle, title.data(), n);
        ofn.lpstrFileTitle[n] = '\0';
    }
    if (nFilterIndex != 0)
        ofn.nFilterIndex = nFilterIndex;
    AfxSetCommDlgExtendedError(0);
    return IDOK;
}

CString AfxFileDialogPatterns(const CString& patterns)
{
    QStringList out;
    // "*.log; *.*" becomes "*.log *": empty pieces are dropped and blanks around a pattern
    // trimmed, since a blank is the separator in the result.
    for (const QString& pattern : ToQString(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        out << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return FromQString(out.join(QLatin1Char(' ')));
}

int AfxShowQtFileDialog(OPENFILENAME& ofn, BOOL bOpenFileDialog)
{
    CQtModalDialog<QFileDialog> dialog(ofn.hwndOwner);
    dialog->setAcceptMode(bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (!bOpenFileDialog)
        dialog->setFileMode(QFileDialog::AnyFile);
    else if (ofn.Flags & OFN_ALLOWMULTISELECT)
        dialog->setFileMode(QFileDialog::ExistingFiles);
    else
        dialog->setFileMode((ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                            : QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so the prompt has to be switched off when the flag is
    // missing.
    if (!(ofn.Flags & OFN_OVERWRITEPROMPT))
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setWindowTitle(ofn.lpstrTitle != nullptr ? ToQString(ofn.lpstrTitle)
                           : bOpenFileDialog         ? QStringLiteral("Open")
                                                     : QStringLiteral("Save As"));
    QStringList nameFilters;
    for (const CFileFilter& f : AfxParseFileFilter(ofn.lpstrFilter)) {
        const QString patterns = ToQString(AfxFileDialogPatterns(f.patterns));
        nameFilters << QStringLiteral("%1 (%2)").arg(ToQString(f.name), patterns);
    }
    if (!nameFilters.isEmpty()) {
        dialog->setNameFilters(nameFilters);
        dialog->setOption(QFileDialog::HideNameFilterDetails);
        // nFilterIndex counts from 1; 0 gives -1, fails the range test and leaves the dialog's own
        // selection.
        const int index = static_cast<int>(ofn.nFilterIndex) - 1;
        if (index >= 0 && index < nameFilters.size())
            dialog->selectNameFilter(nameFilters[index]);
    }
    const std::string ext = PlainExtension(ofn.lpstrDefExt);
    if (!ext.empty())
        dialog->setDefaultSuffix(QString::fromStdString(ext));
    const QString initial = ofn.lpstrFile != nullptr ? ToQString(ofn.lpstrFile) : QString();
    // The folder is set before the file is selected, because a full path in lpstrFile makes Qt
    // change to that path's folder, which then wins over lpstrInitialDir.
    if (ofn.lpstrInitialDir != nullptr && *ofn.lpstrInitialDir != '\0')
        dialog->setDirectory(ToQString(ofn.lpstrInitialDir));
    if (!initial.isEmpty())
        dialog->selectFile(initial);
    if (dialog.Exec() != QDialog::Accepted)
        return IDCANCEL;
    std::vector<CString> paths;
    for (const QString& file : dialog->selectedFiles())
        paths.push_back(FromQString(file));
    // indexOf returns -1 for a filter not in the list, which becomes 0 and tells
    // AfxCompleteFileDialog to keep the caller's nFilterIndex; the second filter gives 2.
    const auto filter =
        static_cast<DWORD>(nameFilters.indexOf(dialog->selectedNameFilter()) + 1);
    return AfxCompleteFileDialog(ofn, paths, filter);
}

int AfxShowQtFolderDialog(HWND hWndOwner, const CString& title, CString& folder)
{
    CQtModalDialog<QFileDialog> dialog(hWndOwner);
    dialog->setWindowTitle(ToQString(title));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setDirectory(folder.IsEmpty() ? QDir::currentPath() : ToQString(folder));
    if (dialog.Exec() != QDialog::Accepted)
        return IDCANCEL;
    // value(0) yields an empty string for an empty list, where indexing would be out of range.
    const QString chosen = dialog->selectedFiles().value(0);
    if (chosen.isEmpty())
        return IDCANCEL;
    folder = FromQString(chosen);
    return IDOK;
}

int AfxShowQtColorDialog(CHOOSECOLOR& cc)
{
    CQtModalDialog<QColorDialog> dialog(cc.hwndOwner);
    if (cc.lpszTitle != nullptr)
        dialog->setWindowTitle(ToQString(cc.lpszTitle));
    // Qt keeps custom colours in one store for the whole program, so the caller's 16 are copied in
    // before the dialog runs and copied back only on OK.
    if (cc.lpCustColors != nullptr)
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(i, QColor(GetRValue(cc.lpCustColors[i]),
                                                   GetGValue(cc.lpCustColors[i]),
                                                   GetBValue(cc.lpCustColors[i])));
    const COLORREF start = (cc.Flags & CC_RGBINIT) ? cc.rgbResult : RGB(0, 0, 0);
    dialog->setCurrentColor(QColor(GetRValue(start), GetGValue(start), GetBValue(start)));
    if (dialog.Exec() != QDialog::Accepted)
        return IDCANCEL;
    const QColor chosen = dialog->selectedColor();
    cc.rgbResult = RGB(chosen.red(), chosen.green(), chosen.blue());
    if (cc.lpCustColors != nullptr)
        for (int i = 0; i < 16; ++i) {
            const QColor c = QColorDialog::customColor(i);
            cc.lpCustColors[i] = RGB(c.red(), c.green(), c.blue());
        }
    return IDOK;
}

int AfxShowQtFontDialog(CHOOSEFONT& cf)
{
    // Point sizes and pixel heights convert at the program's 96 dots per inch.
    QFont initial;
    if ((cf.Flags & CF_INITTOLOGFONTSTRUCT) && cf.lpLogFont != nullptr) {
        const LOGFONT& lf = *cf.lpLogFont;
        initial.setFamily(ToQString(lf.lfFaceName));
        // Height 0 keeps Qt's default size. The sign is dropped, so 16 and -16 both ask for 16
        // pixels.
        if (lf.lfHeight != 0)
            initial.setPixelSize(std::abs(lf.lfHeight));
        // Weight 0 means no preference and is taken as normal; other values are held to 100 to
        // 900.
        initial.setWeight(static_cast<QFont::Weight>(
            std::clamp(lf.lfWeight == 0 ? FW_NORMAL : static_cast<int>(lf.lfWeight), 100, 900)));
        initial.setItalic(lf.lfItalic != 0);
        initial.setUnderline(lf.lfUnderline != 0);
        initial.setStrikeOut(lf.lfStrikeOut != 0);
    }
    CQtModalDialog<QFontDialog> dialog(cf.hwndOwner);
    dialog->setCurrentFont(initial);
    if (dialog.Exec() != QDialog::Accepted)
        return IDCANCEL;
    const QFont chosen = dialog->selectedFont();
    // pointSizeF is -1 for a font sized in pixels, so the size is then worked out: 16 pixels give
    // 12 points, stored as iPointSize 120 and, below, as lfHeight -16.
    const double points = chosen.pointSizeF() > 0 ? chosen.pointSizeF()
                                                  : chosen.pixelSize() * 72.0 / 96.0;
    cf.iPointSize = static_cast<INT>(std::lround(points * 10));
    if (cf.lpLogFont != nullptr) {
        LOGFONT& lf = *cf.lpLogFont;
        // Negative because LOGFONT takes a negative height as the character height, without
        // internal leading.
        lf.lfHeight = -static_cast<LONG>(std::lround(points * 96.0 / 72.0));
        lf.lfWidth = 0;
        lf.lfWeight = static_cast<LONG>(chosen.weight());
        lf.lfItalic = chosen.italic() ? 1 : 0;
        lf.lfUnderline = chosen.underline() ? 1 : 0;
        lf.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
        const QByteArray face = chosen.family().toUtf8();
        // Counts UTF-8 bytes, not characters, and leaves room for the closing zero.
        const std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, face.constData(), n);
        lf.lfFaceName[n] = '\0';
    }
    return IDOK;
}

BOOL AfxBrowseForFolder(HWND hWndOwner, const CString& title, const CString& initialFolder,
                        CString& folder)
{
    // FolderDialog takes the starting folder and returns the choice through the same string, so it
    // must be emptied on failure or the caller would find the initial folder in it.
    folder = initialFolder;
    if (AfxGetUiServices()->FolderDialog(hWndOwner, title, folder) == IDOK && !folder.IsEmpty())
        return TRUE;
    folder.Empty();
    return FALSE;
}
