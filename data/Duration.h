#pragma once

#include "platform/core/Types.h"

// A long run of seconds, kept as whole seconds below one million plus a count of millions, so
// that no whole second is lost however much is added. The rate-schedule analysis sums its ON
// and OFF time in these; tables show GetHours.
class CDuration
{
public:
    CDuration() = default;
    CDuration(const CDuration&) = default;
    CDuration& operator=(const CDuration&) = default;
    virtual ~CDuration() = default;

    void AddSeconds(UINT seconds);
    // The sum rounded to a float, divided by 3600, and the quotient rounded to a float again.
    float GetHours() const;
    void Clear();

    DWORD GetSeconds() const { return m_seconds; }      // always below 1,000,000
    DWORD GetMillions() const { return m_millions; }

private:
    DWORD m_seconds = 0;
    DWORD m_millions = 0;
};
