#pragma once

#include "platform/ui/framework/Dialog.h"

// Asks for the cable's USB vendor id, product id and device release (dialog 206), all shown
// and read in hexadecimal. OK refuses a missing or invalid entry with a message and stays
// open; every accepted value fits the header's 16 bits.
class CDialogGetCommCableVIDAndPID : public CDialog
{
public:
    CDialogGetCommCableVIDAndPID(WORD vendorId, WORD productId, WORD revision,
                                 CWnd* pParent = nullptr);

    void GetValues(WORD& vendorId, WORD& productId, WORD& revision) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // The edit's hexadecimal value into `value`; otherwise the message of the first fault
    // (empty, invalid) and FALSE.
    BOOL ReadHex(UINT controlId, UINT emptyMessage, UINT invalidMessage, bool zeroValid,
                 int& value);

    int m_nVendorId;
    int m_nProductId;
    int m_nRevision;
};
