// The colour requests of the standard controls: before each paint a control asks its parent
// (WM_CTLCOLOR*, through the parent's OnCtlColor) and shows the colours of the answer, so a
// parent that changes its answer later is followed on the next paint.

#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/Button.h"
#include "platform/ui/framework/ComboBox.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/Edit.h"
#include "platform/ui/framework/ListBox.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/Static.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/WndQt.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr UINT kId = 401;

// Answers every colour request with its current colours and records the kinds asked.
class CColourParent : public CWnd
{
public:
    COLORREF m_text = RGB(0, 0, 0);
    COLORREF m_back = RGB(255, 0, 0);
    bool m_answer = true;
    std::vector<UINT> m_kinds;    // CTLCOLOR_* of the requests from control kId

    void SetBack(COLORREF back)
    {
        m_back = back;
        m_brush.DeleteObject();
        m_brush.CreateSolidBrush(back);
    }

protected:
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        if (pWnd != nullptr && pWnd->GetDlgCtrlID() == static_cast<int>(kId))
            m_kinds.push_back(nCtlColor);
        if (!m_answer)
            return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        if (m_brush.GetSafeHandle() == nullptr)
            m_brush.CreateSolidBrush(m_back);
        pDC->SetTextColor(m_text);
        pDC->SetBkColor(m_back);
        return m_brush;
    }
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brush;
};

BEGIN_MESSAGE_MAP(CColourParent, CWnd)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

struct ColourCase
{
    const char* name;
    std::function<std::unique_ptr<CWnd>(CWnd& parent, const CRect& rect)> make;
    UINT kind;    // the CTLCOLOR_* the control asks with
};

// How far apart two colours are, per channel summed.
int Distance(QRgb a, COLORREF b)
{
    return std::abs(qRed(a) - GetRValue(b)) + std::abs(qGreen(a) - GetGValue(b)) +
           std::abs(qBlue(a) - GetBValue(b));
}

template <class T>
std::unique_ptr<CWnd> Made(std::unique_ptr<T> control, BOOL created)
{
    return created ? std::move(control) : nullptr;
}

const std::vector<ColourCase>& Cases()
{
    static const std::vector<ColourCase> cases = {
        {"edit", [](CWnd& p, const CRect& r) {
             auto c = std::make_unique<CEdit>();
             const BOOL ok = c->Create(WS_CHILD | WS_VISIBLE, r, &p, kId);
             return Made(std::move(c), ok);
         }, CTLCOLOR_EDIT},
        {"multi-line edit", [](CWnd& p, const CRect& r) {
             auto c = std::make_unique<CEdit>();
             const BOOL ok = c->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, r, &p, kId);
             return Made(std::move(c), ok);
         }, CTLCOLOR_EDIT},
        {"read-only edit", [](CWnd& p, const CRect& r) {
             auto c = std::make_unique<CEdit>();
             const BOOL ok = c->Create(WS_CHILD | WS_VISIBLE | ES_READONLY, r, &p, kId);
             return Made(std::move(c), ok);
         }, CTLCOLOR_STATIC},
        {"disabled edit", [](CWnd& p, const CRect& r) {
             auto c = std::make_unique<CEdit>();
             const BOOL ok = c->Create(WS_CHILD | WS_VISIBLE | WS_DISABLED, r, &p, kId);
             return Made(std::move(c), ok);
         }, CTLCOLOR_STATIC},
        {"static", [](CWnd& p, const CRect& r) {
             auto c = std::make_unique<CStatic>();
             const BOOL ok = c->Create("x", WS_CHILD | WS_VISIBLE | SS_LEFT, r, &p, kId);
             return Made(std::move(c), ok);
         }, CTLCOLOR_STATIC},
        {"check box", [](CWnd& p, const CRect& r) {
             auto c = std::make_unique<CButton>();
             const BOOL ok = c->Create("x", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, r, &p, kId);
             return Made(std::move(c), ok);
         }, CTLCOLOR_STATIC},
        {"push button", [](CWnd& p, const CRect& r) {
             auto c = std::make_unique<CButton>();
             const BOOL ok = c->Create("x", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r, &p, kId);
             return Made(std::move(c), ok);
         }, CTLCOLOR_BTN},
        {"list box", [](CWnd& p, const CRect& r) {
             auto c = std::make_unique<CListBox>();
             const BOOL ok = c->Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, r, &p, kId);
             return Made(std::move(c), ok);
         }, CTLCOLOR_LISTBOX},
    };
    return cases;
}

class ControlColours : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                      300, 200, nullptr, nullptr));
    }
    // The pixel near the lower right corner inside the control, where no text is.
    QRgb Sample(const CRect& rect)
    {
        const QImage image = WidgetFromHandle(m_parent.m_hWnd)->grab().toImage();
        return image.pixel(rect.right - 6, rect.bottom - 4);
    }
    CColourParent m_parent;
};

TEST_F(ControlColours, EveryKindAsksBeforePaintingAndFollowsALaterAnswer)
{
    const CRect rect(20, 20, 220, 120);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    for (const ColourCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        m_parent.SetBack(red);
        m_parent.m_answer = true;
        m_parent.m_kinds.clear();
        std::unique_ptr<CWnd> control = c.make(m_parent, rect);
        ASSERT_NE(control, nullptr);
        AfxPumpPendingMessages();
        QRgb seen = Sample(rect);
        EXPECT_LT(Distance(seen, red), Distance(seen, blue)) << std::hex << seen;
        ASSERT_FALSE(m_parent.m_kinds.empty());
        for (const UINT kind : m_parent.m_kinds)
            EXPECT_EQ(kind, c.kind);

        // The parent changes its answer after creation: the next paint shows it.
        m_parent.SetBack(blue);
        m_parent.m_kinds.clear();
        control->Invalidate();
        control->UpdateWindow();
        seen = Sample(rect);
        EXPECT_LT(Distance(seen, blue), Distance(seen, red)) << std::hex << seen;
        EXPECT_FALSE(m_parent.m_kinds.empty());

        // A parent that stops answering gets the control's own colours back.
        m_parent.m_answer = false;
        control->Invalidate();
        control->UpdateWindow();
        seen = Sample(rect);
        EXPECT_GT(Distance(seen, blue), 200) << std::hex << seen;
        EXPECT_GT(Distance(seen, red), 200) << std::hex << seen;
        control->DestroyWindow();
    }
}

// The text colour of the answer is the colour of the edit's text.
TEST_F(ControlColours, EditTextShowsTheAnsweredTextColour)
{
    const CRect rect(20, 20, 220, 60);
    m_parent.SetBack(RGB(255, 255, 255));
    m_parent.m_text = RGB(0, 200, 0);
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, rect, &m_parent, kId));
    edit.SetWindowText("MMMMMMMM");
    AfxPumpPendingMessages();
    auto greenText = [&] {
        const QImage image = WidgetFromHandle(m_parent.m_hWnd)->grab().toImage();
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                const QRgb p = image.pixel(x, y);
                if (qGreen(p) > 120 && qRed(p) < 60 && qBlue(p) < 60)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(greenText());
    m_parent.m_text = RGB(0, 0, 0);
    edit.Invalidate();
    EXPECT_FALSE(greenText());
}

// A dialog that leaves the colours to the system: each kind of control shows on the colour
// the system gives it, the dialog's face colour or, for text fields, the window colour. The
// controls once fell back to the toolkit's own lighter face, so every label stood out as a
// pale box on the dialog.
TEST(DefaultControlColours, ControlsOfADialogShowTheSystemColours)
{
    enum : UINT { kLabel = 501, kGroup, kCheck, kReadOnly, kEdit, kList, kIdTemplate = 7401 };
    static const CDialogTemplate kTemplate{
        kIdTemplate, DS_MODALFRAME | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 200, 150, "Colours",
        "MS Sans Serif", 8,
        {
            {"static", "Label", kLabel, 4, 4, 80, 10, WS_VISIBLE | SS_LEFT},
            {"button", "Group", kGroup, 4, 18, 80, 30, WS_VISIBLE | BS_GROUPBOX},
            {"button", "Check", kCheck, 4, 52, 80, 10, WS_VISIBLE | BS_AUTOCHECKBOX},
            {"edit", "", kReadOnly, 4, 66, 80, 12, WS_VISIBLE | ES_READONLY},
            {"edit", "", kEdit, 4, 82, 80, 12, WS_VISIBLE},
            {"listbox", nullptr, kList, 100, 4, 80, 60, WS_VISIBLE},
        }};
    AfxRegisterDialogTemplate(&kTemplate);
    CDialog dialog(kIdTemplate);
    ASSERT_TRUE(dialog.Create(kIdTemplate));
    AfxPumpPendingMessages();
    const QImage image = WidgetFromHandle(dialog.m_hWnd)->grab().toImage();
    struct Row
    {
        const char* name;
        UINT id;
        int colour;     // COLOR_*
        CSize inset;    // from the lower right corner: inside any frame, clear of the text
    };
    const Row rows[] = {
        {"label", kLabel, COLOR_3DFACE, {6, 4}},
        {"group box", kGroup, COLOR_3DFACE, {20, 10}},
        {"check box", kCheck, COLOR_3DFACE, {6, 4}},
        {"read-only edit", kReadOnly, COLOR_3DFACE, {6, 4}},
        {"edit", kEdit, COLOR_WINDOW, {6, 4}},
        {"list box", kList, COLOR_WINDOW, {6, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRect rect;
        dialog.GetDlgItem(static_cast<int>(row.id))->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
        const QRgb seen = image.pixel(rect.right - row.inset.cx, rect.bottom - row.inset.cy);
        // The toolkit's group box shades its inside by a level or two.
        EXPECT_LE(Distance(seen, ::GetSysColor(row.colour)), 8) << std::hex << seen;
    }
    dialog.DestroyWindow();
}

} // namespace
