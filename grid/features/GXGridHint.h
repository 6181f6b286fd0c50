#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

class CGXStyle;

// One change a grid made, repeated in the other views of its document: the update-hint
// feature builds it on the sender's stack and hands it through the document; each receiving
// grid checks its kind and replays the change without sending a hint of its own. Fields a
// kind of hint does not use stay 0.
class CGXGridHint : public CObject
{
    DECLARE_DYNAMIC(CGXGridHint)

public:
    CGXGridHint(int id, int nGridId);

    int m_id;                      // 1-36: which update to repeat
    CGXRange m_range;
    const CGXStyle* m_pStyle = nullptr;
    int m_nMode = 0;
    ROWCOL m_nRow1 = 0;
    ROWCOL m_nRow2 = 0;
    ROWCOL m_nRow3 = 0;
    ROWCOL m_nCol1 = 0;
    ROWCOL m_nCol2 = 0;
    ROWCOL m_nCol3 = 0;
    int m_nValue = 0;
    int m_nValue2 = 0;
    // Old sizes, the sender's splitter or addressed pane, a selection list or its position.
    void* m_pObject = nullptr;
    UINT m_nFlags = 0;
    int m_nGridId;                 // the sender's grid id; -1 reaches every grid
};
