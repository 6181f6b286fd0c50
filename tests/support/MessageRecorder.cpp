/*
 * Collects the messages that recorded windows receive and checks them against the sequence a test
 * expects. A window procedure creates a CCall for each message; its constructor works out how the
 * message arrived and hands the result to the innermost living recorder. The file-level variables
 * hold that recorder, the handling depth and the claimed dispatch, so recorders and calls have to
 * end in the reverse order of their creation. The stream is stored unfiltered; roles and watched
 * kinds are applied only when it is read, and ExpectSequence works on that filtered view.
 */
#include "tests/support/MessageRecorder.h"

#include "platform/ui/window/WindowManagerQt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>

namespace {

// The innermost living recorder, or null. Recorders form a stack linked through m_outer.
CMessageRecorder* g_active = nullptr;
int g_depth = 0;                       // recorded messages being handled right now
const MSG* g_claimed = nullptr;        // the dispatched message already recorded as posted

struct CMessageName
{
    UINT message;
    const char* name;
};

// The messages tests speak of; others print as numbers.
const CMessageName kNames[] = {
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_MOVE, "WM_MOVE"},
    {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_ENABLE, "WM_ENABLE"},
    {WM_SETTEXT, "WM_SETTEXT"},
    {WM_PAINT, "WM_PAINT"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
    {WM_CANCELMODE, "WM_CANCELMODE"},
    {WM_SETCURSOR, "WM_SETCURSOR"},
    {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
    {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
    {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
    {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
    {WM_NCCREATE, "WM_NCCREATE"},
    {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
    {WM_NCHITTEST, "WM_NCHITTEST"},
    {WM_NCPAINT, "WM_NCPAINT"},
    {WM_NCACTIVATE, "WM_NCACTIVATE"},
    {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
    {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
    {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},
    {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
    {WM_COMMAND, "WM_COMMAND"},
    {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
    {WM_TIMER, "WM_TIMER"},
    {WM_HSCROLL, "WM_HSCROLL"},
    {WM_VSCROLL, "WM_VSCROLL"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
    {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
    {WM_RBUTTONUP, "WM_RBUTTONUP"},
    {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
    {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
    {WM_NCMOUSELEAVE, "WM_NCMOUSELEAVE"},
    {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
};

// A linear search of kNames. A message not listed there prints as at least four hex digits, so
// WM_USER + 1 reads "0x0401".
std::string MessageName(UINT message)
{
    for (const CMessageName& n : kNames)
        if (n.message == message)
            return n.name;
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", message);
    return text;
}

std::string Hex(unsigned long long value)
{
    // The longest result is "0x", 16 digits and the terminator, 19 characters.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", value);
    return text;
}

// Each flag switches on one condition, and a condition without its flag accepts anything. A row
// with kWParam | kSent needs an equal wParam and a sent message, while lParam and nesting are
// free. Window and message are compared regardless of flags, and kSent together with kPosted can
// match nothing.
bool Matches(const CExpectedMsg& row, HWND window, const CRecordedMsg& got)
{
    const unsigned f = row.flags;
    return got.hwnd == window && got.message == row.message &&
           (!(f & kWParam) || got.wParam == row.wParam) &&
           (!(f & kLParam) || got.lParam == row.lParam) &&
           (!(f & kSent) || !got.posted) && (!(f & kPosted) || got.posted) &&
           (!(f & kNested) || got.nested) && (!(f & kOuter) || !got.nested);
}

} // namespace

CMessageRecorder::CMessageRecorder() : m_outer(g_active)
{
    g_active = this;
}

// Hands recording back to the recorder that was active at construction. Ending recorders out of
// order would leave g_active pointing at the wrong one.
CMessageRecorder::~CMessageRecorder()
{
    g_active = m_outer;
}

const char* CMessageRecorder::RegisterClass(const char* name, UINT style)
{
    // Set nodes keep their address as names are added, so the returned pointer stays valid and
    // repeated calls with one name return the same pointer. The style of a later call with a known
    // name is ignored.
    static std::set<std::string> names;
    const auto [it, inserted] = names.insert(name);
    if (inserted) {
        WNDCLASS wc{};
        wc.style = style;
        wc.lpfnWndProc = &CMessageRecorder::Proc;
        wc.lpszClassName = it->c_str();
        ::RegisterClass(&wc);
    }
    return it->c_str();
}

LRESULT CMessageRecorder::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The local lives until DefWindowProc has returned, so messages sent to recorded windows from
    // inside it count as nested.
    const CCall call(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

CMessageRecorder::CCall::CCall(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    : m_outerClaim(g_claimed)
{
    // A message is posted when it is the one DispatchMessage delivers and nobody recorded that
    // delivery yet: the same message sent again while it is handled was sent.
    const MSG* dispatched = UiState::DispatchedMessage();
    // Comparing the pointer with the claim separates a delivery from its copies. If a dispatched
    // WM_COMMAND is handled by sending the same WM_COMMAND to the same window, the first call
    // claims the MSG and is posted; the second finds it claimed and is sent.
    const bool posted = dispatched != nullptr && dispatched != g_claimed &&
                        dispatched->hwnd == hwnd && dispatched->message == message &&
                        dispatched->wParam == wParam && dispatched->lParam == lParam;
    if (posted)
        g_claimed = dispatched;
    // The depth is read before it is raised below, otherwise every message would count as nested
    // in itself.
    if (g_active != nullptr)
        g_active->Record(CRecordedMsg{hwnd, message, wParam, lParam, posted, g_depth > 0});
    // Counted even with no recorder active, so one created in the middle of a message still sees
    // what follows as nested.
    ++g_depth;
}

CMessageRecorder::CCall::~CCall()
{
    --g_depth;
    // Puts back the claim found on entry. A modal loop that dispatches its own message inside a
    // handler thus returns to the outer claim, and once the outermost call ends a later MSG at the
    // same address can be claimed again.
    g_claimed = m_outerClaim;
}

// Nothing is filtered here, so a window can be named after its creation messages have already
// arrived and they still show up.
void CMessageRecorder::Record(const CRecordedMsg& message)
{
    m_stream.push_back(message);
}

void CMessageRecorder::Name(HWND hwnd, const char* role)
{
    // Appends without replacing: a handle named twice describes itself by the newer role, but
    // WindowOf still finds it under both.
    m_roles.emplace_back(hwnd, role);
}

void CMessageRecorder::Watch(std::initializer_list<UINT> kinds)
{
    // Replaces the earlier list. The separate m_watching flag tells an empty list, which lets no
    // message through, from never having called Watch, which lets every kind through.
    m_kinds.assign(kinds.begin(), kinds.end());
    m_watching = true;
}

void CMessageRecorder::Clear()
{
    m_stream.clear();
}

bool CMessageRecorder::Watched(const CRecordedMsg& message) const
{
    // Messages of unnamed windows are dropped even when no kinds are being watched.
    return RoleOf(message.hwnd) != nullptr &&
           (!m_watching ||
            std::find(m_kinds.begin(), m_kinds.end(), message.message) != m_kinds.end());
}

// The pointer leads into m_roles, so use it before the next Name call, which may move the strings.
const char* CMessageRecorder::RoleOf(HWND hwnd) const
{
    // The latest name wins, should a handle be named twice.
    for (auto it = m_roles.rbegin(); it != m_roles.rend(); ++it)
        if (it->first == hwnd)
            return it->second.c_str();
    return nullptr;
}

// Searches from the newest entry, so a role given to a second window now means that one. Returns
// null for an unknown role.
HWND CMessageRecorder::WindowOf(const char* role) const
{
    for (auto it = m_roles.rbegin(); it != m_roles.rend(); ++it)
        if (it->second == role)
            return it->first;
    return nullptr;
}

std::vector<CRecordedMsg> CMessageRecorder::Messages() const
{
    std::vector<CRecordedMsg> out;
    std::copy_if(m_stream.begin(), m_stream.end(), std::back_inserter(out),
                 [this](const CRecordedMsg& m) { return Watched(m); });
    return out;
}

// Selects by handle and not by role text, so a window renamed since is still found by its earlier
// role.
std::vector<CRecordedMsg> CMessageRecorder::Messages(const char* role) const
{
    const HWND hwnd = WindowOf(role);
    std::vector<CRecordedMsg> out;
    for (const CRecordedMsg& m : Messages())
        if (m.hwnd == hwnd)
            out.push_back(m);
    return out;
}

std::string CMessageRecorder::Describe(const CRecordedMsg& message) const
{
    // The handle stands in for a missing role. A full line reads like "grid WM_SIZE wParam 0x0
    // lParam 0xC80140 sent nested".
    const char* role = RoleOf(message.hwnd);
    std::string text = role != nullptr ? role : "window " + Hex(reinterpret_cast<std::uintptr_t>(
                                                                message.hwnd));
    text += " " + MessageName(message.message) + " wParam " + Hex(message.wParam) + " lParam " +
            Hex(static_cast<unsigned long long>(message.lParam)) +
            (message.posted ? " posted" : " sent");
    if (message.nested)
        text += " nested";
    return text;
}

// Prints only what the flags make Matches compare, so the text shows the conditions that applied:
// kWParam | kPosted gives "list WM_TIMER wParam 0x1 posted".
std::string CMessageRecorder::Describe(const CExpectedMsg& row) const
{
    std::string text = std::string(row.window) + " " + MessageName(row.message);
    if (row.flags & kWParam)
        text += " wParam " + Hex(row.wParam);
    if (row.flags & kLParam)
        text += " lParam " + Hex(static_cast<unsigned long long>(row.lParam));
    const std::pair<unsigned, const char*> words[] = {
        {kSent, " sent"}, {kPosted, " posted"}, {kNested, " nested"},
        {kOuter, " not nested"}, {kOptional, " (optional)"}};
    for (const auto& [flag, word] : words)
        if (row.flags & flag)
            text += word;
    return text;
}

void CMessageRecorder::ExpectSequence(const std::vector<CExpectedMsg>& expected,
                                      const char* context, std::source_location where) const
{
    // Roles are resolved before any comparison, so a misspelt one is reported as such and not as a
    // missing message.
    std::vector<HWND> windows;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        windows.push_back(WindowOf(expected[i].window));
        if (windows.back() == nullptr) {
            ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
                << context << ": row " << i << " names \"" << expected[i].window
                << "\", which is no window's role";
            return;
        }
    }
    const std::vector<CRecordedMsg> got = Messages();
    const std::size_t rows = expected.size();
    const std::size_t count = got.size();
    // reached[j][i]: rows 0..i-1 account for messages 0..j-1. An optional row may account for
    // none, so the search keeps every way through; the furthest point reached is where the
    // sequence went wrong.
    std::vector<std::vector<bool>> reached(count + 1, std::vector<bool>(rows + 1, false));
    // With rows A, optional B, C and messages A, C: A leads to reached[1][1], skipping B to
    // reached[1][2], and C to reached[2][3], which is the end.
    reached[0][0] = true;
    std::size_t wrongRow = 0;
    std::size_t wrongAt = 0;
    // The order matters: skipping a row marks a later cell of the same pass, and matching marks
    // the next pass, so each cell is final when visited.
    for (std::size_t j = 0; j <= count; ++j) {
        for (std::size_t i = 0; i <= rows; ++i) {
            if (!reached[j][i])
                continue;
            // Overwritten at every reachable cell, so what remains is the most messages accounted
            // for and, among those, the furthest row.
            wrongAt = j;
            wrongRow = i;
            // All rows are used up. There is nothing to advance to, and expected[i] would be out
            // of range.
            if (i == rows)
                continue;
            if (expected[i].flags & kOptional)
                reached[j][i + 1] = true;
            if (j < count && Matches(expected[i], windows[i], got[j]))
                reached[j + 1][i + 1] = true;
        }
    }
    // Both sides must be used up, so leftover messages fail just as missing ones do. Two empty
    // sequences match.
    if (reached[count][rows])
        return;

    std::string list;
    for (std::size_t j = 0; j < count; ++j)
        list += "\n  " + std::to_string(j) + ": " + Describe(got[j]);
    // For rows A, B and the single message A, the furthest cell is reached[1][1]: row 1 is
    // reported, with "nothing more" as the actual message. An extra message at the end gives
    // "nothing more" as the expected one.
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << context << ": row " << wrongRow << " is wrong (message " << wrongAt << ")"
        << "\n  expected: " << (wrongRow < rows ? Describe(expected[wrongRow]) : "nothing more")
        << "\n  actual:   " << (wrongAt < count ? Describe(got[wrongAt]) : "nothing more")
        << "\ncompared messages:" << (list.empty() ? std::string(" none") : list);
}
