/*
 * Keeps accelerator tables by handle and turns key messages into commands. Tables registered as
 * resources are only a source: loading one by number copies its entries into a new live table, the
 * same kind a caller can build from an array. Translation looks up the live table by its handle
 * and sends the command of the first entry that matches. The Ctrl shortcuts of MDI child windows
 * need no table and are handled apart.
 */
#include "platform/ui/window/Accelerator.h"

#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUser.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// Never destroyed: document templates of the global application object destroy their tables
// after function-local statics are gone.
std::map<HACCEL, std::vector<ACCEL>>& Tables()
{
    static auto* tables = new std::map<HACCEL, std::vector<ACCEL>>;
    return *tables;
}

std::vector<std::span<const AcceleratorResource>>& Resources()
{
    // Holds views, not copies: the arrays behind the spans must outlive every later load.
    static std::vector<std::span<const AcceleratorResource>> resources;
    return resources;
}

std::uintptr_t g_nextAccel = 0x20000;

bool Down(int vk)
{
    // The high bit says the key is down; the low bit is only its toggle state.
    return (GetKeyState(vk) & 0x8000) != 0;
}

} // namespace

void AfxRegisterAcceleratorResources(std::span<const AcceleratorResource> tables)
{
    Resources().push_back(tables);
}

HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel)
{
    if (paccel == nullptr || cAccel <= 0)
        return nullptr;
    // A handle is a map key, not an address: 0x20000, then 0x20004. Destroying a table does not
    // free its number for reuse, so an old handle finds nothing.
    const auto hAccel = reinterpret_cast<HACCEL>(g_nextAccel);
    g_nextAccel += 4;
    Tables()[hAccel] = std::vector<ACCEL>(paccel, paccel + cAccel);
    return hAccel;
}

HACCEL LoadAccelerators(HINSTANCE, LPCSTR lpTableName)
{
    if (!IS_INTRESOURCE(lpTableName))
        return nullptr;
    const auto nID = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpTableName));
    // Newest registration first, so a later table replaces an earlier one with the same number.
    // Each load makes a separate table, which the caller destroys.
    for (auto table = Resources().rbegin(); table != Resources().rend(); ++table) {
        for (const AcceleratorResource& res : *table) {
            if (res.nID == nID) {
                std::vector<ACCEL> copy(res.entries.begin(), res.entries.end());
                return CreateAcceleratorTable(copy.data(), static_cast<int>(copy.size()));
            }
        }
    }
    return nullptr;
}

BOOL DestroyAcceleratorTable(HACCEL hAccel)
{
    return Tables().erase(hAccel) != 0 ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries)
{
    const auto it = Tables().find(hAccelSrc);
    if (it == Tables().end())
        return 0;
    const int n = static_cast<int>(it->second.size());
    // Without a buffer the call answers how many entries there are, so the caller can size one.
    if (lpAccelDst == nullptr)
        return n;
    const int copied = std::min(n, cAccelEntries);
    for (int i = 0; i < copied; ++i)
        lpAccelDst[i] = it->second[static_cast<std::size_t>(i)];
    return copied;
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg)
{
    if (lpMsg == nullptr || hWnd == nullptr)
        return 0;
    const auto it = Tables().find(hAccTable);
    if (it == Tables().end())
        return 0;
    const UINT message = lpMsg->message;
    // The two kinds stay apart because wParam means different things: 0x70 is F1 in a key-down
    // message but the letter p in a character message.
    const bool keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool character = message == WM_CHAR || message == WM_SYSCHAR;
    if (!keyDown && !character)
        return 0;
    const bool shift = Down(VK_SHIFT);
    const bool control = Down(VK_CONTROL);
    const bool alt = Down(VK_MENU);
    for (const ACCEL& accel : it->second) {
        bool match = false;
        if (accel.fVirt & FVIRTKEY) {
            // A virtual-key entry asks for exactly its modifiers.
            match = keyDown && lpMsg->wParam == accel.key &&
                    shift == ((accel.fVirt & FSHIFT) != 0) &&
                    control == ((accel.fVirt & FCONTROL) != 0) &&
                    alt == ((accel.fVirt & FALT) != 0);
        } else {
            // A character entry matches the character, with Alt as the entry says.
            match = character && lpMsg->wParam == accel.key && alt == ((accel.fVirt & FALT) != 0);
        }
        if (!match)
            continue;
        ::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(accel.cmd, 1), 0);
        // Leaves at once: the command's handler may have destroyed this table, and the loop's
        // reference with it.
        return 1;
    }
    return 0;
}

BOOL TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg)
{
    if (lpMsg == nullptr || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) ||
        !IsWindow(hWndClient))
        return FALSE;
    // With Ctrl only: Ctrl+Alt keys are other programs' (and AltGr's).
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0)
        return FALSE;
    WPARAM command = 0;
    switch (lpMsg->wParam) {
    case VK_F4:
        command = SC_CLOSE;
        break;
    case VK_F6:
    case VK_TAB:
        // A negative state means the key is down, so Ctrl+Shift+Tab goes backwards.
        command = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
        break;
    default:
        return FALSE;
    }
    const auto active = reinterpret_cast<HWND>(SendMessage(hWndClient, WM_MDIGETACTIVE, 0, 0));
    // With no active child, or a disabled one, the key is left for the caller to handle.
    if (active == nullptr || !IsWindowEnabled(active))
        return FALSE;
    SendMessage(active, WM_SYSCOMMAND, command, static_cast<LPARAM>(lpMsg->wParam));
    return TRUE;
}
