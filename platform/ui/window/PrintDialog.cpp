#include "platform/ui/window/PrintDialog.h"

#include "platform/core/StringQt.h"
#include "platform/ui/gdi/PrinterQt.h"
#include "platform/ui/window/ModalDialogQt.h"
#include "platform/ui/window/UiServices.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>

namespace {

// The default printer's blocks: the system's default printer, else the PDF writer.
void MakeDefaults(HGLOBAL& hDevMode, HGLOBAL& hDevNames)
{
    const CSystemPrinters printers = AfxGetSystemPrinters();
    CString device = printers.defaultName;
    if (device.IsEmpty() || std::find(printers.names.begin(), printers.names.end(), device) ==
                                printers.names.end())
        device = kPdfPrinterName;
    hDevNames = AfxCreateDevNamesBlock(kPrinterDriverName, device, "", DN_DEFAULTPRN);
    hDevMode = AfxCreateDevModeBlock(AfxDefaultDevMode(device));
}

// Print Setup chooses the printer and the page and prints nothing: it says so in its title
// and its button, and its OK runs none of the checks of a print to a file, which asked
// whether to overwrite the PDF that only a later print writes.
void MakeSetupDialog(QPrintDialog& dialog)
{
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (buttons == nullptr)
        return;
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
        ok->setText(QStringLiteral("OK"));
        ok->setIcon(QIcon());
    }
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog] {
        dialog.accept();
    });
}

} // namespace

BOOL PrintDlg(LPPRINTDLG lppd)
{
    if (lppd == nullptr)
        return FALSE;
    if (lppd->Flags & PD_RETURNDEFAULT) {
        // Defaults go into fresh handles only: the caller's blocks would otherwise be lost.
        if (lppd->hDevMode != nullptr || lppd->hDevNames != nullptr)
            return FALSE;
        MakeDefaults(lppd->hDevMode, lppd->hDevNames);
        if (lppd->hDevMode == nullptr || lppd->hDevNames == nullptr) {
            GlobalFree(lppd->hDevMode);
            GlobalFree(lppd->hDevNames);
            lppd->hDevMode = lppd->hDevNames = nullptr;
            return FALSE;
        }
    } else {
        // The dialog always starts from a printer: missing blocks are the defaults.
        if (lppd->hDevNames == nullptr) {
            HGLOBAL mode = nullptr, names = nullptr;
            MakeDefaults(mode, names);
            lppd->hDevNames = names;
            if (lppd->hDevMode == nullptr)
                lppd->hDevMode = mode;
            else
                GlobalFree(mode);
        }
        if (AfxGetUiServices()->PrintDialog(*lppd) != IDOK)
            return FALSE;
    }
    if ((lppd->Flags & (PD_RETURNDC | PD_RETURNIC)) && !(lppd->Flags & PD_PRINTSETUP)) {
        lppd->hDC = AfxCreateDC(lppd->hDevNames, lppd->hDevMode);
        if (lppd->hDC == nullptr)
            return FALSE;
    }
    return TRUE;
}

int AfxShowQtPrintDialog(PRINTDLG& pd)
{
    CString driver, device, output;
    AfxReadDevNames(pd.hDevNames, driver, device, output);
    DEVMODE dm = AfxDefaultDevMode(device);
    if (pd.hDevMode != nullptr)
        AfxReadDevMode(pd.hDevMode, dm);

    QPrinter printer(QPrinter::HighResolution);
    if (device == kPdfPrinterName || !output.IsEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(ToQString(output));
    } else {
        printer.setPrinterName(ToQString(device));
    }
    printer.setPageLayout(AfxPageLayoutOf(dm));
    printer.setCopyCount(std::max<int>(1, dm.dmCopies));
    printer.setCollateCopies(dm.dmCollate == DMCOLLATE_TRUE);
    printer.setColorMode(dm.dmColor == DMCOLOR_MONOCHROME ? QPrinter::GrayScale
                                                          : QPrinter::Color);

    CQtModalDialog<QPrintDialog> dialog(pd.hwndOwner, &printer);
    QAbstractPrintDialog::PrintDialogOptions options;
    const bool setup = (pd.Flags & PD_PRINTSETUP) != 0;
    if (!setup && !(pd.Flags & PD_NOPAGENUMS))
        options |= QAbstractPrintDialog::PrintPageRange;
    if (!setup && !(pd.Flags & PD_NOSELECTION))
        options |= QAbstractPrintDialog::PrintSelection;
    // The PDF file is one of this system's printers, not the print-to-file box those flags
    // hide: hidden with the box, a graph's dialog (which hides it) and Print Setup listed no
    // printer at all on a machine without one, and their print could not start.
    options |= QAbstractPrintDialog::PrintToFile;
    options |= QAbstractPrintDialog::PrintShowPageSize;
    options |= QAbstractPrintDialog::PrintCollateCopies;
    dialog->setOptions(options);
    if (setup)
        MakeSetupDialog(*dialog);
    if (pd.nMinPage != 0 || pd.nMaxPage != 0)
        dialog->setMinMax(pd.nMinPage, std::max(pd.nMinPage, pd.nMaxPage));
    if (pd.Flags & PD_PAGENUMS)
        dialog->setFromTo(pd.nFromPage, pd.nToPage);
    if (dialog.Exec() != QDialog::Accepted)
        return IDCANCEL;

    // Back into the blocks: a PDF target is the PDF writer with its file as the output.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        device = kPdfPrinterName;
        output = FromQString(printer.outputFileName());
    } else {
        device = FromQString(printer.printerName());
        output.Empty();
    }
    AfxSetDevModeDeviceName(dm, device);
    if (const short paper = AfxPaperOfPageSize(printer.pageLayout().pageSize()); paper != 0) {
        dm.dmPaperSize = paper;
        dm.dmFields &= ~DWORD{DM_PAPERLENGTH | DM_PAPERWIDTH};
    }
    dm.dmOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape
                           ? DMORIENT_LANDSCAPE
                           : DMORIENT_PORTRAIT;
    dm.dmCopies = static_cast<short>(printer.copyCount());
    dm.dmCollate = printer.collateCopies() ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    dm.dmColor = printer.colorMode() == QPrinter::GrayScale ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    dm.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE | DM_COLOR;
    if (pd.hDevMode != nullptr)
        AfxWriteDevModeBlock(pd.hDevMode, dm);
    else
        pd.hDevMode = AfxCreateDevModeBlock(dm);
    AfxWriteDevNamesBlock(pd.hDevNames, kPrinterDriverName, device, output, 0);

    if (!setup) {
        pd.Flags &= ~DWORD{PD_PAGENUMS | PD_SELECTION | PD_PRINTTOFILE};
        switch (printer.printRange()) {
        case QPrinter::PageRange:
            pd.Flags |= PD_PAGENUMS;
            pd.nFromPage = static_cast<WORD>(printer.fromPage());
            pd.nToPage = static_cast<WORD>(printer.toPage());
            break;
        case QPrinter::Selection: pd.Flags |= PD_SELECTION; break;
        default: break;
        }
        pd.nCopies = static_cast<WORD>(printer.copyCount());
    }
    return IDOK;
}
