#include "frame/DialogBarLogger.h"

#include "services/UserMessages.h"
#include "platform/ui/framework/MessageMap.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CDialogBarLogger, CDialogBar)

BEGIN_MESSAGE_MAP(CDialogBarLogger, CDialogBar)
    ON_MESSAGE(UM_COMBO_SELECTION, OnComboSelection)
    ON_MESSAGE(UM_RELAY_TO_VIEW, OnRelayToView)
END_MESSAGE_MAP()

CDialogBarLogger::CDialogBarLogger() : m_nBarID(IDW_BAR_LOGGER) {}

CDialogBarLogger::CDialogBarLogger(int nBarID) : m_nBarID(nBarID) {}

CDialogBarLogger::~CDialogBarLogger() = default;

BOOL CDialogBarLogger::CreateBar(CWnd* pParent)
{
    return CreateFromTemplate(pParent, IDD_BAR_LOGGER, IDW_BAR_LOGGER);
}

void CDialogBarLogger::LoadValues(const CParametersForView*)
{
}

BOOL CDialogBarLogger::CreateFromTemplate(CWnd* pParent, int nTemplate, int nBarID)
{
    if (!Create(pParent, static_cast<UINT>(nTemplate), CBRS_TOP, static_cast<UINT>(nBarID)))
        return FALSE;
    return m_comboAnalysis.SubclassDlgItem(IDC_BAR_ANALYSIS, this);
}

void CDialogBarLogger::SetAnalysis(int nCommand)
{
    m_comboAnalysis.SetValue(nCommand);
}

LRESULT CDialogBarLogger::OnComboSelection(WPARAM wParam, LPARAM lParam)
{
    // The box's message code names the frame's message: UM_SELECT_ANALYSIS, UM_BUCKET_SIZE...
    if (CWnd* parent = GetParent())
        parent->PostMessage(static_cast<UINT>(wParam), static_cast<WPARAM>(lParam), 0);
    return 0;
}

LRESULT CDialogBarLogger::OnRelayToView(WPARAM wParam, LPARAM lParam)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(UM_RELAY_TO_VIEW, wParam, lParam);
    return 0;
}
