/*
 * Shows the stored PC Setup values in the dialog's controls and writes them back on OK. m_values
 * keeps the stored state while the user edits, so IsChanged can compare the controls against it;
 * only OnOK copies the controls into it. The connection type takes another way: the button
 * handlers keep it in m_nConnChoice, and that member, not the radio group's exchange value, is
 * compared and saved. An unchanged dialog closes without a folder check or a save.
 */
#include "frame/dialogs/DialogPCSetup.h"

#include "services/ApplicationServices.h"
#include "services/RegistryHelper.h"
#include "services/UserMessages.h"
#include "services/Utilities.h"
#include "widgets/WindowUtilities.h"
#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CDialogPCSetup, CDialog)
    ON_COMMAND(IDC_PCS_BROWSE, OnBrowse)
    ON_COMMAND(IDC_PCS_USB_LOGGER, OnUSBLogger)
    ON_COMMAND(IDC_PCS_SERIAL_LOGGER, OnSerialLogger)
END_MESSAGE_MAP()

CDialogPCSetup::CDialogPCSetup(CWnd* pParent) : CDialog(IDD_PC_SETUP, pParent) {}

void CDialogPCSetup::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_PCS_DATA_FOLDER, m_editDataFolder);
    DDX_Radio(pDX, IDC_PCS_USB_LOGGER, m_nRadio);
}

BOOL CDialogPCSetup::OnInitDialog()
{
    // The base call runs the data exchange, which attaches the folder edit and checks a button
    // from m_nRadio. Setting the folder text and the stored connection type has to come after it.
    CDialog::OnInitDialog();
    m_nConnChoice = m_values.GetConnType();
    CheckRadioButton(IDC_PCS_USB_LOGGER, IDC_PCS_SERIAL_LOGGER,
                     m_nConnChoice == 2 ? IDC_PCS_USB_LOGGER : IDC_PCS_SERIAL_LOGGER);
    VERIFY(m_comboPort.SubclassDlgItem(IDC_PCS_PORT, this));
    VERIFY(m_comboAnalysis.SubclassDlgItem(IDC_PCS_ANALYSIS, this));
    VERIFY(m_comboBucket.SubclassDlgItem(IDC_PCS_BUCKET, this));
    VERIFY(m_comboPeriod.SubclassDlgItem(IDC_PCS_LP_PERIOD, this));
    VERIFY(m_comboDays.SubclassDlgItem(IDC_PCS_LP_DAYS, this));
    VERIFY(m_comboZoom.SubclassDlgItem(IDC_PCS_ZOOM, this));
    m_editDataFolder.SetWindowText(m_values.GetDataDirectory());
    m_comboPort.FillPorts(m_values.m_nPort);
    m_comboAnalysis.SetValue(m_values.GetReportID());
    // Posted, so these four messages reach their boxes only once the dialog's message loop runs,
    // after this method has returned.
    m_comboBucket.PostMessage(UM_BUCKET_SIZE, static_cast<WPARAM>(m_values.GetBucketSizeID()));
    m_comboPeriod.PostMessage(UM_LP_PERIOD, static_cast<WPARAM>(m_values.GetPeriodID()));
    m_comboDays.PostMessage(UM_LP_DAYS, static_cast<WPARAM>(m_values.GetDaysID()));
    m_comboZoom.PostMessage(UM_ZOOM, static_cast<WPARAM>(m_values.GetZoomID()));
    return TRUE;
}

void CDialogPCSetup::OnUSBLogger()
{
    m_nConnChoice = 2;
    CheckRadioButton(IDC_PCS_USB_LOGGER, IDC_PCS_SERIAL_LOGGER, IDC_PCS_USB_LOGGER);
}

void CDialogPCSetup::OnSerialLogger()
{
    m_nConnChoice = 1;
    CheckRadioButton(IDC_PCS_USB_LOGGER, IDC_PCS_SERIAL_LOGGER, IDC_PCS_SERIAL_LOGGER);
}

void CDialogPCSetup::OnBrowse()
{
    CString title;
    VERIFY(title.LoadString(IDS_SELECT_DATA_FOLDER));
    // An empty edit starts the chooser in the home folder (BrowseForFolder), where the design
    // started at the root of drive C.
    CString start;
    m_editDataFolder.GetWindowText(start);
    CString chosen;
    if (!BrowseForFolder(start, chosen, title, this))
        return;
    // Only a folder that exists replaces the text; otherwise the edit keeps what it had and the
    // message names the refused folder.
    if (DirectoryExists(chosen)) {
        m_editDataFolder.SetWindowText(chosen);
        return;
    }
    CString text;
    text.Format(IDS_PCS_INVALID_FOLDER, chosen.GetString());
    CString caption;
    VERIFY(caption.LoadString(IDS_PCS_ERROR_CAPTION));
    ::MessageBox(m_hWnd, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CDialogPCSetup::IsChanged()
{
    // The port is compared and stored as the box's index, the other boxes by their selected value.
    if (m_comboPort.GetSelectedIndex() != m_values.m_nPort ||
        m_comboAnalysis.GetSelectedValue() != m_values.m_nReportID ||
        m_comboBucket.GetSelectedValue() != m_values.m_nBucketSizeID ||
        m_comboPeriod.GetSelectedValue() != m_values.m_nPeriodID ||
        m_comboDays.GetSelectedValue() != m_values.m_nDaysID ||
        m_comboZoom.GetSelectedValue() != m_values.m_nZoomID ||
        m_nConnChoice != m_values.m_nConnType)
        return TRUE;
    // Exactly: folder names differ by case on Linux, so a case change names another folder.
    CString folder;
    m_editDataFolder.GetWindowText(folder);
    return folder != m_values.m_strDataDirectory ? TRUE : FALSE;
}

BOOL CDialogPCSetup::IsValidDataFolder(const CString& text)
{
    // One trailing slash goes: /data/ is tested as /data. The length test spares a lone /, which
    // would otherwise become an empty name.
    CString folder = text;
    if (folder.GetLength() > 1 && folder.Right(1) == "/")
        folder = folder.Left(folder.GetLength() - 1);
    return DirectoryExists(folder);
}

void CDialogPCSetup::OnOK()
{
    // With nothing changed, a stored folder that has since vanished does not keep the dialog open.
    if (IsChanged()) {
        CString folder;
        m_editDataFolder.GetWindowText(folder);
        // Checked before anything is copied, so a refused folder leaves m_values as stored and
        // IsChanged still has the old state to compare with.
        if (!IsValidDataFolder(folder)) {
            AfxMessageBox(IDS_PCS_NO_DATA_FOLDER);
            return;
        }
        m_values.m_nPort = m_comboPort.GetSelectedIndex();
        m_values.m_nReportID = m_comboAnalysis.GetSelectedValue();
        m_values.m_nBucketSizeID = m_comboBucket.GetSelectedValue();
        m_values.m_nPeriodID = m_comboPeriod.GetSelectedValue();
        m_values.m_nDaysID = m_comboDays.GetSelectedValue();
        m_values.m_nZoomID = m_comboZoom.GetSelectedValue();
        m_values.m_nConnType = m_nConnChoice;
        // As typed: the trailing "/" only mattered for the check.
        m_values.m_strDataDirectory = folder;
        // The session goes on with the new values either way; a store that kept its old file
        // is told, or the user found the old settings at the next start.
        if (!m_values.Save())
            CRegistryHelper::ReportNotSaved();
        GetApplicationServices()->SetConnType(m_nConnChoice);
    }
    CDialog::OnOK();
}

void CDialogPCSetup::OnCancel()
{
    // Any answer but Yes keeps the dialog open with its entries.
    if (IsChanged() && AfxMessageBox(IDS_PCS_DISCARD_CHANGES, MB_YESNO) != IDYES)
        return;
    CDialog::OnCancel();
}
