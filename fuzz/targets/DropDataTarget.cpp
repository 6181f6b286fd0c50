#include "fuzz/FuzzGrid.h"
#include "fuzz/FuzzServices.h"
#include "fuzz/FuzzTarget.h"

#include "grid/engine/GXGridWnd.h"
#include "grid/features/GXGridDropTarget.h"
#include "platform/ui/framework/OleDataObject.h"
#include "platform/ui/window/WinUserConstants.h"

#include <utility>
#include <vector>

namespace {

// Drop flags chosen by the input's first byte, one bit each.
constexpr DWORD kFlagBits[] = {0x01, 0x02, 0x08, 0x10, 0x40, 0x200, 0x400};

// A 10 x 5 grid window of 400 x 300 pixels on a hidden parent, registered as a drop target;
// made once and kept to the end (windows must not outlive the application's teardown).
CGXGridWnd& DropGrid()
{
    FuzzUiServices();    // a drop that refuses its data may show a box nobody would close
    static CWnd* parent = new CWnd;
    static CGXGridWnd* grid = new CGXGridWnd;
    static CGXGridDropTarget* target = new CGXGridDropTarget;
    static const bool made = [] {
        FUZZ_CHECK(parent->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
        FUZZ_CHECK(grid->Create(WS_VISIBLE, CRect(0, 0, 400, 300), parent, 1));
        grid->Initialize();
        grid->SetRowCount(10);
        grid->SetColCount(5);
        FUZZ_CHECK(target->Register(grid, 0));
        return true;
    }();
    (void)made;
    return *grid;
}

} // namespace

// Dragged data: the text and the grid's style block a drag offers. The drop feature measures
// the block (its leading sizes, or the text), outlines it at a point, scrolls and drops it;
// afterwards no marker and no size may be left. Input: a byte of flags, a byte of point (high
// nibble the row, low nibble the column under it), a byte that splits the rest into the text
// and the style block.
TORVELLAN_FUZZ_TARGET(dropdata)
{
    FuzzGridSetUp();
    if (size < 3)
        return 0;
    CGXGridWnd& grid = DropGrid();
    DWORD flags = 0;
    for (std::size_t bit = 0; bit < std::size(kFlagBits); ++bit)
        if (data[0] & (1u << bit))
            flags |= kFlagBits[bit];
    grid.m_dwDndDropTargetFlags = flags;
    const CPoint point(50 * (data[1] & 0x0F) + 25, 20 * (data[1] >> 4) + 10);
    const std::size_t split = std::min<std::size_t>(data[2], size - 3);
    const std::uint8_t* rest = data + 3;

    std::vector<std::pair<CLIPFORMAT, std::vector<BYTE>>> formats;
    std::vector<BYTE> text(rest, rest + split);
    text.push_back(0);
    formats.emplace_back(static_cast<CLIPFORMAT>(CF_TEXT), std::move(text));
    formats.emplace_back(static_cast<CLIPFORMAT>(grid.m_pAppData->m_uiClipboardFormat),
                         std::vector<BYTE>(rest + split, data + size));
    COleDataObject dragged;
    dragged.AttachFormats(formats);

    grid.SetTopRow(1);
    grid.OnGridDragEnter(&dragged, 0, point);
    grid.OnGridDragOver(&dragged, MK_CONTROL, point + CPoint(30, 30));
    CPoint screen = point;
    grid.ClientToScreen(&screen);
    grid.DropTargetOp10(screen);
    if (data[0] & 0x80)
        grid.OnGridDragLeave();
    else
        grid.OnGridDrop(&dragged, DROPEFFECT_MOVE, point);
    FUZZ_CHECK(grid.m_nDndLastRow == CGXGridCore::kDndNoCell);
    FUZZ_CHECK(grid.m_nDndRowExt == 0 && grid.m_nDndColExt == 0);
    FUZZ_CHECK(grid.m_dwDndPresetEffect == 0);
    return 0;
}
