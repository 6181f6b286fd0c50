/*
 * Opens four small entry dialogs and checks what they show, refuse and hand back: a serial number,
 * three USB numbers, a display text and an EEPROM address. Each test registers a handler for a
 * dialog template with the driver, then calls DoModal; the handler plays the user while the dialog
 * is open and stores what it sees in captured locals, and the main checks run once DoModal has
 * returned. Messages are read back from the scripted UI services. Tables supply the cases, one
 * named test a row, and two further tests cover a corrected entry and a round trip.
 */
#include "comm/cabledialogs/DialogGetCommCableSerialNumber.h"
#include "comm/cabledialogs/DialogGetCommCableVIDAndPID.h"
#include "comm/cabledialogs/DialogWriteTOUDisplay.h"
#include "comm/cabledialogs/HexAddressEntryDlg.h"

#include "resources/resource.h"
#include "tests/frame/DialogDriver.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// GoogleTest builds a fresh fixture for each test, so a message recorded in one case cannot count
// in the next. The table-driven classes add WithParamInterface to it, since TestWithParam would
// bring in testing::Test a second time.
class EntryDialog : public testing::Test
{
protected:
    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
};

// ---- The cable's serial number

struct SerialCase
{
    const char* name;
    const char* typed;
    const char* refusal;    // nullptr: accepted
};

// Lengths count characters as the user sees them; the ASCII check comes after the Part's two.
const SerialCase kSerialCases[] = {
    {"TenCharactersAccepted", "AB34567890", nullptr},
    {"ElevenCharactersRefused", "AB345678901",
     "The serial number specified is too long. It contains 11 characters.\nThe maximum length "
     "is 10 characters."},
    {"EmptyRefused", "", "No Serial Number has been specified."},
    {"NonAsciiRefused", "AB12\xC3\xA9", "The serial number may contain only ASCII characters."},
    // Eleven two-byte characters are eleven, not twenty-two.
    {"ElevenAccentedCountedAsCharacters",
     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
     "The serial number specified is too long. It contains 11 characters.\nThe maximum length "
     "is 10 characters."},
    {"TenAccentedRefusedAsNonAscii",
     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
     "The serial number may contain only ASCII characters."},
};

class SerialNumberDialog : public EntryDialog, public testing::WithParamInterface<SerialCase>
{
};

// A refused entry shows its message once, keeps the dialog open with the focus back in the
// edit; Cancel then ends it. An accepted one closes with OK and is the dialog's answer.
TEST_P(SerialNumberDialog, ChecksTheEntryOnOk)
{
    const SerialCase& c = GetParam();
    CString shownFirst;
    bool openAfterOk = false;
    bool focusInEdit = false;
    m_driver.On(IDD_CABLE_SERIAL_NUMBER, [&](HWND hDlg) {
        shownFirst = CDialogDriver::Text(hDlg, IDC_CABLE_SERIAL);
        ::SetDlgItemText(hDlg, IDC_CABLE_SERIAL, c.typed);
        CDialogDriver::Click(hDlg, IDOK);
        openAfterOk = CDialogDriver::StillOpen(hDlg);
        // Has to be read before Cancel, while the edit still exists. In an accepted case the
        // dialog has already ended, and the value is not checked.
        focusInEdit = ::GetFocus() == ::GetDlgItem(hDlg, IDC_CABLE_SERIAL);
        // A refused dialog is still in its modal loop; without this Cancel DoModal would not
        // return and the test would hang.
        if (openAfterOk)
            CDialogDriver::Click(hDlg, IDCANCEL);
    });
    // The start value is ten characters long and is typed by no row, so seeing it first shows that
    // the dialog displays what it was given, and getting another back shows that it took the new
    // entry.
    CDialogGetCommCableSerialNumber dlg("OLD0000001");
    const INT_PTR result = dlg.DoModal();
    EXPECT_EQ(shownFirst, CString("OLD0000001"));
    if (c.refusal == nullptr) {
        EXPECT_EQ(result, IDOK);
        EXPECT_FALSE(openAfterOk);
        EXPECT_EQ(dlg.GetSerialNumber(), CString(c.typed));
        EXPECT_TRUE(m_ui.Shown().empty());
    } else {
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(openAfterOk);
        EXPECT_TRUE(focusInEdit);
        // Comparing the whole list checks the count as well as the text: the same message shown
        // twice gives two elements and fails.
        EXPECT_EQ(m_ui.ShownTexts(), std::vector<CString>{c.refusal});
    }
}

// The row's name ends the test's name, as in ChecksTheEntryOnOk/EmptyRefused, so it must be unique
// in its table and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Entries, SerialNumberDialog, testing::ValuesIn(kSerialCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Typing is what a user does: the refusal, a corrected entry, then OK.
TEST_F(EntryDialog, SerialNumberCorrectedAfterARefusal)
{
    m_driver.On(IDD_CABLE_SERIAL_NUMBER, [&](HWND hDlg) {
        CDialogDriver::Type(hDlg, IDC_CABLE_SERIAL, "");
        CDialogDriver::Click(hDlg, IDOK);
        // ASSERT_TRUE returns from the lambda only: if the dialog has closed, nothing more is
        // typed into it, and the test body still runs its own checks after DoModal.
        ASSERT_TRUE(CDialogDriver::StillOpen(hDlg));
        CDialogDriver::Type(hDlg, IDC_CABLE_SERIAL, "CC00012");
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogGetCommCableSerialNumber dlg("");
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetSerialNumber(), CString("CC00012"));
    EXPECT_EQ(m_ui.ShownTexts(), std::vector<CString>{"No Serial Number has been specified."});
}

// ---- The cable's USB ids and release

struct IdsCase
{
    const char* name;
    const char* vendor;
    const char* product;
    const char* revision;
    const char* refusal;    // nullptr: accepted with the three values below
    // Compared in accepted rows only; refused rows leave them 0 and are checked against the
    // constructor's values instead.
    WORD vendorId, productId, revision16;
    UINT focus;             // the edit that has the focus after a refusal
};

// Both ids must be at least 1, while the revision may be 0. "10000" is 0x10000, one past the
// largest WORD, and cut to 16 bits it would be 0. Apart from VendorZeroBeforeEmptyProduct, a
// refused row has a single wrong field, so message and focus can point to that one alone.
const IdsCase kIdsCases[] = {
    {"LowerCaseHexAccepted", "7b", "101", "100", nullptr, 0x7B, 0x101, 0x100, 0},
    {"RevisionZeroAccepted", "FFFF", "1", "0", nullptr, 0xFFFF, 0x1, 0, 0},
    {"VendorEmpty", "", "101", "100", "No Vendor ID has been specified.", 0, 0, 0,
     IDC_CABLE_VENDOR_ID},
    {"VendorNotHex", "187G", "101", "100", "Invalid Vendor ID specified.", 0, 0, 0,
     IDC_CABLE_VENDOR_ID},
    {"VendorZero", "0", "101", "100", "Invalid Vendor ID specified.", 0, 0, 0,
     IDC_CABLE_VENDOR_ID},
    // The first fault alone is reported: the empty product id waits for the next OK.
    {"VendorZeroBeforeEmptyProduct", "0", "", "100", "Invalid Vendor ID specified.", 0, 0, 0,
     IDC_CABLE_VENDOR_ID},
    {"ProductEmpty", "7B", "", "100", "No Product ID has been specified.", 0, 0, 0,
     IDC_CABLE_PRODUCT_ID},
    {"ProductNotHex", "7B", "12x4", "100", "Invalid Product ID specified.", 0, 0, 0,
     IDC_CABLE_PRODUCT_ID},
    {"ProductZero", "7B", "0000", "100", "Invalid Product ID specified.", 0, 0, 0,
     IDC_CABLE_PRODUCT_ID},
    {"RevisionEmpty", "7B", "101", "", "No revision number has been specified.", 0, 0, 0,
     IDC_CABLE_REVISION},
    // Past 16 bits the header would take another value; a revision that is no number would
    // be written as 0.
    {"VendorPast16Bits", "10000", "101", "100", "Invalid Vendor ID specified.", 0, 0, 0,
     IDC_CABLE_VENDOR_ID},
    {"RevisionNotHex", "7B", "101", "1G", "Invalid revision number specified.", 0, 0, 0,
     IDC_CABLE_REVISION},
};

class VidAndPidDialog : public EntryDialog, public testing::WithParamInterface<IdsCase>
{
};

TEST_P(VidAndPidDialog, ChecksTheEntriesOnOk)
{
    const IdsCase& c = GetParam();
    bool openAfterOk = false;
    HWND focus = nullptr;
    HWND expectedFocus = nullptr;
    m_driver.On(IDD_CABLE_VID_AND_PID, [&](HWND hDlg) {
        ::SetDlgItemText(hDlg, IDC_CABLE_VENDOR_ID, c.vendor);
        ::SetDlgItemText(hDlg, IDC_CABLE_PRODUCT_ID, c.product);
        ::SetDlgItemText(hDlg, IDC_CABLE_REVISION, c.revision);
        CDialogDriver::Click(hDlg, IDOK);
        openAfterOk = CDialogDriver::StillOpen(hDlg);
        // Both handles are taken while the dialog lives, since its child windows are gone after
        // DoModal; later they are only compared with each other.
        focus = ::GetFocus();
        expectedFocus = ::GetDlgItem(hDlg, c.focus);
        if (openAfterOk)
            CDialogDriver::Click(hDlg, IDCANCEL);
    });
    // No row types the vendor 1234. In ProductEmpty, for example, a valid 7B is typed as vendor,
    // yet 0x1234 must come back, which shows that a refused OK followed by Cancel stores none of
    // the fields, not even the good ones.
    CDialogGetCommCableVIDAndPID dlg(0x1234, 0x0101, 0x0100);
    const INT_PTR result = dlg.DoModal();
    WORD vendor = 0, product = 0, revision = 0;
    dlg.GetValues(vendor, product, revision);
    if (c.refusal == nullptr) {
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(vendor, c.vendorId);
        EXPECT_EQ(product, c.productId);
        EXPECT_EQ(revision, c.revision16);
        EXPECT_TRUE(m_ui.Shown().empty());
    } else {
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(focus, expectedFocus);
        EXPECT_EQ(m_ui.ShownTexts(), std::vector<CString>{c.refusal});
        // Cancel keeps the values the dialog was given.
        EXPECT_EQ(vendor, 0x1234);
        EXPECT_EQ(product, 0x0101);
        EXPECT_EQ(revision, 0x0100);
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, VidAndPidDialog, testing::ValuesIn(kIdsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// All three show in upper-case hexadecimal; OK without a change gives back the same values,
// the revision too (shown in decimal, 256 would come back as 0x256).
TEST_F(EntryDialog, VidAndPidShowHexAndRoundTrip)
{
    CString vendor, product, revision, caption;
    m_driver.On(IDD_CABLE_VID_AND_PID, [&](HWND hDlg) {
        char text[64] = "";
        ::GetWindowText(hDlg, text, sizeof text);
        caption = text;
        vendor = CDialogDriver::Text(hDlg, IDC_CABLE_VENDOR_ID);
        product = CDialogDriver::Text(hDlg, IDC_CABLE_PRODUCT_ID);
        revision = CDialogDriver::Text(hDlg, IDC_CABLE_REVISION);
        CDialogDriver::Click(hDlg, IDOK);
    });
    // 0x00E1 has to show as E1, without leading zeros, and 256 as 100, which read back as
    // hexadecimal is 256 again.
    CDialogGetCommCableVIDAndPID dlg(0xAB7C, 0x00E1, 256);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption, CString("Vendor ID And Product ID"));
    EXPECT_EQ(vendor, CString("AB7C"));
    EXPECT_EQ(product, CString("E1"));
    EXPECT_EQ(revision, CString("100"));
    WORD v = 0, p = 0, r = 0;
    dlg.GetValues(v, p, r);
    EXPECT_EQ(v, 0xAB7C);
    EXPECT_EQ(p, 0x00E1);
    EXPECT_EQ(r, 256);
}

// ---- The logger's display text

struct DisplayCase
{
    const char* name;
    bool typed;          // typed by keys, else set by a program past the edit's limit
    const char* text;
    UINT button;
    const char* result;
};

// The limit of five counts bytes. HELLOWORLD loses its last five; ABCD with the two-byte character
// is six bytes long, and as byte five is only half of that character, the whole character goes and
// four bytes stay.
const DisplayCase kDisplayCases[] = {
    {"TypingStopsAtFive", true, "ABCDEFG", IDOK, "ABCDE"},
    {"ShortTextAsTyped", true, "HI", IDOK, "HI"},
    {"SetTextCutToFive", false, "HELLOWORLD", IDOK, "HELLO"},
    // "ABCD" and a two-byte character: the cut at five bytes does not split it.
    {"CutNeverSplitsACharacter", false, "ABCD\xC3\xA9", IDOK, "ABCD"},
    {"CancelEmpties", true, "ABC", IDCANCEL, ""},
};

class WriteDisplayDialog : public EntryDialog, public testing::WithParamInterface<DisplayCase>
{
};

TEST_P(WriteDisplayDialog, NeverDeliversMoreThanFive)
{
    const DisplayCase& c = GetParam();
    m_driver.On(IDD_WRITE_LOGGER_DISPLAY, [&](HWND hDlg) {
        // The edit's limit stops keys but not SetDlgItemText, so the second way is the one that
        // brings an overlong text to the dialog's own cut.
        if (c.typed)
            CDialogDriver::Type(hDlg, IDC_DISPLAY_TEXT, c.text);
        else
            ::SetDlgItemText(hDlg, IDC_DISPLAY_TEXT, c.text);
        CDialogDriver::Click(hDlg, c.button);
    });
    CDialogWriteTOUDisplay dlg;
    EXPECT_EQ(dlg.DoModal(), static_cast<INT_PTR>(c.button));
    EXPECT_EQ(dlg.GetText(), CString(c.result));
}

INSTANTIATE_TEST_SUITE_P(Texts, WriteDisplayDialog, testing::ValuesIn(kDisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The EEPROM address

struct AddressCase
{
    const char* name;
    const char* typed;    // nullptr: left as the dialog shows it
    UINT button;
    // -1 means no address; it lies outside 0 to 0xFFFF, the range of four hexadecimal digits.
    int address;
};

// Upper and lower case give the same address, 0x1FC0 or 8128. The fifth digit is the one dropped,
// so 12345 gives 0x1234 and not 0x2345. OK without a digit gives -1 just as Cancel does, so IDOK
// from DoModal does not prove that there is an address.
const AddressCase kAddressCases[] = {
    {"SerialNumberAddress", "1fc0", IDOK, 0x1FC0},
    {"UpperCase", "1FC0", IDOK, 0x1FC0},
    {"StartsAtZero", nullptr, IDOK, 0},
    {"AtMostFourDigits", "12345", IDOK, 0x1234},
    {"EmptyEnds", "", IDOK, -1},
    {"NoDigitEnds", "zz", IDOK, -1},
    {"CancelEnds", "1fc0", IDCANCEL, -1},
};

class HexAddressDialog : public EntryDialog, public testing::WithParamInterface<AddressCase>
{
};

TEST_P(HexAddressDialog, GivesTheAddressOrTheEnd)
{
    const AddressCase& c = GetParam();
    CString shown, label;
    m_driver.On(IDD_HEX_ADDRESS_ENTRY, [&](HWND hDlg) {
        shown = CDialogDriver::Text(hDlg, IDC_HEX_ADDRESS);
        label = CDialogDriver::Text(hDlg, IDC_HEX_ADDRESS_LABEL);
        // An empty string differs from nullptr: it empties the edit and expects -1, while the
        // untouched edit keeps its 0 and expects address 0.
        if (c.typed != nullptr)
            CDialogDriver::Type(hDlg, IDC_HEX_ADDRESS, c.typed);
        CDialogDriver::Click(hDlg, c.button);
    });
    CHexAddressEntryDlg dlg;
    EXPECT_EQ(dlg.DoModal(), static_cast<INT_PTR>(c.button));
    EXPECT_EQ(shown, CString("0"));
    EXPECT_EQ(label, CString("Enter Hex Address: 0x"));
    EXPECT_EQ(dlg.GetAddress(), c.address);
}

INSTANTIATE_TEST_SUITE_P(Entries, HexAddressDialog, testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

}
