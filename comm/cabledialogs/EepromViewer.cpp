#include "comm/cabledialogs/EepromViewer.h"

#include "comm/CableCommands.h"
#include "comm/CableDialogs.h"
#include "comm/LoggerCable.h"
#include "comm/cabledialogs/HexAddressEntryDlg.h"
#include "resources/resource.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/UiServices.h"

namespace {

constexpr int kViewBytes = 32;

// Two rows of sixteen bytes under the address they start at.
CString FormatEepromValues(int address, const BYTE* bytes)
{
    CString text;
    text.Format("EEPROM Address 0x%04x:\n\n", address);
    for (int row = 0; row < 2; ++row) {
        CString field;
        field.Format(row == 0 ? "0x%04x: " : "\n0x%04x: ", address + 16 * row);
        text += field;
        for (int i = 0; i < 16; ++i) {
            field.Format(i == 0 ? "0x%02x" : " 0x%02x", bytes[16 * row + i]);
            text += field;
        }
    }
    return text;
}

} // namespace

void ShowEEPROMValues(ILoggerCable* cable)
{
    CString caption;
    caption.LoadString(IDS_EEPROM_VALUES_CAPTION);
    for (;;) {
        CHexAddressEntryDlg dlg(AfxGetMainWnd());
        // A dialog that could not be made ends the viewer as an empty entry does.
        if (dlg.DoModal() == -1)
            return;
        const int address = dlg.GetAddress();
        if (address < 0)
            return;
        // The trailing zero ends the text where the driver cable reads the data as text.
        const char command[4] = {static_cast<char>(address >> 8), static_cast<char>(address),
                                 static_cast<char>(kViewBytes), 0};
        BYTE bytes[kViewBytes] = {};
        int replyLength = kViewBytes;
        if (!cable->SendTOUCommand(CMD_CC_READ_EEPROM, command, 3, bytes, &replyLength,
                                   FALSE)) {
            AfxMessageBox(IDS_EEPROM_READ_FAILED);
            continue;
        }
        if (CableMessageBox(TRUE, FormatEepromValues(address, bytes), caption, MB_OKCANCEL) ==
            IDCANCEL)
            return;
    }
}
