/*
 * Runs print jobs on printer DCs and converts printer settings to and from DEVMODE and DEVNAMES
 * memory blocks. CreateDC files a CPrintJob under the new HDC. StartDoc gives the job either a
 * QPrinter or a PDF writer with a memory buffer and a temporary file, StartPage and EndPage attach
 * and detach its painter, and EndDoc or AbortDoc finishes through EndJob. PublicPart and
 * AfxReadDevMode share one byte layout and must change together. The job map and the source of
 * printer names are process-wide state.
 */
#include "platform/ui/gdi/WinPrint.h"

#include "platform/ui/gdi/PrinterQt.h"
#include "platform/core/Endian.h"
#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/core/StringQt.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/gdi/GdiQt.h"
#include "platform/ui/gdi/WinGdi.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The 16-bit fields from dmOrientation (offset 44) to dmCollate (offset 68), in block order.
short DEVMODE::*const kShortFields[] = {
    &DEVMODE::dmOrientation, &DEVMODE::dmPaperSize,    &DEVMODE::dmPaperLength,
    &DEVMODE::dmPaperWidth,  &DEVMODE::dmScale,        &DEVMODE::dmCopies,
    &DEVMODE::dmDefaultSource, &DEVMODE::dmPrintQuality, &DEVMODE::dmColor,
    &DEVMODE::dmDuplex,      &DEVMODE::dmYResolution,  &DEVMODE::dmTTOption,
    &DEVMODE::dmCollate,
};
// The 32-bit fields from dmBitsPerPel (offset 104) to dmPanningHeight (offset 152).
DWORD DEVMODE::*const kDwordFields[] = {
    &DEVMODE::dmBitsPerPel,   &DEVMODE::dmPelsWidth,      &DEVMODE::dmPelsHeight,
    &DEVMODE::dmDisplayFlags, &DEVMODE::dmDisplayFrequency, &DEVMODE::dmICMMethod,
    &DEVMODE::dmICMIntent,    &DEVMODE::dmMediaType,      &DEVMODE::dmDitherType,
    &DEVMODE::dmReserved1,    &DEVMODE::dmReserved2,      &DEVMODE::dmPanningWidth,
    &DEVMODE::dmPanningHeight,
};

// Writes each field at its fixed little-endian offset instead of copying the struct, so the block
// does not depend on how the compiler lays out DEVMODE or on the machine's byte order.
std::vector<BYTE> PublicPart(const DEVMODE& dm)
{
    std::vector<BYTE> out(kDevModeSize, 0);
    std::memcpy(out.data(), dm.dmDeviceName, CCHDEVICENAME);
    WriteU16LE(out.data() + 32, dm.dmSpecVersion);
    WriteU16LE(out.data() + 34, dm.dmDriverVersion);
    // The size really written, not dm.dmSize, which may come from a shorter block that was read
    // earlier.
    WriteU16LE(out.data() + 36, kDevModeSize);
    WriteU16LE(out.data() + 38, dm.dmDriverExtra);
    WriteU32LE(out.data() + 40, dm.dmFields);
    std::size_t at = 44;
    // Thirteen fields of two bytes lead from 44 to 70, where the form name begins. Adding or
    // reordering an entry in the table shifts everything after it.
    for (auto field : kShortFields) {
        WriteU16LE(out.data() + at, static_cast<WORD>(dm.*field));
        at += 2;
    }
    std::memcpy(out.data() + 70, dm.dmFormName, CCHFORMNAME);
    WriteU16LE(out.data() + 102, dm.dmLogPixels);
    at = 104;
    for (auto field : kDwordFields) {
        WriteU32LE(out.data() + at, dm.*field);
        at += 4;
    }
    return out;
}

// Makes the block exactly as long as the bytes, then fills it. Callers go on using hMem after a
// resize. FALSE means the new bytes were not written.
BOOL WriteBlock(HGLOBAL hMem, const std::vector<BYTE>& bytes)
{
    if (GlobalSize(hMem) != bytes.size() &&
        GlobalReAlloc(hMem, bytes.size(), GMEM_MOVEABLE) == nullptr)
        return FALSE;
    auto* data = static_cast<BYTE*>(GlobalLock(hMem));
    if (data == nullptr)
        return FALSE;
    std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(hMem);
    return TRUE;
}

// The caller owns the block returned. A block that could not be filled is freed here, so null
// leaves nothing to clean up.
HGLOBAL NewBlock(const std::vector<BYTE>& bytes)
{
    HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (hMem != nullptr && !WriteBlock(hMem, bytes)) {
        GlobalFree(hMem);
        return nullptr;
    }
    return hMem;
}

CSystemPrinters QtSystemPrinters()
{
    CSystemPrinters printers;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        printers.names.push_back(FromQString(name));
    printers.defaultName = FromQString(QPrinterInfo::defaultPrinterName());
    return printers;
}

// Null means that Qt is asked for the printers.
SystemPrintersSource g_printersSource = nullptr;

// Read in both directions. A paper missing here falls back to Letter in AfxPageLayoutOf and gives
// 0 in AfxPaperOfPageSize.
constexpr struct
{
    short dmPaper;
    QPageSize::PageSizeId qt;
} kPapers[] = {
    {DMPAPER_LETTER, QPageSize::Letter}, {DMPAPER_LEGAL, QPageSize::Legal},
    {DMPAPER_EXECUTIVE, QPageSize::Executive}, {DMPAPER_A3, QPageSize::A3},
    {DMPAPER_A4, QPageSize::A4}, {DMPAPER_A5, QPageSize::A5},
};

// The print job behind one printer DC.
struct CPrintJob
{
    // The same handle as the job's key in Jobs(); EndJob needs it to detach the painter.
    HDC hdc = nullptr;
    CString device;
    CString output;              // from the DEVNAMES block or CreateDC
    DEVMODE dm{};
    QPageLayout layout;
    std::unique_ptr<QPrinter> printer;      // a printer's job
    // Declared before the writer, so that it is destroyed after the writer that puts its output
    // here.
    std::unique_ptr<QBuffer> pdfBytes;      // a file's job: the PDF made in memory
    std::unique_ptr<QPdfWriter> pdf;
    // Declared after the devices and so destroyed before them, since an active painter must not
    // outlive what it paints on. Non-null means a document has been started and not ended.
    std::unique_ptr<QPainter> painter;
    std::string file;                       // the file the PDF replaces at EndDoc
    std::string tempPath;                   // its temporary, made at StartDoc
    // Zero or above while the job owns the temporary. Whoever commits or discards it swaps in -1
    // first, so it is dealt with once.
    int tempFd = -1;
    int refusedCause = CFileException::none;    // why StartDoc could not replace `file`
    int refusedErrno = 0;
    bool unconfirmed = false;    // EndDoc put the file in place; its folder's sync failed
    // Pages finished in the current document; StartPage needs it to tell the first page from later
    // ones.
    int pages = 0;
    // True while the DC holds a pointer to this job's painter.
    bool inPage = false;
};

// Null unless a document is running; StartPage checks the painter before it relies on the result.
QPagedPaintDevice* DeviceOf(CPrintJob& job)
{
    if (job.pdf != nullptr)
        return job.pdf.get();
    return job.printer.get();
}

// Jobs stay here after EndDoc, so the same DC can start another document and still be asked about
// the last one.
std::map<HDC, std::unique_ptr<CPrintJob>>& Jobs()
{
    static std::map<HDC, std::unique_ptr<CPrintJob>> jobs;
    return jobs;
}

void EndJob(CPrintJob& job, bool abort);

// Jobs of DCs deleted without EndDoc: never ended, they are given up and their state dropped.
void ForgetDeadJobs()
{
    auto& jobs = Jobs();
    for (auto it = jobs.begin(); it != jobs.end();) {
        if (Gdi::Dc(it->first) == nullptr) {
            // The DC is already gone, so the detaching inside EndJob finds no DC and does nothing;
            // the temporary and the devices are still released.
            EndJob(*it->second, true);
            it = jobs.erase(it);
        } else {
            ++it;
        }
    }
}

// Looks for the DC first, because the job of a deleted DC stays in the map until ForgetDeadJobs
// runs.
CPrintJob* JobOf(HDC hdc)
{
    if (Gdi::Dc(hdc) == nullptr)
        return nullptr;
    const auto it = Jobs().find(hdc);
    return it != Jobs().end() ? it->second.get() : nullptr;
}

QString DefaultPdfPath(LPCSTR docName)
{
    QString name = docName != nullptr && *docName != '\0' ? ToQString(docName)
                                                          : QStringLiteral("document");
    // A separator left in the name would point into another folder: "C:\a/b" becomes "C__a_b.pdf".
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            c = QLatin1Char('_');
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

// Ends the job's painting and drops its devices; a file's temporary still there goes, so an
// aborted job leaves the file the user had as it was.
void EndJob(CPrintJob& job, bool abort)
{
    // Must come before the painter is destroyed, or the DC would keep a dangling pointer.
    if (job.inPage)
        SetVectorPainterOfDC(job.hdc, nullptr);
    // Has to happen while the painter is still active: ending the painter first would complete the
    // print job.
    if (abort && job.printer != nullptr)
        job.printer->abort();
    // EndDoc has already ended the painter when it gets here; an aborted job has not.
    if (job.painter != nullptr && job.painter->isActive())
        job.painter->end();
    // After EndDoc has tried to commit, tempFd is -1 and this is skipped.
    if (job.tempFd >= 0)
        DiscardTemporary(std::exchange(job.tempFd, -1), job.tempPath);
    // The painter goes before its device, and the PDF writer before the buffer it writes to.
    job.painter.reset();
    job.printer.reset();
    job.pdf.reset();
    job.pdfBytes.reset();
    // The device, output, settings and layout stay for the next StartDoc, and unconfirmed stays so
    // that it can be asked for after EndDoc.
    job.file.clear();
    job.tempPath.clear();
    job.pages = 0;
    job.inPage = false;
}

} // namespace

// An explicit length and width win over the paper number, but only if both are flagged and
// positive. They are in tenths of a millimetre: 2100 by 2970 gives 210 by 297 mm. Without a usable
// size the page is Letter. The margins are zero, so the layout covers the whole sheet.
QPageLayout AfxPageLayoutOf(const DEVMODE& dm)
{
    QPageSize size(QPageSize::Letter);
    if ((dm.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH) &&
        dm.dmPaperLength > 0 && dm.dmPaperWidth > 0) {
        size = QPageSize(QSizeF(dm.dmPaperWidth / 10.0, dm.dmPaperLength / 10.0),
                         QPageSize::Millimeter);
    } else if (dm.dmFields & DM_PAPERSIZE) {
        for (const auto& paper : kPapers)
            if (paper.dmPaper == dm.dmPaperSize)
                size = QPageSize(paper.qt);
    }
    const bool landscape =
        (dm.dmFields & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE;
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// Returns 0 for a size not in the table, which AfxDefaultDevMode takes as a sign to keep Letter.
short AfxPaperOfPageSize(const QPageSize& size)
{
    for (const auto& paper : kPapers)
        if (paper.qt == size.id())
            return paper.dmPaper;
    return 0;
}

// The PDF printer is offered whatever the system reports. Other names must match an entry of the
// current list exactly.
BOOL AfxIsPrinterOffered(const CString& device)
{
    if (device == kPdfPrinterName)
        return TRUE;
    const CSystemPrinters printers = AfxGetSystemPrinters();
    return std::find(printers.names.begin(), printers.names.end(), device) !=
           printers.names.end();
}

// Returns the former source so that the caller can put it back; null goes back to asking Qt.
SystemPrintersSource AfxSetSystemPrintersSource(SystemPrintersSource source)
{
    SystemPrintersSource old = g_printersSource;
    g_printersSource = source;
    return old;
}

CSystemPrinters AfxGetSystemPrinters()
{
    return g_printersSource != nullptr ? g_printersSource() : QtSystemPrinters();
}

void AfxSetDevModeDeviceName(DEVMODE& dm, const CString& device)
{
    // Clearing the whole field and then asking for at most CCHDEVICENAME - 1 bytes leaves a NUL
    // behind the name and no remains of a longer one.
    std::memset(dm.dmDeviceName, 0, CCHDEVICENAME);
    const CString cut = Utf8CutToBytes(device, CCHDEVICENAME - 1);
    std::memcpy(dm.dmDeviceName, static_cast<LPCSTR>(cut),
                static_cast<std::size_t>(cut.GetLength()));
}

CString AfxDevModeDeviceName(const DEVMODE& dm)
{
    const auto* begin = reinterpret_cast<const char*>(dm.dmDeviceName);
    // The length is bounded by the field, so a name that fills it without a NUL is not read past
    // its end.
    return CString(begin, static_cast<int>(strnlen(begin, CCHDEVICENAME)));
}

DEVMODE AfxDefaultDevMode(const CString& device)
{
    DEVMODE dm{};
    AfxSetDevModeDeviceName(dm, device);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = kDevModeSize;
    // Readers such as AfxPageLayoutOf and StartDoc ignore a field whose bit is missing, so a
    // default added below needs its bit here.
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR |
                  DM_YRESOLUTION | DM_COLLATE;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = DMPAPER_LETTER;
    dm.dmCopies = 1;
    dm.dmPrintQuality = kPrinterDpi;
    dm.dmYResolution = kPrinterDpi;
    dm.dmColor = DMCOLOR_COLOR;
    dm.dmCollate = DMCOLLATE_FALSE;
    // The PDF printer is not looked up in the system and keeps Letter.
    if (device != kPdfPrinterName) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(ToQString(device));
        if (const short paper = AfxPaperOfPageSize(info.defaultPageSize()); paper != 0)
            dm.dmPaperSize = paper;
    }
    return dm;
}

// The driver's private bytes are all zero here; AfxWriteDevModeBlock is the variant that keeps
// existing ones.
std::vector<BYTE> AfxDevModeBytes(const DEVMODE& dm)
{
    std::vector<BYTE> bytes = PublicPart(dm);
    bytes.resize(bytes.size() + dm.dmDriverExtra, 0);
    return bytes;
}

HGLOBAL AfxCreateDevModeBlock(const DEVMODE& dm)
{
    return NewBlock(AfxDevModeBytes(dm));
}

BOOL AfxWriteDevModeBlock(HGLOBAL hDevMode, const DEVMODE& dm)
{
    // The driver's private bytes after the public part stay as they were.
    std::vector<BYTE> bytes = PublicPart(dm);
    bytes.resize(bytes.size() + dm.dmDriverExtra, 0);
    if (const SIZE_T size = GlobalSize(hDevMode); size > kDevModeSize) {
        if (const auto* old = static_cast<const BYTE*>(GlobalLock(hDevMode))) {
            // Limited by what the old block has and by what the new one has room for. With a
            // public part of 156 bytes, an old block of 200 and dmDriverExtra of 64, it keeps
            // min(44, 64) = 44 bytes and the other 20 stay zero.
            const std::size_t keep = std::min<std::size_t>(size - kDevModeSize, dm.dmDriverExtra);
            std::memcpy(bytes.data() + kDevModeSize, old + kDevModeSize, keep);
            GlobalUnlock(hDevMode);
        }
    }
    // Comes last because it resizes and overwrites the block the private bytes were just copied
    // from.
    return WriteBlock(hDevMode, bytes);
}

// Reads the block through a zeroed copy of full length, so fields that a shorter block lacks come
// out as zero. On failure dm is left untouched.
BOOL AfxReadDevMode(HGLOBAL hDevMode, DEVMODE& dm)
{
    const SIZE_T size = GlobalSize(hDevMode);
    // The fixed head up to dmFields must be there to know the block's own size.
    if (size < 44)
        return FALSE;
    const auto* data = static_cast<const BYTE*>(GlobalLock(hDevMode));
    if (data == nullptr)
        return FALSE;
    std::vector<BYTE> bytes(kDevModeSize, 0);
    // Trusts neither the stated size nor the real one alone. A block of 156 bytes that states 124
    // yields its first 124, and dmICMMethod at offset 124 and the fields after it read as zero.
    const std::size_t own = std::min<std::size_t>({ReadU16LE(data + 36), size, kDevModeSize});
    // The 44-byte head is copied even if the block states less; the check above has made sure it
    // is there.
    std::memcpy(bytes.data(), data, std::max<std::size_t>(own, 44));
    GlobalUnlock(hDevMode);

    dm = DEVMODE{};
    std::memcpy(dm.dmDeviceName, bytes.data(), CCHDEVICENAME);
    // Cuts a name that fills the whole field, so that it ends inside it.
    dm.dmDeviceName[CCHDEVICENAME - 1] = 0;
    dm.dmSpecVersion = ReadU16LE(bytes.data() + 32);
    dm.dmDriverVersion = ReadU16LE(bytes.data() + 34);
    dm.dmSize = ReadU16LE(bytes.data() + 36);
    dm.dmDriverExtra = ReadU16LE(bytes.data() + 38);
    dm.dmFields = ReadU32LE(bytes.data() + 40);
    std::size_t at = 44;
    for (auto field : kShortFields) {
        // The cast brings back the sign: 0xFFFC reads as -4, as the negative print quality codes
        // need.
        dm.*field = static_cast<short>(ReadU16LE(bytes.data() + at));
        at += 2;
    }
    std::memcpy(dm.dmFormName, bytes.data() + 70, CCHFORMNAME);
    dm.dmFormName[CCHFORMNAME - 1] = 0;
    dm.dmLogPixels = ReadU16LE(bytes.data() + 102);
    at = 104;
    for (auto field : kDwordFields) {
        dm.*field = ReadU32LE(bytes.data() + at);
        at += 4;
    }
    return TRUE;
}

// Builds a head of four 16-bit values, then the three texts, each with its NUL. "drv", "PDF" and
// an empty output get the offsets 8, 12 and 16, and the block is 17 bytes long. Offsets are
// 16-bit, so each text must begin below 65536.
std::vector<BYTE> AfxDevNamesBytes(const CString& driver, const CString& device,
                                   const CString& output, WORD wDefault)
{
    std::vector<BYTE> bytes(8, 0);
    WORD offsets[3] = {};
    const CString* texts[3] = {&driver, &device, &output};
    for (int i = 0; i < 3; ++i) {
        offsets[i] = static_cast<WORD>(bytes.size());
        const auto* text = reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(*texts[i]));
        bytes.insert(bytes.end(), text, text + texts[i]->GetLength());
        bytes.push_back(0);
    }
    // Filled in last, when the offsets are known.
    WriteU16LE(bytes.data() + 0, offsets[0]);
    WriteU16LE(bytes.data() + 2, offsets[1]);
    WriteU16LE(bytes.data() + 4, offsets[2]);
    WriteU16LE(bytes.data() + 6, wDefault);
    return bytes;
}

HGLOBAL AfxCreateDevNamesBlock(const CString& driver, const CString& device,
                               const CString& output, WORD wDefault)
{
    return NewBlock(AfxDevNamesBytes(driver, device, output, wDefault));
}

BOOL AfxWriteDevNamesBlock(HGLOBAL hDevNames, const CString& driver, const CString& device,
                           const CString& output, WORD wDefault)
{
    return WriteBlock(hDevNames, AfxDevNamesBytes(driver, device, output, wDefault));
}

// Collects the texts in locals and hands them over once all three have proved valid, so a failure
// changes none of the caller's variables. pDefault may be null.
BOOL AfxReadDevNames(HGLOBAL hDevNames, CString& driver, CString& device, CString& output,
                     WORD* pDefault)
{
    const SIZE_T size = GlobalSize(hDevNames);
    if (size < 8)
        return FALSE;
    const auto* data = static_cast<const BYTE*>(GlobalLock(hDevNames));
    if (data == nullptr)
        return FALSE;
    CString* texts[3] = {&driver, &device, &output};
    CString read[3];
    BOOL ok = TRUE;
    for (int i = 0; i < 3 && ok; ++i) {
        const std::size_t offset = ReadU16LE(data + 2 * i);
        // Each string must start after the head and end with its NUL inside the block.
        const void* end = offset >= 8 && offset < size
                              ? std::memchr(data + offset, 0, size - offset)
                              : nullptr;
        if (end == nullptr) {
            ok = FALSE;
            break;
        }
        read[i] = CString(reinterpret_cast<const char*>(data + offset));
    }
    // Must be read before the unlock, after which data may no longer be used.
    const WORD wDefault = ReadU16LE(data + 6);
    GlobalUnlock(hDevNames);
    if (!ok)
        return FALSE;
    for (int i = 0; i < 3; ++i)
        *texts[i] = read[i];
    if (pDefault != nullptr)
        *pDefault = wDefault;
    return TRUE;
}

// Returns null for a missing, empty or unoffered device name. No output is opened yet; that waits
// for StartDoc.
HDC CreateDC(LPCSTR lpszDriver, LPCSTR lpszDevice, LPCSTR lpszOutput, const DEVMODE* lpInitData)
{
    (void)lpszDriver;    // one driver serves every device here
    if (lpszDevice == nullptr || *lpszDevice == '\0' || !AfxIsPrinterOffered(CString(lpszDevice)))
        return nullptr;
    // Done before the new DC exists: if that got the handle value of a deleted DC, the old job
    // would seem alive and then be replaced without EndJob, leaving its temporary behind.
    ForgetDeadJobs();
    auto job = std::make_unique<CPrintJob>();
    job->device = lpszDevice;
    job->output = lpszOutput != nullptr ? lpszOutput : "";
    // A copy, so the caller's DEVMODE need not outlive this call.
    job->dm = lpInitData != nullptr ? *lpInitData : AfxDefaultDevMode(job->device);
    job->layout = AfxPageLayoutOf(job->dm);
    // Millimetres, because Qt keeps the inch sizes of metric papers rounded.
    const QSizeF mm = job->layout.fullRect(QPageLayout::Millimeter).size();
    // Inches times resolution, rounded: at 300 dots per inch, 210 mm would give 210 / 25.4 * 300 =
    // 2480 pixels. StartDoc sets the same resolution on its device, so one DC pixel is one unit of
    // the painter.
    const int width = static_cast<int>(std::lround(mm.width() / 25.4 * kPrinterDpi));
    const int height = static_cast<int>(std::lround(mm.height() / 25.4 * kPrinterDpi));
    HDC hdc = CreateDeviceDC(width, height, kPrinterDpi, kPrinterDpi, TRUE);
    job->hdc = hdc;
    if (hdc != nullptr)
        Jobs()[hdc] = std::move(job);
    return hdc;
}

// Unreadable names give no DC, while a missing or unreadable mode falls back to the device's
// defaults in CreateDC.
HDC AfxCreateDC(HGLOBAL hDevNames, HGLOBAL hDevMode)
{
    CString driver, device, output;
    if (hDevNames == nullptr || !AfxReadDevNames(hDevNames, driver, device, output))
        return nullptr;
    DEVMODE dm{};
    const bool hasMode = hDevMode != nullptr && AfxReadDevMode(hDevMode, dm);
    return CreateDC(driver, device, output, hasMode ? &dm : nullptr);
}

// Empty for a job that goes to a printer, and again once EndJob has run. After a refused start it
// names the file that could not be replaced.
CString AfxGetPrintOutputFile(HDC hdc)
{
    const CPrintJob* job = JobOf(hdc);
    return job != nullptr ? CString(job->file) : CString();
}

// Speaks of the last EndDoc, which resets the flag before it commits.
BOOL AfxPrintOutputUnconfirmed(HDC hdc)
{
    const CPrintJob* job = JobOf(hdc);
    return job != nullptr && job->unconfirmed;
}

// Without a job nErrno is left as it was.
int AfxGetPrintStartRefusal(HDC hdc, int& nErrno)
{
    const CPrintJob* job = JobOf(hdc);
    if (job == nullptr)
        return CFileException::none;
    nErrno = job->refusedErrno;
    return job->refusedCause;
}

void AfxResetPrinterPage(HDC hdc)
{
    // A page starts on a clean sheet with the DC's attributes as new: the view prepares the
    // DC again after this.
    CDcData* dc = Gdi::Dc(hdc);
    if (dc == nullptr)
        return;
    // A throwaway DC of one pixel supplies the attributes of a new DC at the same resolution; the
    // printer DC keeps its handle and its image.
    HDC fresh = CreateDeviceDC(1, 1, dc->dpiX, dc->dpiY, TRUE);
    dc->a = Gdi::Dc(fresh)->a;
    dc->saved.clear();
    DeleteDC(fresh);
    // VectorBand copies pixels from this image, so remains of the last page would show up on the
    // next one.
    if (QImage* image = ImageOfDC(hdc))
        image->fill(Qt::white);
}

// Returns a positive job number, or SP_ERROR if the DC has no job, a document is already running
// or the output cannot be opened. The output given to CreateDC wins over the one in DOCINFO, and
// the PDF printer falls back on a default path. Any other device without an output goes to the
// real printer.
int StartDoc(HDC hdc, const DOCINFO* lpdi)
{
    static int nextJobId = 1;
    CPrintJob* job = JobOf(hdc);
    if (job == nullptr || job->painter != nullptr)
        return SP_ERROR;
    QString file;
    if (!job->output.IsEmpty())
        file = ToQString(job->output);
    else if (lpdi != nullptr && lpdi->lpszOutput != nullptr && *lpdi->lpszOutput != '\0')
        file = ToQString(lpdi->lpszOutput);
    else if (job->device == kPdfPrinterName)
        file = DefaultPdfPath(lpdi != nullptr ? lpdi->lpszDocName : nullptr);

    // The painter and its device stay local until begin has succeeded, so a failed start leaves no
    // half-open document in the job.
    auto painter = std::make_unique<QPainter>();
    if (file.isEmpty()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(ToQString(job->device));
        printer->setResolution(kPrinterDpi);
        printer->setFullPage(true);
        printer->setPageLayout(job->layout);
        if (job->dm.dmFields & DM_COPIES)
            printer->setCopyCount(std::max<int>(1, job->dm.dmCopies));
        if (lpdi != nullptr && lpdi->lpszDocName != nullptr)
            printer->setDocName(ToQString(lpdi->lpszDocName));
        if (!painter->begin(printer.get()))
            return SP_ERROR;
        job->printer = std::move(printer);
    } else {
        // A file is replaced whole or not at all: the PDF is made in memory and put in the
        // file's place at EndDoc through a temporary made now, so that a folder that cannot
        // take the file fails the start. Written by the printer in place, a full disk left a
        // cut PDF where the user's file had been.
        const std::string target = FromQString(file).GetString();
        // A file that may not be replaced (read-only, a folder), or a folder that takes no
        // temporary, fails the start naming the file and why.
        const auto refuse = [job, &target](int cause, int error) {
            job->file = target;
            job->refusedCause = cause;
            job->refusedErrno = error;
            // Set again because storing the path may have changed it.
            errno = error;
            return SP_ERROR;
        };
        mode_t mode = 0;
        if (CheckReplaceable(target, mode) != 0)
            return refuse(CFileException::ErrnoToException(errno), errno);
        std::string tempPath;
        const int fd = MakeTemporaryBeside(target, mode, tempPath);
        // A failed temporary has its own mapping from errno to cause, apart from that of the
        // target check.
        if (fd < 0)
            return refuse(CFileException::TemporaryErrnoToException(errno), errno);
        auto bytes = std::make_unique<QBuffer>();
        bytes->open(QIODevice::WriteOnly);
        auto pdf = std::make_unique<QPdfWriter>(bytes.get());
        pdf->setResolution(kPrinterDpi);
        pdf->setPageLayout(job->layout);
        if (lpdi != nullptr && lpdi->lpszDocName != nullptr)
            pdf->setTitle(ToQString(lpdi->lpszDocName));
        if (!painter->begin(pdf.get())) {
            // The job does not own the temporary yet, so EndJob would not remove it.
            DiscardTemporary(fd, tempPath);
            return SP_ERROR;
        }
        // Moving the pointers does not move the objects, so the painter's device and the writer's
        // buffer keep their addresses.
        job->pdfBytes = std::move(bytes);
        job->pdf = std::move(pdf);
        job->file = target;
        job->tempPath = tempPath;
        job->tempFd = fd;
    }
    // From here on the document counts as running: StartDoc refuses a second one, and StartPage,
    // EndDoc and AbortDoc are allowed.
    job->painter = std::move(painter);
    job->pages = 0;
    return nextJobId++;
}

// Fails without a running document or while a page is open. Beginning the painter has already
// opened the first page, so newPage is called from the second on; calling it for the first would
// leave a blank sheet in front.
int StartPage(HDC hdc)
{
    CPrintJob* job = JobOf(hdc);
    if (job == nullptr || job->painter == nullptr || job->inPage)
        return SP_ERROR;
    // The page is drawn onto the job as it is drawn: text as text, lines as lines.
    if (job->pages > 0 && !DeviceOf(*job)->newPage())
        return SP_ERROR;
    AfxResetPrinterPage(hdc);
    SetVectorPainterOfDC(hdc, job->painter.get());
    job->inPage = true;
    return 1;
}

// Detaches the painter and counts the page, but the device stays on that page until the next
// StartPage or EndDoc.
int EndPage(HDC hdc)
{
    CPrintJob* job = JobOf(hdc);
    if (job == nullptr || !job->inPage)
        return SP_ERROR;
    job->inPage = false;
    SetVectorPainterOfDC(hdc, nullptr);
    ++job->pages;
    return 1;
}

// Closes an open page, ends the painting and, for a file, puts the finished PDF in place. Whether
// this works or not, the job is then ready for another StartDoc.
int EndDoc(HDC hdc)
{
    CPrintJob* job = JobOf(hdc);
    if (job == nullptr || job->painter == nullptr)
        return SP_ERROR;
    if (job->inPage)
        EndPage(hdc);
    // The buffer holds a complete PDF only once the painter has ended, so the commit must come
    // after this.
    bool ok = job->painter->end();
    job->unconfirmed = false;
    if (ok && job->tempFd >= 0) {
        const QByteArray& bytes = job->pdfBytes->data();
        // Taking the descriptor out of the job first keeps EndJob from discarding it a second
        // time.
        ok = CommitTemporary(std::exchange(job->tempFd, -1), job->tempPath, job->file,
                             std::string_view(bytes.constData(),
                                              static_cast<std::size_t>(bytes.size())),
                             nullptr, &job->unconfirmed);
    }
    const int error = errno;
    EndJob(*job, !ok);
    errno = error;    // for the caller's message; dropping the job's devices may change it
    return ok ? 1 : SP_ERROR;
}

// Drops the document with its temporary, leaving an existing target file as it was. The job stays
// with its DC.
int AbortDoc(HDC hdc)
{
    CPrintJob* job = JobOf(hdc);
    if (job == nullptr || job->painter == nullptr)
        return SP_ERROR;
    EndJob(*job, true);
    return 1;
}
