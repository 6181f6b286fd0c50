/*
 * Replaces the system's printer list for the length of a test, and inspects PDF files by running
 * command-line tools and reading what they print or write.
 */
#include "tests/support/PrintTestSupport.h"

#include <QProcess>
#include <QImage>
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
    // waitForFinished is false both when the tool cannot start and when 30 seconds run out;
    // exitStatus catches a crash.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    int pages = -1;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    for (const QString& line : lines) {
        // "Pages:   3" loses its six-character label and the spaces, leaving 3. Without such a
        // line the result stays -1.
        if (line.startsWith(QStringLiteral("Pages:")))
            pages = line.mid(6).trimmed().toInt();
        else if (line.startsWith(QStringLiteral("Page size:")) && pageSize != nullptr)
            *pageSize = line.mid(10).trimmed().toStdString();
    }
    return pages;
}

bool RunPdfTool(const std::string& tool, const std::vector<std::string>& arguments,
                std::string* out)
{
    // Arguments go to the tool one by one without a shell, so paths with spaces need no quoting.
    // On failure `out` is left untouched.
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    process.start(QString::fromStdString(tool), list);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (out != nullptr)
        *out = process.readAllStandardOutput().toStdString();
    return true;
}

std::string PdfText(const std::string& path)
{
    std::string text;
    // "-" makes pdftotext write to standard output.
    return RunPdfTool("pdftotext", {path, "-"}, &text) ? text : std::string();
}

QImage RasterisePdf(const std::string& path, int dpi)
{
    // With -singlefile the tool adds only ".png" to this stem: a.pdf at 150 dpi becomes
    // a.pdf-150.png.
    const std::string stem = path + "-" + std::to_string(dpi);
    if (!RunPdfTool("pdftoppm", {"-r", std::to_string(dpi), "-png", "-singlefile", "-f", "1",
                                 "-l", "1", path, stem}))
        return {};
    return QImage(QString::fromStdString(stem + ".png")).convertToFormat(QImage::Format_RGB32);
}
