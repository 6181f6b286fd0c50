#pragma once

// Test instrument: window classes whose procedure records every message before passing it on,
// one stream over all recorded windows, and expected sequences compared with that stream.

#include "platform/ui/window/WinUser.h"

#include <initializer_list>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

// One message as a recorded window's procedure received it.
struct CRecordedMsg
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool posted = false;    // dispatched from the queue; else sent
    bool nested = false;    // arrived while a recorded window was still handling another

    bool operator==(const CRecordedMsg&) const = default;
};

// What an expected row compares besides window and message, and whether it may be missing.
enum : unsigned
{
    kWParam = 0x01,
    kLParam = 0x02,
    kParams = kWParam | kLParam,
    kSent = 0x04,        // must have been sent
    kPosted = 0x08,      // must have come from the queue
    kNested = 0x10,      // must arrive inside another recorded message's handling
    kOuter = 0x20,       // must not
    kOptional = 0x40,    // may be missing; when present it must match
};

// One row of an expected sequence. The window is named by the role the test gave it.
struct CExpectedMsg
{
    const char* window;
    UINT message;
    unsigned flags = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Records the messages of every recording-class window while it lives (on the UI thread; a
// recorder made meanwhile takes over until it ends). The test names the windows it speaks of
// by role and picks the kinds compared; ExpectSequence reports the first row that differs at
// the caller's line.
class CMessageRecorder
{
public:
    CMessageRecorder();
    ~CMessageRecorder();
    CMessageRecorder(const CMessageRecorder&) = delete;
    CMessageRecorder& operator=(const CMessageRecorder&) = delete;

    // Registers (once) a recording class of that name and style; returns the name.
    static const char* RegisterClass(const char* name, UINT style);
    // The recording procedure: records, then DefWindowProc.
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // A procedure that handles messages itself records each through one of these, alive while
    // it handles the message, so that what it sends meanwhile counts as nested.
    class CCall
    {
    public:
        CCall(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
        ~CCall();
        CCall(const CCall&) = delete;
        CCall& operator=(const CCall&) = delete;

    private:
        const MSG* m_outerClaim;
    };

    void Name(HWND hwnd, const char* role);
    // The kinds compared from here on; until the first call, every kind.
    void Watch(std::initializer_list<UINT> kinds);
    // Forgets what was recorded so far; roles and watched kinds stay.
    void Clear();

    // The watched messages of named windows, in the order they arrived.
    std::vector<CRecordedMsg> Messages() const;
    // The same, of one role only.
    std::vector<CRecordedMsg> Messages(const char* role) const;

    // Compares Messages() with `expected`: a failure names the first wrong row, what it
    // expected and what arrived, at the caller's line.
    void ExpectSequence(const std::vector<CExpectedMsg>& expected, const char* context,
                        std::source_location where = std::source_location::current()) const;

    std::string Describe(const CRecordedMsg& message) const;
    std::string Describe(const CExpectedMsg& row) const;

private:
    void Record(const CRecordedMsg& message);
    bool Watched(const CRecordedMsg& message) const;
    const char* RoleOf(HWND hwnd) const;
    HWND WindowOf(const char* role) const;

    CMessageRecorder* m_outer;
    std::vector<CRecordedMsg> m_stream;
    std::vector<std::pair<HWND, std::string>> m_roles;
    std::vector<UINT> m_kinds;
    bool m_watching = false;
};
