#pragma once

#include "platform/ui/framework/Wnd.h"

#include <memory>
#include <string>
#include <vector>

// A drag from elsewhere over a window, delivered the way Qt's drag manager delivers it: enter,
// move, drop and leave events carrying the dragged data and the held modifiers, sent to the
// window's own widget, where the platform's drop target listens. Points are in screen
// coordinates; keys are MK_CONTROL and MK_SHIFT. The source allows copy and move. Each event
// answers the effect the window gave it: DROPEFFECT_COPY or DROPEFFECT_MOVE, or
// DROPEFFECT_NONE when the window refused or ignored it.
class CDragInput
{
public:
    explicit CDragInput(HWND hwnd);
    ~CDragInput();
    CDragInput(const CDragInput&) = delete;
    CDragInput& operator=(const CDragInput&) = delete;

    // The dragged data: text (offered as CF_TEXT), or bytes under a registered clipboard
    // format. Set before the drag enters.
    void SetText(const std::string& text);
    void SetFormat(UINT format, const std::vector<BYTE>& bytes);

    DWORD Enter(CPoint screen, DWORD keys = 0);
    DWORD Move(CPoint screen, DWORD keys = 0);
    DWORD Drop(CPoint screen, DWORD keys = 0);
    void Leave();

private:
    struct Data;    // the Qt side: the widget and the dragged data
    std::unique_ptr<Data> m_data;
};
