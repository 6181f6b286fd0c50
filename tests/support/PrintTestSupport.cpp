#include "tests/support/PrintTestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

CSystemPrinters CTestPrinters::s_printers;

CTestPrinters::CTestPrinters()
    : m_previous(AfxSetSystemPrintersSource([] { return s_printers; }))
{
    s_printers = CSystemPrinters{};
}

CTestPrinters::~CTestPrinters()
{
    AfxSetSystemPrintersSource(m_previous);
    s_printers = CSystemPrinters{};
}

int PdfPageCount(const std::string& path, std::string* pageSize)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    int pages = -1;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("Pages:")))
            pages = line.mid(6).trimmed().toInt();
        else if (line.startsWith(QStringLiteral("Page size:")) && pageSize != nullptr)
            *pageSize = line.mid(10).trimmed().toStdString();
    }
    return pages;
}
