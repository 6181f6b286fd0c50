#pragma once

#include "platform/ui/gdi/WinPrint.h"

#include <string>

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
