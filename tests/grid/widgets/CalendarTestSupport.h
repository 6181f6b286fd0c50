/*
 * Gives calendar tests noon-based dates, a printable form of them and an owner window that records
 * what the calendar reports. Messages reach CCalendarOwner through OnWndMsg, which appends them to
 * m_notes in order of arrival; Of then picks out one kind.
 */
#pragma once

#include "grid/widgets/GXBCalendar.h"
#include "platform/core/OleDateTime.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/framework/Wnd.h"

#include <string>
#include <vector>

namespace calendar_test {

// A day as the calendar keeps it: 12:00 of that day.
inline COleDateTime Day(int year, int month, int day)
{
    return COleDateTime(year, month, day, 12, 0, 0);
}

inline std::string Text(const COleDateTime& date)
{
    // A null date and an invalid one both read as "none".
    if (date.GetStatus() != COleDateTime::valid)
        return "none";
    return date.Format("%Y-%m-%d").GetString();
}

// The calendar's owner: a top-level window that keeps every notification posted to it.
class CCalendarOwner : public CWnd
{
public:
    struct CNote
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // Compares message and both parameters, so tests can match whole notes.
        bool operator==(const CNote&) const = default;
    };

    BOOL CreateOwner()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        0, 0, 480, 400, nullptr, nullptr);
    }
    // The notifications of one kind.
    std::vector<CNote> Of(UINT message) const
    {
        std::vector<CNote> notes;
        for (const CNote& note : m_notes)
            if (note.message == message)
                notes.push_back(note);
        return notes;
    }

    std::vector<CNote> m_notes;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // The test takes in both ends and every message number between them; other messages go on
        // to CWnd.
        if (message >= CGXBCalendar::kSelectMessage && message <= CGXBCalendar::kCancelMessage) {
            m_notes.push_back({message, wParam, lParam});
            *pResult = 0;
            return TRUE;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
};

} // namespace calendar_test
