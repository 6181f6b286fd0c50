/*
 * Answers locale queries from a fixed map, so that dates and times in a test do not depend on the
 * machine; an item not in the map gives FALSE. EnUs and DayFirst build ready-made maps for the
 * constructor.
 */
#pragma once

#include "platform/core/LocaleInfo.h"

#include <map>

// A locale service with the items a test gives it; the designators are always there.
class CItemLocale : public ILocaleInfo
{
public:
    explicit CItemLocale(std::map<LCTYPE, CString> items) : m_items(std::move(items))
    {
        // emplace leaves an existing entry alone, so designators passed in by a test win.
        m_items.emplace(LOCALE_S1159, "AM");
        m_items.emplace(LOCALE_S2359, "PM");
    }
    BOOL GetInfo(LCID, LCTYPE lcType, CString& value) override
    {
        const auto found = m_items.find(lcType);
        if (found == m_items.end())
            return FALSE;
        value = found->second;
        return TRUE;
    }
    BOOL FormatNumber(LCID, DWORD, LPCSTR, const NUMBERFMTA*, CString&) override { return FALSE; }

    static std::map<LCTYPE, CString> EnUs()
    {
        return {{LOCALE_SSHORTDATE, "M/d/yyyy"}, {LOCALE_SDATE, "/"},
                {LOCALE_STIMEFORMAT, "h:mm:ss tt"}, {LOCALE_STIME, ":"}};
    }
    static std::map<LCTYPE, CString> DayFirst()
    {
        return {{LOCALE_SSHORTDATE, "dd/MM/yyyy"}, {LOCALE_SDATE, "/"},
                {LOCALE_STIMEFORMAT, "HH:mm:ss"}, {LOCALE_STIME, ":"}};
    }

private:
    std::map<LCTYPE, CString> m_items;
};
