#pragma once

#include "platform/ui/gdi/WinPrint.h"

#include <string>
#include <vector>

// Only RasterisePdf needs Qt: its callers include <QImage>, so tests of system code can use
// the rest without Qt.
class QImage;

// Makes the system offer no printer (or the ones given) while it lives, so that printing in a
// test reaches only the PDF writer.
class CTestPrinters
{
public:
    CTestPrinters();
    ~CTestPrinters();
    CTestPrinters(const CTestPrinters&) = delete;
    CTestPrinters& operator=(const CTestPrinters&) = delete;

    static CSystemPrinters s_printers;

private:
    SystemPrintersSource m_previous;
};

// The number of pages pdfinfo (poppler-utils) finds in a PDF file; -1 when pdfinfo is missing
// or cannot read the file. `pageSize` gets its "Page size:" line.
int PdfPageCount(const std::string& path, std::string* pageSize = nullptr);

// What a poppler-utils tool prints for a PDF file; false when the tool is missing or fails.
bool RunPdfTool(const std::string& tool, const std::vector<std::string>& arguments,
                std::string* out = nullptr);
// The text layer of a PDF as pdftotext reads it, pages in order; empty when it cannot.
std::string PdfText(const std::string& path);
// The first page of a PDF as pdftoppm draws it at `dpi` (a PNG beside the file); null when it
// cannot.
QImage RasterisePdf(const std::string& path, int dpi);
