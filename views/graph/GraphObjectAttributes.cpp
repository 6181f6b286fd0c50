/*
 * Holds the appearance values of one graph kind and moves them between memory and a text file of
 * "Key: value" lines. Read takes the program folder's file and then the settings folder's into the
 * same m_values, so the second replaces values of the first, and a key missing from both keeps
 * what the object held before. Lines go through ParseLine, whose key table ties a name to a field
 * and a value form. Write goes the other way, to the settings folder, and its key names have to
 * match that table for a later Read to take them back.
 */
#include "views/graph/GraphObjectAttributes.h"

#include "services/ApplicationServices.h"
#include "services/Utilities.h"
#include "resources/resource.h"

#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/core/IntegerText.h"
#include "platform/core/ReplacingStdioFile.h"
#include "platform/core/StdioFile.h"
#include "platform/ui/framework/SaveReport.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

// The file's own text, then the system's reason as the framework words it: "Error opening
// file" alone did not say whether the folder was read-only, the disk full or the file gone.
void ShowFileMessage(UINT nID, const CString& path, CFileException& cause)
{
    CString format;
    format.LoadString(nID);
    CString text;
    // Format takes variable arguments, so the path goes in as a plain char pointer to match the
    // placeholder in the string resource.
    text.Format(format, static_cast<LPCSTR>(path));
    AfxMessageBox(WithSystemReason(text, cause), MB_OK | MB_ICONEXCLAMATION);
}

// Writes the four bytes from the top one down, the order in which ParseColor reads them.
// 0xFFC0C0C0 gives "255 192 192 192": the opaque byte, then blue, green and red as a COLORREF
// holds them.
CString ColorText(DWORD color)
{
    CString text;
    text.Format("%d %d %d %d", static_cast<int>((color >> 24) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>(color & 0xFF));
    return text;
}

// Missing numbers count as 0, so a short colour line gives a defined colour.
DWORD ParseColor(const char* value)
{
    LONG part[4] = {0, 0, 0, 0};
    ReadLongSequence(value, part, 4);
    // The first number becomes the top byte: "255 0 0 255" gives 0xFF0000FF. The cast comes before
    // the shift because 255 << 24 does not fit a signed 32-bit number.
    return static_cast<DWORD>(part[0]) << 24 | static_cast<DWORD>(part[1]) << 16 |
           static_cast<DWORD>(part[2]) << 8 | static_cast<DWORD>(part[3]);
}

} // namespace

// Starts from the structure's own initialisers, so whatever is not set here stays 0 or empty. That
// holds for the later elements of the arrays too: quickStyle becomes {1, 0}, gridAttributes {3, 0,
// 0, 0} and mainTitleAttributes {1, 1, 0}.
CGraphAttributeValues CGraphAttributeValues::ViewDefaults(int plottingMethod)
{
    CGraphAttributeValues v;
    v.graphColor = 0xFF0000FF;
    v.graphForeColor = 0xFF0000FF;
    v.graphBackColor = 0xFFFFFFFF;
    v.deskBackColor = 0xFFC0C0C0;
    v.deskForeColor = 0xFF000000;
    v.borderType = 3;
    v.quickStyle[0] = 1;
    v.graphFontSize = 1;
    v.plottingMethod = plottingMethod;
    v.gridAttributes[0] = 3;
    v.numericPrecision = 1;
    v.mainTitleFont = "Arial";
    v.mainTitleAttributes[0] = 1;
    v.mainTitleAttributes[1] = 1;
    v.subTitleFont = "Arial";
    v.subTitleAttributes[0] = 1;
    v.axisLabelFont = "Arial";
    v.axisLabelAttributes[0] = 1;
    v.legendFont = "Arial";
    v.legendFontSize = 8;
    v.graphPointType = 3;
    v.annotation = "VARN Zedevorodad Torvellan";
    return v;
}

CGraphObjectAttributes::CGraphObjectAttributes() = default;

CGraphObjectAttributes::~CGraphObjectAttributes() = default;

// An empty name is the sign for an unknown kind, and Read relies on it. A new kind needs a case
// here as well as a header and a wider range check in Write.
CString CGraphObjectAttributes::GetFileName(int kind)
{
    switch (kind) {
    case 1: return "TV_TS_GOAttrib.ini";
    case 2: return "TV_LP_GOAttrib.ini";
    case 3: return "TV_OT_GOAttrib.ini";
    case 4: return "TV_RS_GOAttrib.ini";
    default: return CString();
    }
}

CString CGraphObjectAttributes::GetProgramFilePath(int kind)
{
    return GetApplicationServices()->GetProgramFolder() + "/" + GetFileName(kind);
}

CString CGraphObjectAttributes::GetUserFilePath(int kind)
{
    return AfxGetSettingsFolder() + "/" + GetFileName(kind);
}

BOOL CGraphObjectAttributes::Read(int kind)
{
    // Without this check an unknown kind would give the path of the folder itself, and ReadFile
    // would show an open error for it.
    if (GetFileName(kind).IsEmpty())
        return FALSE;
    // Both, in this order: the user's values win key by key over the installation's.
    const BOOL shipped = ReadFile(GetProgramFilePath(kind));
    // Each result has its own variable because calling both inside the || below would skip the
    // user's file whenever the shipped one was read.
    const BOOL user = ReadFile(GetUserFilePath(kind));
    return shipped || user ? TRUE : FALSE;
}

BOOL CGraphObjectAttributes::ReadFile(const CString& path)
{
    // A missing file ends here without a message, since a user who has saved nothing has no copy
    // yet. The checks that follow do show their failures.
    if (::access(path, F_OK) != 0)
        return FALSE;
    CStdioFile file;
    CFileException error;
    // On POSIX systems a folder can be opened for reading and fails only at the first read.
    // Testing for it here reports it as an open failure, with EISDIR as the reason.
    if (std::filesystem::is_directory(path.str())) {
        error.SetCause(CFileException::ErrnoToException(EISDIR), EISDIR, path);
        ShowFileMessage(IDS_GRAPH_ATTRIB_OPEN_ERROR, path, error);
        return FALSE;
    }
    if (!file.Open(path, CFile::modeRead | CFile::shareExclusive | CFile::typeText, &error)) {
        ShowFileMessage(IDS_GRAPH_ATTRIB_OPEN_ERROR, path, error);
        return FALSE;
    }
    try {
        CString line;
        // ParseLine's answer is not used, so a line with an unknown key is passed over and reading
        // goes on.
        while (file.ReadString(line))
            ParseLine(line);
        file.Close();
    } catch (CFileException* e) {
        // The lines parsed before a failed read have already changed m_values and stay in force.
        e->ReportError(MB_OK | MB_ICONEXCLAMATION);
        e->Delete();
    }
    return TRUE;
}

// Looks for the table's keys one after another and converts the text behind the one it finds.
// "LegendFontSize: 8" does not match "LegendFont: ", because the colon and the space are part of
// each key; it matches its own entry at 0, and the value starts 16 characters on, at "8".
BOOL CGraphObjectAttributes::ParseLine(const CString& line)
{
    if (!line.IsEmpty() && line[0] == '#')
        return TRUE;

    // Font stands for the whole rest of the line taken as text, which is why the annotation uses
    // it too. Pair, Triple and Quad are runs of two, three and four integers.
    enum Kind { Color, Font, Number, Pair, Quad, Triple };
    struct Key
    {
        const char* name;
        Kind kind;
        // Untyped, so the entry's kind has to fit the field: a DWORD for Color, a CString for
        // Font, one int for Number, and an int array of at least 2, 3 or 4 elements for Pair,
        // Triple or Quad. The compiler cannot catch a mismatch.
        void* target;
    };
    // The table below holds addresses inside this object's m_values, so it is built anew on each
    // call and cannot be static.
    CGraphAttributeValues& v = m_values;
    // The order of the search: the first key found anywhere in the line wins.
    const Key keys[] = {
        {"GraphColor: ", Color, &v.graphColor},
        {"GraphBackgndColor: ", Color, &v.graphBackColor},
        {"GraphForegndColor: ", Color, &v.graphForeColor},
        {"DeskBackgndColor: ", Color, &v.deskBackColor},
        {"DeskForegndColor: ", Color, &v.deskForeColor},
        {"BorderType: ", Number, &v.borderType},
        {"QuickStyle: ", Pair, v.quickStyle},
        {"ViewingStyle: ", Number, &v.viewingStyle},
        {"GraphFontSize: ", Number, &v.graphFontSize},
        {"PlottingMethod: ", Number, &v.plottingMethod},
        {"GridAttributes: ", Quad, v.gridAttributes},
        {"IncludeDataLabels: ", Number, &v.includeDataLabels},
        {"MainTitleFont: ", Font, &v.mainTitleFont},
        {"MainTitleAttributes: ", Triple, v.mainTitleAttributes},
        {"SubTitleFont: ", Font, &v.subTitleFont},
        {"SubTitleAttributes: ", Triple, v.subTitleAttributes},
        {"SubsetPointAxisLabelsFont: ", Font, &v.axisLabelFont},
        {"SubsetPointAxisLabelsAttributes: ", Triple, v.axisLabelAttributes},
        {"LegendFont: ", Font, &v.legendFont},
        {"LegendFontSize: ", Number, &v.legendFontSize},
        {"LegendStyle: ", Number, &v.legendStyle},
        {"ShowDataCursor: ", Number, &v.showDataCursor},
        {"ShowDataPoints: ", Number, &v.showDataPoints},
        {"ShowAnalysisValues: ", Number, &v.showAnalysisValues},
        {"Annotation: ", Font, &v.annotation},
        {"NumericPrecision: ", Number, &v.numericPrecision},
        {"GraphLineType: ", Number, &v.graphLineType},
        {"GraphPointType: ", Number, &v.graphPointType},
    };
    for (const Key& key : keys) {
        const int at = line.Find(key.name);
        if (at < 0)
            continue;
        const CString valueText = line.Mid(at + static_cast<int>(std::strlen(key.name)));
        const char* value = valueText;
        // Numbers missing from a line leave their fields as they were.
        auto* ints = static_cast<int*>(key.target);
        switch (key.kind) {
        case Color:
            *static_cast<DWORD*>(key.target) = ParseColor(value);
            break;
        case Font:
            *static_cast<CString*>(key.target) = valueText;
            break;
        case Number:
            *ints = ReadLongText(value);
            // A plotting method read from a file also clears the second one, which has no key of
            // its own in this table.
            if (key.target == &v.plottingMethod)
                v.plottingMethod2 = 0;
            break;
        case Pair:
            ReadLongSequence(value, ints, 2);
            break;
        case Quad:
            ReadLongSequence(value, ints, 4);
            break;
        case Triple:
            ReadLongSequence(value, ints, 3);
            break;
        }
        return TRUE;
    }
    return FALSE;
}

// A failure is told by nullptr with the cause in error, which Write then shows; an override has to
// keep to that. Write uses the result through CStdioFile, so another kind of stream can stand in.
std::unique_ptr<CStdioFile> CGraphObjectAttributes::OpenForWrite(const CString& path,
                                                                  CFileException* error)
{
    auto file = std::make_unique<CReplacingStdioFile>();
    if (!file->Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText, error))
        return nullptr;
    return file;
}

void CGraphObjectAttributes::Write(int kind)
{
    static const char* const kHeaders[] = {
        "# Torvellan Time Series Graph Object Attributes -",
        "# Torvellan Load Profile Graph Object Attributes -",
        "# Torvellan On-Time Graph Object Attributes -",
        "# Torvellan Rate Schedule Graph Object Attributes -",
    };
    // Keeps kind - 1 inside the four headers below, and stops before a folder is made or a file
    // opened.
    if (kind < 1 || kind > 4)
        return;
    const CString path = GetUserFilePath(kind);
    // A folder that cannot be made shows as the open failure below.
    static_cast<void>(MakeFolders(AfxGetSettingsFolder().str()));
    CFileException error;
    std::unique_ptr<CStdioFile> file = OpenForWrite(path, &error);
    if (file == nullptr) {
        ShowFileMessage(IDS_GRAPH_ATTRIB_OPEN_ERROR, path, error);
        return;
    }

    const CGraphAttributeValues& v = m_values;
    // The text is built in full before the first line is written, so that the loop below has one
    // index to tell which line failed. A further line needs a larger array here and the same
    // number in kLines.
    CString lines[30];
    int n = 0;
    // The header starts with '#', so ParseLine takes it as a comment when the file is read back.
    lines[n++] = kHeaders[kind - 1];
    lines[n++].Format("GraphBackgndColor: %s", static_cast<LPCSTR>(ColorText(v.graphBackColor)));
    lines[n++].Format("GraphForegndColor: %s", static_cast<LPCSTR>(ColorText(v.graphForeColor)));
    lines[n++].Format("DeskBackgndColor: %s", static_cast<LPCSTR>(ColorText(v.deskBackColor)));
    lines[n++].Format("DeskForegndColor: %s", static_cast<LPCSTR>(ColorText(v.deskForeColor)));
    lines[n++].Format("BorderType: %d", v.borderType);
    lines[n++].Format("QuickStyle: %d %d", v.quickStyle[0], v.quickStyle[1]);
    lines[n++].Format("ViewingStyle: %d", v.viewingStyle);
    lines[n++].Format("GraphFontSize: %d", v.graphFontSize);
    lines[n++].Format("PlottingMethod: %d", v.plottingMethod);
    lines[n++].Format("GridAttributes: %d %d %d %d", v.gridAttributes[0], v.gridAttributes[1],
                      v.gridAttributes[2], v.gridAttributes[3]);
    lines[n++].Format("IncludeDataLabels: %d", v.includeDataLabels);
    lines[n++].Format("MainTitleFont: %s", static_cast<LPCSTR>(v.mainTitleFont));
    lines[n++].Format("MainTitleAttributes: %d %d %d", v.mainTitleAttributes[0],
                      v.mainTitleAttributes[1], v.mainTitleAttributes[2]);
    lines[n++].Format("SubTitleFont: %s", static_cast<LPCSTR>(v.subTitleFont));
    lines[n++].Format("SubTitleAttributes: %d %d %d", v.subTitleAttributes[0],
                      v.subTitleAttributes[1], v.subTitleAttributes[2]);
    lines[n++].Format("SubsetPointAxisLabelsFont: %s", static_cast<LPCSTR>(v.axisLabelFont));
    lines[n++].Format("SubsetPointAxisLabelsAttributes: %d %d %d", v.axisLabelAttributes[0],
                      v.axisLabelAttributes[1], v.axisLabelAttributes[2]);
    lines[n++].Format("LegendFont: %s", static_cast<LPCSTR>(v.legendFont));
    lines[n++].Format("LegendFontSize: %d", v.legendFontSize);
    lines[n++].Format("LegendStyle: %d", v.legendStyle);
    lines[n++].Format("ShowDataCursor: %d", v.showDataCursor);
    lines[n++].Format("ShowDataPoints: %d", v.showDataPoints);
    lines[n++].Format("ShowAnalysisValues: %d", v.showAnalysisValues);
    lines[n++].Format("UseDefaultAttributes: %d", v.useDefaultAttributes);
    lines[n++].Format("Annotation: %s", static_cast<LPCSTR>(v.annotation));
    lines[n++].Format("NumericPrecision: %d", v.numericPrecision);
    lines[n++].Format("GraphColor: %s", static_cast<LPCSTR>(ColorText(v.graphColor)));
    lines[n++].Format("GraphLineType: %d", v.graphLineType);
    lines[n++].Format("GraphPointType: %d", v.graphPointType);

    constexpr int kLines = 30;
    // Gives 27, the index of "GraphColor"; "NumericPrecision" is at 26. A line added at the end or
    // in between shifts which lines get the file's own message.
    constexpr int kLastThree = kLines - 3;
    // The file is replaced whole or not at all: the first failure gives the save up with one
    // message and the old file stays. Written in place, a full disk would leave a cut file
    // that the next read took. Up to "NumericPrecision" a line failing has its own text; the
    // last three lines and the close tell the framework's text for the cause.
    int line = 0;
    try {
        for (; line < kLines; ++line)
            file->WriteString(lines[line] + "\n");
        // Inside the try because closing can fail as well. The index is then 30, so such a failure
        // takes the framework's text below.
        file->Close();
    } catch (CUnconfirmedFileException* e) {
        // The file is in place; only the disk's confirmation is missing.
        AfxMessageBox(AfxUnconfirmedSaveText(*e), MB_OK | MB_ICONEXCLAMATION);
        e->Delete();
    } catch (CFileException* e) {
        // Gives up the replacement before any message is shown, so the old file stays as it was
        // while the user reads the box.
        file->Abort();
        if (line < kLastThree)
            ShowFileMessage(IDS_GRAPH_ATTRIB_WRITE_ERROR, path, *e);
        else
            e->ReportError(MB_OK | MB_ICONEXCLAMATION);
        e->Delete();
    }
}
