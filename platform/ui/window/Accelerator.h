#pragma once

#include "platform/ui/gdi/WinDef.h"

#include <span>

// Accelerator entries of the window system: a virtual key (FVIRTKEY) or a character, with the
// modifiers that must be down, and the command it sends.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL
{
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
using LPACCEL = ACCEL*;

struct AcceleratorResource
{
    UINT nID;
    std::span<const ACCEL> entries;
};

// The program's accelerator tables, registered once at start-up like the string table.
void AfxRegisterAcceleratorResources(std::span<const AcceleratorResource> tables);

HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName);
HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
int CopyAcceleratorTable(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
// A key message (WM_KEYDOWN, WM_SYSKEYDOWN, or WM_CHAR/WM_SYSCHAR for character entries) that
// matches an entry becomes WM_COMMAND (high word 1) sent to hWnd; TRUE then, and the caller
// drops the key message, so the focused window sees neither the key nor its character.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
