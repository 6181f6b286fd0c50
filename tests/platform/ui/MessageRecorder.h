#pragma once

// Test helper: window classes whose procedure records every message before passing it on, and
// a way to read back the messages of one window, optionally only some kinds.

#include "platform/ui/WinUser.h"

#include <initializer_list>
#include <string>
#include <vector>

struct CRecordedMsg
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;

    bool operator==(const CRecordedMsg&) const = default;
};

class CMessageRecorder
{
public:
    // Registers (once) a recording class of that name and style; returns the name.
    static const char* RegisterClass(const char* name, UINT style);
    static void Clear();
    static std::vector<CRecordedMsg> Of(HWND hwnd);
    static std::vector<CRecordedMsg> Of(HWND hwnd, std::initializer_list<UINT> kinds);
    // A readable line per message, for failure output.
    static std::string Describe(const std::vector<CRecordedMsg>& messages);

    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};
