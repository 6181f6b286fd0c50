#pragma once

// Printer set-up and print jobs: the DEVMODE and DEVNAMES blocks that carry a printer choice
// between the application, the print dialog and the grids (which archive them), the print
// dialog's PRINTDLG, and the printer device context with its document and page calls.
//
// DEVMODE and DEVNAMES travel as movable global blocks with a fixed little-endian layout
// (DEVMODE: 156 bytes plus driver extra; DEVNAMES: four WORD offsets, then NUL-terminated
// strings). Code reads and writes them through the functions below, never by casting the
// block to the struct.

#include "platform/core/GlobalMemory.h"
#include "platform/core/String.h"
#include "platform/ui/gdi/WinDef.h"

#include <vector>

#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define DM_SPECVERSION 0x0401

// DEVMODE dmFields bits.
#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_PAPERLENGTH 0x00000004
#define DM_PAPERWIDTH 0x00000008
#define DM_SCALE 0x00000010
#define DM_COPIES 0x00000100
#define DM_DEFAULTSOURCE 0x00000200
#define DM_PRINTQUALITY 0x00000400
#define DM_COLOR 0x00000800
#define DM_DUPLEX 0x00001000
#define DM_YRESOLUTION 0x00002000
#define DM_TTOPTION 0x00004000
#define DM_COLLATE 0x00008000
#define DM_FORMNAME 0x00010000

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_EXECUTIVE 7
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2
#define DMDUP_SIMPLEX 1
#define DMTT_BITMAP 1
#define DMTT_DOWNLOAD 2
#define DMTT_SUBDEV 3
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1

// The printer settings, field for field the 156-byte block (offsets in the comments).
struct DEVMODE
{
    BYTE dmDeviceName[CCHDEVICENAME];    //   0  UTF-8, NUL-padded
    WORD dmSpecVersion;                  //  32
    WORD dmDriverVersion;                //  34
    WORD dmSize;                         //  36  156
    WORD dmDriverExtra;                  //  38  bytes after the public part
    DWORD dmFields;                      //  40
    short dmOrientation;                 //  44
    short dmPaperSize;                   //  46
    short dmPaperLength;                 //  48  tenths of a millimetre
    short dmPaperWidth;                  //  50  tenths of a millimetre
    short dmScale;                       //  52
    short dmCopies;                      //  54
    short dmDefaultSource;               //  56
    short dmPrintQuality;                //  58
    short dmColor;                       //  60
    short dmDuplex;                      //  62
    short dmYResolution;                 //  64
    short dmTTOption;                    //  66
    short dmCollate;                     //  68
    BYTE dmFormName[CCHFORMNAME];        //  70
    WORD dmLogPixels;                    // 102
    DWORD dmBitsPerPel;                  // 104
    DWORD dmPelsWidth;                   // 108
    DWORD dmPelsHeight;                  // 112
    DWORD dmDisplayFlags;                // 116
    DWORD dmDisplayFrequency;            // 120
    DWORD dmICMMethod;                   // 124
    DWORD dmICMIntent;                   // 128
    DWORD dmMediaType;                   // 132
    DWORD dmDitherType;                  // 136
    DWORD dmReserved1;                   // 140
    DWORD dmReserved2;                   // 144
    DWORD dmPanningWidth;                // 148
    DWORD dmPanningHeight;               // 152
};
using LPDEVMODE = DEVMODE*;
inline constexpr WORD kDevModeSize = 156;

#define DN_DEFAULTPRN 0x0001

// The head of a DEVNAMES block; offsets count bytes from the block's start.
struct DEVNAMES
{
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
using LPDEVNAMES = DEVNAMES*;

// Print dialog flags.
#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_SHOWHELP 0x00000800
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000
#define PD_NONETWORKBUTTON 0x00200000

// What the print and print-setup dialogs read and fill in. hDevMode and hDevNames belong to
// the caller; the dialog rewrites their contents in place (the handles stay) or, when they
// were NULL, allocates them.
struct PRINTDLG
{
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
    HDC hDC = nullptr;
    DWORD Flags = 0;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 0;
    HINSTANCE hInstance = nullptr;
    LPARAM lCustData = 0;
};
using LPPRINTDLG = PRINTDLG*;

struct DOCINFO
{
    int cbSize = sizeof(DOCINFO);
    LPCSTR lpszDocName = nullptr;
    LPCSTR lpszOutput = nullptr;     // a file to print into instead of the device's output
    LPCSTR lpszDatatype = nullptr;
    DWORD fwType = 0;
};
using LPDOCINFO = DOCINFO*;
#define SP_ERROR (-1)

// The device a printer DC draws on: pages of the DEVMODE's paper at kPrinterDpi, each page an
// image that EndPage hands to the printer (or PDF file). Raster operations work as on any
// image DC, though the program does not use them on printers.
inline constexpr int kPrinterDpi = 300;

// The PDF writer, always present and the default when the system offers no printer. Its
// output is the DEVNAMES output string, else the DOCINFO output, else a file named after the
// document in the user's documents folder.
inline constexpr const char* kPdfPrinterName = "PDF file";
inline constexpr const char* kPrinterDriverName = "torvellan";

// A printer DC for the named device (NULL for a device the system does not offer). lpszOutput
// sends the job to that file (PDF) instead of the device.
HDC CreateDC(LPCSTR lpszDriver, LPCSTR lpszDevice, LPCSTR lpszOutput, const DEVMODE* lpInitData);
// Print job on a printer DC: a job number > 0 or SP_ERROR; page calls > 0 on success.
int StartDoc(HDC hdc, const DOCINFO* lpdi);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
// The file a started job of a printer DC prints into; empty for a printer's job or no job.
// The file is replaced only at EndDoc; when that fails, errno tells why and the file is as it
// was. After a StartDoc that failed because the file may not be replaced (read-only, a folder
// in its place) or its folder took no temporary, that file; empty when the job failed for
// another reason.
CString AfxGetPrintOutputFile(HDC hdc);
// After an EndDoc into a file that failed: TRUE when the file is in place and only the sync
// of its folder failed (errno tells why), so it is written but not confirmed.
BOOL AfxPrintOutputUnconfirmed(HDC hdc);
// After a StartDoc into a file that failed, why: the CFileException cause (a folder that takes
// no temporary is folderRefusesNewFiles) and the errno in `nErrno`; CFileException::none when
// the job failed for another reason.
int AfxGetPrintStartRefusal(HDC hdc, int& nErrno);

// A printer DC from a DEVNAMES block and an optional DEVMODE block; NULL when the names are
// missing or unreadable or the device is not offered.
HDC AfxCreateDC(HGLOBAL hDevNames, HGLOBAL hDevMode);

// The blocks. Readers return FALSE for a dead handle or a block too short for its own header
// or offsets; a DEVMODE shorter than 156 bytes (an older layout) reads its first dmSize bytes
// and leaves the rest zero.
BOOL AfxReadDevMode(HGLOBAL hDevMode, DEVMODE& dm);
std::vector<BYTE> AfxDevModeBytes(const DEVMODE& dm);    // dmSize bytes + dmDriverExtra zeros
HGLOBAL AfxCreateDevModeBlock(const DEVMODE& dm);
// Rewrites a block in place, resizing it; the handle stays valid.
BOOL AfxWriteDevModeBlock(HGLOBAL hDevMode, const DEVMODE& dm);
BOOL AfxReadDevNames(HGLOBAL hDevNames, CString& driver, CString& device, CString& output,
                     WORD* pDefault = nullptr);
std::vector<BYTE> AfxDevNamesBytes(const CString& driver, const CString& device,
                                   const CString& output, WORD wDefault);
HGLOBAL AfxCreateDevNamesBlock(const CString& driver, const CString& device,
                               const CString& output, WORD wDefault);
BOOL AfxWriteDevNamesBlock(HGLOBAL hDevNames, const CString& driver, const CString& device,
                           const CString& output, WORD wDefault);
// Sets the device name field (cut to 31 bytes on a character boundary).
void AfxSetDevModeDeviceName(DEVMODE& dm, const CString& device);
CString AfxDevModeDeviceName(const DEVMODE& dm);

// The settings a new printer choice starts from: Letter, portrait, one copy, colour.
DEVMODE AfxDefaultDevMode(const CString& device);

// The printers the system offers, with the default's name (empty: none). The PDF writer is
// not in the list; it is always there. Tests install their own source so that nothing they
// do reaches a real printer; nullptr restores the system's.
struct CSystemPrinters
{
    std::vector<CString> names;
    CString defaultName;
};
using SystemPrintersSource = CSystemPrinters (*)();
SystemPrintersSource AfxSetSystemPrintersSource(SystemPrintersSource source);
CSystemPrinters AfxGetSystemPrinters();
// TRUE for the PDF writer and for the printers the system offers.
BOOL AfxIsPrinterOffered(const CString& device);
