/*
 * Keeps one log of messages in order of arrival for the whole process. Proc fills it for windows
 * of the classes registered here, and the two Of overloads copy out the entries of one window.
 * Entries stay until Clear.
 */
#include "tests/platform/ui/MessageRecorder.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

std::vector<CRecordedMsg>& Log()
{
    static std::vector<CRecordedMsg> log;
    return log;
}

} // namespace

const char* CMessageRecorder::RegisterClass(const char* name, UINT style)
{
    static std::set<std::string> names;
    const auto [it, inserted] = names.insert(name);
    // A name keeps the style of its first registration; a later call with another style changes
    // nothing, so different styles need different names.
    if (inserted) {
        WNDCLASS wc{};
        wc.style = style;
        wc.lpfnWndProc = &CMessageRecorder::Proc;
        wc.lpszClassName = it->c_str();
        ::RegisterClass(&wc);
    }
    // Set elements do not move when others are inserted, so the returned pointer stays valid.
    return it->c_str();
}

void CMessageRecorder::Clear()
{
    Log().clear();
}

std::vector<CRecordedMsg> CMessageRecorder::Of(HWND hwnd)
{
    std::vector<CRecordedMsg> out;
    std::copy_if(Log().begin(), Log().end(), std::back_inserter(out),
                 [hwnd](const CRecordedMsg& m) { return m.hwnd == hwnd; });
    return out;
}

std::vector<CRecordedMsg> CMessageRecorder::Of(HWND hwnd, std::initializer_list<UINT> kinds)
{
    std::vector<CRecordedMsg> out;
    for (const CRecordedMsg& m : Of(hwnd))
        if (std::find(kinds.begin(), kinds.end(), m.message) != kinds.end())
            out.push_back(m);
    return out;
}

std::string CMessageRecorder::Describe(const std::vector<CRecordedMsg>& messages)
{
    std::string text;
    for (const CRecordedMsg& m : messages) {
        char line[96];
        std::snprintf(line, sizeof line, "msg 0x%04X w 0x%llX l 0x%llX\n", m.message,
                      static_cast<unsigned long long>(m.wParam),
                      static_cast<unsigned long long>(m.lParam));
        text += line;
    }
    return text;
}

LRESULT CMessageRecorder::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the default runs, so messages the default sends on to recording windows
    // follow this one in the log.
    Log().push_back(CRecordedMsg{hwnd, message, wParam, lParam});
    return DefWindowProc(hwnd, message, wParam, lParam);
}
