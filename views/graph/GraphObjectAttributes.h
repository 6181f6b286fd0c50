#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <memory>

class CStdioFile;
class CFileException;

// The appearance values of one graph kind, as its attribute file holds them. Colours are
// 0xAARRGGBB-style graph colours: a COLORREF in the low 24 bits, 0xFF on top when opaque.
struct CGraphAttributeValues
{
    int showDataCursor = 0;
    int showDataPoints = 0;
    int showAnalysisValues = 0;
    int useDefaultAttributes = 0;
    int borderType = 0;
    int quickStyle[2] = {0, 0};
    int viewingStyle = 0;
    int graphFontSize = 0;
    int gridAttributes[4] = {0, 0, 0, 0};
    int includeDataLabels = 0;
    int numericPrecision = 0;
    int plottingMethod = 0;
    int plottingMethod2 = 0;
    DWORD graphColor = 0;
    DWORD graphForeColor = 0;
    DWORD graphBackColor = 0;
    DWORD deskForeColor = 0;
    DWORD deskBackColor = 0;
    CString mainTitleFont;
    int mainTitleAttributes[3] = {0, 0, 0};
    CString subTitleFont;
    int subTitleAttributes[3] = {0, 0, 0};
    CString axisLabelFont;
    int axisLabelAttributes[3] = {0, 0, 0};
    CString legendFont;
    int legendFontSize = 0;
    int legendStyle = 0;
    int graphLineType = 0;
    int graphPointType = 0;
    CString annotation;

    // The values a graph view starts from; only the plotting method differs between kinds.
    static CGraphAttributeValues ViewDefaults(int plottingMethod);
};

// Reads and writes a graph kind's attribute file (1 time series, 2 load profile, 3 on-time,
// 4 rate schedule). A shipped file in the program folder gives the installation's values; the
// user's copy in the settings folder overrides it key by key and is the only one written, since
// the program folder is usually read-only. Each graph view owns one.
class CGraphObjectAttributes
{
public:
    CGraphObjectAttributes();
    virtual ~CGraphObjectAttributes();

    static CString GetFileName(int kind);
    // Where the kind's file is read first, and where it is written.
    static CString GetProgramFilePath(int kind);
    static CString GetUserFilePath(int kind);

    // TRUE when either file was read; a missing file is not an error and shows nothing.
    BOOL Read(int kind);
    // Writes the user's copy. Failures are shown, never thrown.
    void Write(int kind);
    // TRUE when a key matched or the line is a comment.
    BOOL ParseLine(const CString& line);

    CGraphAttributeValues m_values;

protected:
    // Opens the file for Write; tests put a file in its place that fails on chosen lines.
    virtual std::unique_ptr<CStdioFile> OpenForWrite(const CString& path, CFileException* error);

private:
    BOOL ReadFile(const CString& path);
};
