#include "grid/controls/GXOlePreview.h"

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXGenericViewerImpl.h"
#include "grid/controls/GXHotSpotButton.h"
#include "grid/controls/GXViewerManager.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/controls/OleCellFixture.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using grid_test::Bytes;
using grid_test::ByteVariant;
using grid_test::BytesOfVariant;
using grid_test::ObjectBytes;
using grid_test::SampleObject;

namespace grid_test {

// Stands in for the record-browsing grid (grid/features, which this test does not link),
// which the object cell recognises by name; notes each viewer hook it hears and may put its
// own viewer in.
class CGXBrowserGrid : public CGridTestHost
{
    DECLARE_DYNAMIC(CGXBrowserGrid)
public:
    void BrowserHook(ROWCOL nRow, ROWCOL nCol, LONG nKey, CGXOleViewer** ppViewer) override
    {
        m_hooks.push_back({nRow, nCol, nKey, *ppViewer});
        if (m_pReplacement != nullptr)
            *ppViewer = m_pReplacement;
    }
    struct Hook
    {
        ROWCOL row, col;
        LONG key;
        CGXOleViewer* viewer;
    };
    std::vector<Hook> m_hooks;
    CGXOleViewer* m_pReplacement = nullptr;
};
IMPLEMENT_DYNAMIC(CGXBrowserGrid, CWnd)

} // namespace grid_test

namespace {

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A shown, focused browser grid of 5 x 5 object cells: (1, 1) holds the sample object, the rest
// of column 1 nothing.
class GXOlePreviewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        m_grid.MoveWindow(0, 0, 400, 300, FALSE);
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
        m_grid.ShowWindow(SW_SHOW);
        m_grid.SetFocus();
        CGXStyle cells;
        cells.SetControl(kGXControlOlePreview);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1, 5, 5), &cells, CGXStyle::mergeOverride));
        SetObject(1, 1, SampleObject());
        GXSetGridPopupActive(FALSE);
        ClearClipboard();
    }

    void SetObject(ROWCOL nRow, ROWCOL nCol, const Bytes& bytes)
    {
        CGXStyle style;
        style.SetUserAttribute(CGXOlePreview::kObjectAttribute,
                               CGXOleVarUserAttribute(ByteVariant(bytes)));
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    // The bytes the cell holds now; empty for none.
    Bytes CellBytes(ROWCOL nRow, ROWCOL nCol)
    {
        const CGXStyle& style = m_grid.GetComposedStyle(nRow, nCol);
        if (!style.HasUserAttribute(CGXOlePreview::kObjectAttribute))
            return {};
        const auto* attribute = dynamic_cast<const CGXOleVarUserAttribute*>(
            &style.GetUserAttribute(CGXOlePreview::kObjectAttribute));
        return attribute != nullptr ? BytesOfVariant(attribute->GetVariant()) : Bytes();
    }

    CGXOlePreview* Cell()
    {
        return dynamic_cast<CGXOlePreview*>(m_grid.GetRegisteredControl(20132));
    }

    // The current cell's control, bound and laid out as a paint leaves it.
    CGXOlePreview* Current(ROWCOL nRow, ROWCOL nCol)
    {
        EXPECT_TRUE(m_grid.SetCurrentCell(nRow, nCol));
        CClientDC dc(&m_grid);
        const CRect rect = m_grid.CalcCellRectNoSpan(nRow, nCol);
        Cell()->Draw(&dc, rect, nRow, nCol, m_grid.GetComposedStyle(nRow, nCol), nullptr);
        return Cell();
    }

    void ClickButton(ROWCOL nRow, ROWCOL nCol)
    {
        const CPoint centre = Current(nRow, nCol)->GetButton()->GetRect().CenterPoint();
        m_grid.OnGridLButtonDown(MK_LBUTTON, centre);
        m_grid.OnGridLButtonUp(0, centre);
    }

    static void ClearClipboard()
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    }

    static void PutOnClipboard(const Bytes& bytes)
    {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardData(CGXGenericViewerImpl::GetClipboardFormat(), block);
        CloseClipboard();
    }

    static Bytes ClipboardBytes()
    {
        Bytes bytes;
        if (!OpenClipboard(nullptr))
            return bytes;
        HGLOBAL block = GetClipboardData(CGXGenericViewerImpl::GetClipboardFormat());
        if (block != nullptr) {
            const auto* data = static_cast<const BYTE*>(GlobalLock(block));
            bytes.assign(data, data + GlobalSize(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return bytes;
    }

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;

protected:
    CScriptedUiServices m_ui;
    grid_test::CGXBrowserGrid m_grid;
};

} // namespace

TEST(GXOlePreviewFactory, AnOrdinaryGridGetsNoObjectCell)
{
    grid_test::CGridLibraryScope library;
    GXRegisterCellControls();
    CGridTestHost plain;
    ASSERT_TRUE(plain.Initialize());
    EXPECT_EQ(dynamic_cast<CGXOlePreview*>(plain.GetRegisteredControl(20132)), nullptr);
    EXPECT_EQ(plain.GetRegisteredControl(20132), plain.GetDefaultControl());

    // A cell made by hand on such a grid finds no viewer and does nothing.
    CScriptedUiServices ui;
    ASSERT_TRUE(plain.SetRowCount(2));
    ASSERT_TRUE(plain.SetColCount(2));
    CGXOlePreview cell(&plain);
    cell.Init(1, 1);
    EXPECT_EQ(cell.GetViewer(), nullptr);
    EXPECT_FALSE(cell.Copy());
    EXPECT_FALSE(cell.Paste());
    EXPECT_FALSE(cell.CanPaste());
    EXPECT_TRUE(ui.Shown().empty());
}

TEST_F(GXOlePreviewTest, IsTheObjectCellOfABrowserGrid)
{
    CGXOlePreview* cell = Cell();
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->IsKindOfControl(&CGXStatic::classCGXStatic));
    EXPECT_STREQ(cell->GetControlClass()->m_lpszClassName, "CGXOlePreview");
    EXPECT_FALSE(cell->CanFloatCell(1, 1, m_grid.GetComposedStyle(1, 1), TRUE));
    const CRect base = cell->CGXStatic::GetCellRect(1, 1);
    EXPECT_EQ(cell->GetCellRect(1, 1), CRect(base.left, base.top, base.right - 13, base.bottom));
    const CGXStyle& style = m_grid.GetComposedStyle(1, 1);
    EXPECT_EQ(cell->AddBorders(CSize(10, 10), style),
              cell->CGXStatic::AddBorders(CSize(23, 10), style));
}

// Cells with the same key share a viewer; a cell without one uses key -1; the grid's hook
// hears each and may put another viewer in.
TEST_F(GXOlePreviewTest, ViewersFollowTheKeyAndTheGridsHook)
{
    const struct
    {
        ROWCOL row;
        const char* key;    // nullptr: no attribute
        LONG expected;
    } cases[] = {
        {2, "7", 7}, {3, "7", 7}, {4, "8", 8}, {5, nullptr, -1}, {1, "", -1},
    };
    for (const auto& c : cases) {
        if (c.key == nullptr)
            continue;
        CGXStyle style;
        style.SetUserAttribute(CGXOlePreview::kViewerKeyAttribute, c.key);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(c.row, 1), &style, CGXStyle::mergeOverride));
    }
    std::vector<CGXOleViewer*> viewers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        m_grid.m_hooks.clear();
        CGXOleViewer* viewer = Current(c.row, 1)->GetViewer();
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer, Cell()->GetViewerManager()->GetViewer(static_cast<DWORD>(c.expected)));
        ASSERT_EQ(m_grid.m_hooks.size(), 1u);
        EXPECT_EQ(m_grid.m_hooks[0].row, c.row);
        EXPECT_EQ(m_grid.m_hooks[0].key, c.expected);
        viewers.push_back(viewer);
    }
    EXPECT_EQ(viewers[0], viewers[1]);
    EXPECT_NE(viewers[0], viewers[2]);
    EXPECT_EQ(viewers[3], viewers[4]);
    EXPECT_NE(viewers[2], viewers[3]);

    CGXGenericViewerImpl own;
    m_grid.m_pReplacement = &own;
    EXPECT_EQ(Current(2, 1)->GetViewer(), &own);
    m_grid.m_pReplacement = nullptr;
}

// The 13 x 13 button sits at the top right of a 14-pixel cell, one pixel lower in a taller one.
TEST_F(GXOlePreviewTest, ButtonSitsAtTheTopRight)
{
    const struct
    {
        int height;
        CRect button;
    } cases[] = {
        {14, CRect(86, 0, 99, 13)},
        {20, CRect(86, 1, 99, 14)},
        {10, CRect(86, 0, 99, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        Cell()->OnInitChildren(1, 1, CRect(0, 0, 100, c.height));
        EXPECT_EQ(Cell()->GetButton()->GetRect(), c.button);
    }
}

// Opening stops at the class lookup: no object program runs here. The cell keeps its bytes,
// nothing is in hand afterwards and the pop-up flag is back.
TEST_F(GXOlePreviewTest, OpeningAnObjectSaysItCannotBeOpenedAndKeepsTheBytes)
{
    const auto patched = [](std::size_t at, std::initializer_list<BYTE> with) {
        Bytes b = SampleObject();
        std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"Sound", SampleObject()},
        {"Signature", patched(0, {0x00, 0x00})},
        {"ClassOffset19", patched(14, {19, 0})},
        {"LengthPastSizeLess4", patched(10, {16, 0})},
        {"NoTerminator", patched(43, {'x'})},
        {"Class128", ObjectBytes("t", std::string(128, 'c'), {7})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetObject(2, 1, c.bytes);
        const std::size_t before = m_ui.Shown().size();
        ClickButton(2, 1);
        ASSERT_EQ(m_ui.Shown().size(), before + 1);
        EXPECT_EQ(m_ui.ShownTexts().back(), Text(CGXOlePreview::kCannotOpenMessage));
        EXPECT_EQ(Cell()->GetActiveViewer(), nullptr);
        EXPECT_FALSE(Cell()->IsActive());
        EXPECT_FALSE(IsGridPopupActive());
        EXPECT_FALSE(m_grid.m_bLockActivateGrid);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        EXPECT_EQ(CellBytes(2, 1), c.bytes);
    }
}

// An empty cell's button offers to insert an object; nothing can be inserted here.
TEST_F(GXOlePreviewTest, InsertingIntoAnEmptyCellSaysNoObjectCanBeInserted)
{
    ClickButton(2, 1);
    ASSERT_EQ(m_ui.ShownTexts().size(), 1u);
    EXPECT_EQ(m_ui.ShownTexts()[0], Text(CGXOlePreview::kInsertFailedMessage));
    EXPECT_FALSE(IsGridPopupActive());

    // Cell data that is no object is reported first, then the insert is offered.
    CGXStyle number;
    number.SetUserAttribute(CGXOlePreview::kObjectAttribute,
                            CGXOleVarUserAttribute(COleVariant(LONG{3})));
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(3, 1), &number, CGXStyle::mergeOverride));
    ClickButton(3, 1);
    ASSERT_EQ(m_ui.ShownTexts().size(), 3u);
    EXPECT_EQ(m_ui.ShownTexts()[1], Text(CGXOlePreview::kCannotOpenMessage));
    EXPECT_EQ(m_ui.ShownTexts()[2], Text(CGXOlePreview::kInsertFailedMessage));
}

TEST_F(GXOlePreviewTest, CopyPutsTheBytesOnTheClipboardAndLeavesTheCell)
{
    CGXOlePreview* cell = Current(1, 1);
    EXPECT_TRUE(cell->CanCopy());
    EXPECT_TRUE(cell->CanCut());
    EXPECT_TRUE(cell->Copy());
    EXPECT_EQ(ClipboardBytes(), SampleObject());
    EXPECT_TRUE(m_ui.Shown().empty());
    EXPECT_FALSE(cell->GetModify());
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    EXPECT_EQ(CellBytes(1, 1), SampleObject());

    // An empty cell has nothing to copy.
    cell = Current(2, 1);
    EXPECT_FALSE(cell->CanCopy());
    EXPECT_FALSE(cell->Copy());
    EXPECT_EQ(m_ui.ShownTexts(), std::vector<CString>{Text(CGXOlePreview::kCopyFailedMessage)});
}

// Copied, pasted into another cell and stored when that cell is left: the same bytes.
TEST_F(GXOlePreviewTest, PastedObjectIsStoredUnchangedWhenTheCellIsLeft)
{
    ASSERT_TRUE(Current(1, 1)->Copy());
    CGXOlePreview* cell = Current(2, 1);
    EXPECT_TRUE(cell->CanPaste());
    EXPECT_TRUE(cell->Paste());
    EXPECT_TRUE(cell->GetModify());
    EXPECT_NE(cell->GetActiveViewer(), nullptr);
    // While the pasted object is in hand, the cell is busy.
    EXPECT_FALSE(cell->CanPaste());
    EXPECT_FALSE(cell->CanCopy());
    EXPECT_FALSE(cell->Copy());
    EXPECT_EQ(m_ui.ShownTexts(), std::vector<CString>{Text(CGXOlePreview::kBusyMessage)});

    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    EXPECT_EQ(CellBytes(2, 1), SampleObject());
    EXPECT_EQ(CellBytes(1, 1), SampleObject());
    // Left, the cell is no longer busy.
    EXPECT_TRUE(Current(2, 1)->Copy());
    EXPECT_EQ(m_ui.Shown().size(), 1u);
}

// Only bytes the reader accepts are pasted.
TEST_F(GXOlePreviewTest, PasteRefusesBytesThatAreNoObject)
{
    Bytes damaged = SampleObject();
    damaged[14] = 19;    // class name offset inside the header
    PutOnClipboard(damaged);
    CGXOlePreview* cell = Current(1, 1);
    EXPECT_TRUE(cell->CanPaste());
    EXPECT_FALSE(cell->Paste());
    EXPECT_EQ(m_ui.ShownTexts(), std::vector<CString>{Text(CGXOlePreview::kCannotOpenMessage)});
    EXPECT_EQ(cell->GetActiveViewer(), nullptr);
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    EXPECT_EQ(CellBytes(1, 1), SampleObject());

    ClearClipboard();
    EXPECT_FALSE(Current(1, 1)->CanPaste());
}

TEST_F(GXOlePreviewTest, CutEmptiesTheCellOnceStored)
{
    CGXOlePreview* cell = Current(1, 1);
    EXPECT_TRUE(cell->Cut());
    EXPECT_EQ(ClipboardBytes(), SampleObject());
    EXPECT_TRUE(cell->GetModify());
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    EXPECT_TRUE(CellBytes(1, 1).empty());
    EXPECT_TRUE(m_ui.Shown().empty());
    // And it pastes back whole.
    EXPECT_TRUE(Current(1, 1)->Paste());
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    EXPECT_EQ(CellBytes(1, 1), SampleObject());
}

// Delete drops the object and stores the empty cell at once; Ctrl+Delete is not the cell's.
TEST_F(GXOlePreviewTest, DeleteDropsTheObjectAtOnce)
{
    {
        CHeldKeys keys;
        keys.Press(VK_CONTROL);
        EXPECT_FALSE(Current(1, 1)->OnKeyDown(VK_DELETE, 1, 0));
        EXPECT_FALSE(Cell()->GetModify());
    }
    EXPECT_EQ(CellBytes(1, 1), SampleObject());
    Current(1, 1);
    EXPECT_TRUE(m_grid.ProcessKeyMessage(&m_grid, WM_KEYDOWN, VK_DELETE, 1, 0));
    EXPECT_TRUE(CellBytes(1, 1).empty());
    EXPECT_TRUE(m_ui.Shown().empty());
}

// Paste leaves an object in hand: Delete then says the object is busy and keeps it.
TEST_F(GXOlePreviewTest, DeleteWhileAnObjectIsInHandSaysItIsBusy)
{
    PutOnClipboard(SampleObject());
    CGXOlePreview* cell = Current(2, 1);
    ASSERT_TRUE(cell->Paste());
    EXPECT_FALSE(cell->OnKeyDown(VK_DELETE, 1, 0));
    EXPECT_EQ(m_ui.ShownTexts(), std::vector<CString>{Text(CGXOlePreview::kBusyMessage)});
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    EXPECT_EQ(CellBytes(2, 1), SampleObject());
}

TEST_F(GXOlePreviewTest, PopupFlagIsSavedAndGivenBack)
{
    const BOOL cases[] = {FALSE, TRUE};
    for (const BOOL before : cases) {
        SCOPED_TRACE(before);
        GXSetGridPopupActive(before);
        Cell()->SetPopupFlag();
        EXPECT_TRUE(IsGridPopupActive());
        Cell()->RestorePopupFlag();
        EXPECT_EQ(IsGridPopupActive() != 0, before != 0);
    }
}

// A clipboard held open by another window takes nothing: Copy says why, and Cut leaves the
// cell its object.
TEST_F(GXOlePreviewTest, ClipboardHeldElsewhereFailsVisiblyAndKeepsTheCell)
{
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "other", WS_POPUP, CRect(0, 0, 10, 10),
                               nullptr, 0));
    CGXOlePreview* cell = Current(1, 1);
    ASSERT_TRUE(OpenClipboard(other.GetSafeHwnd()));
    EXPECT_FALSE(cell->Copy());
    EXPECT_FALSE(cell->Cut());
    CloseClipboard();
    const std::vector<CString> expected = {"OpenClipboard Failed\r\n",
                                           Text(CGXOlePreview::kCopyFailedMessage),
                                           Text(CGXOlePreview::kCutFailedMessage)};
    EXPECT_EQ(m_ui.ShownTexts(), expected);
    EXPECT_EQ(cell->GetActiveViewer(), nullptr);
    EXPECT_FALSE(cell->GetModify());
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    EXPECT_EQ(CellBytes(1, 1), SampleObject());
    EXPECT_TRUE(ClipboardBytes().empty());
    other.DestroyWindow();
}
