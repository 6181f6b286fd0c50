#pragma once

#include "widgets/ComboBoxAnalysis.h"
#include "platform/core/Types.h"
#include "platform/ui/framework/DialogBar.h"

#include <vector>

class CParametersForView;

// The dialog bar of a child frame for the analyses that take no parameter: the analysis box
// only. The other bars derive from it and add the boxes of their parameters. A bar shows its
// frame's parameters (LoadValues) and posts the user's choices up to the frame, which stores
// them and tells the view. On a frame narrower than the template the boxes narrow together,
// so that every box and its arrow stay on the bar. The child frame owns its six bars.
class CDialogBarLogger : public CDialogBar
{
    DECLARE_DYNAMIC(CDialogBarLogger)

public:
    CDialogBarLogger();
    explicit CDialogBarLogger(int nBarID);
    ~CDialogBarLogger() override;

    // Creates the bar's window over the frame from the bar's template.
    virtual BOOL CreateBar(CWnd* pParent);
    // Shows the parameters in the bar's boxes; the base has none.
    virtual void LoadValues(const CParametersForView* pParameters);

    BOOL CreateFromTemplate(CWnd* pParent, int nTemplate, int nBarID);
    void SetAnalysis(int nCommand);
    int GetBarID() const { return m_nBarID; }
    CComboBoxAnalysis& GetAnalysisBox() { return m_comboAnalysis; }

    // Places the boxes for a bar of this width (pixels): as the template has them when they
    // fit, else narrowed in proportion to their widths, each to no less than kMinBoxWidth.
    void FitBoxes(int width);

    static constexpr int kMinBoxWidth = 48;    // pixels: the arrow and a few letters

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnComboSelection(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRelayToView(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_nBarID;
    CComboBoxAnalysis m_comboAnalysis;

private:
    // The boxes as the template places them, left to right, in the bar's client pixels; a
    // combo box's height is its field's and its dropped list's.
    struct CBoxPlace
    {
        HWND box;
        CRect rect;
    };
    std::vector<CBoxPlace> m_places;
};
