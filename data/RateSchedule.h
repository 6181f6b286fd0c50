#pragma once

#include "data/MajorPeriod.h"
#include "data/OwnerRSTS.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/win32/Registry.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct RateScheduleCheckResult;

// A named list of major periods that says which tariff applies at every moment of a year.
// Owns copies of its major periods, in the order the user sees them.
class CRateSchedule
{
public:
    CRateSchedule();                             // no major periods
    CRateSchedule(const CRateSchedule& other);   // the path is not copied
    CRateSchedule& operator=(const CRateSchedule& other);
    virtual ~CRateSchedule();

    // Same name and equal major periods in the same order; is-default, path and ids do not count.
    BOOL IsEqual(const CRateSchedule& other) const;
    bool operator!=(const CRateSchedule& other) const { return !IsEqual(other); }

    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    const CString& GetPath() const { return m_path; }
    void SetPath(const CString& path) { m_path = path; }
    BOOL IsDefault() const { return m_isDefault; }
    void ClearDefault() { m_isDefault = FALSE; }

    int GetMajorPeriodCount() const { return static_cast<int>(m_majorPeriods.size()); }
    CMajorPeriod* GetMajorPeriodAt(int i) const;
    int FindMajorPeriodIndex(int id) const;
    CMajorPeriod* FindMajorPeriod(int id) const;
    CMinorPeriod* FindMinorPeriod(int id) const;
    // Kind 0 looks up a major id, kind 1 a minor id; both indexes are -1 when nothing matches.
    void FindTreeItemPeriods(int kind, int id, int& majorIndex, int& minorIndex) const;

    void InsertMajorPeriod(const CMajorPeriod& period, int position);
    void AddMajorPeriod(const CMajorPeriod& period) { InsertMajorPeriod(period, -1); }
    int DeleteMajorPeriod(const CMajorPeriod& period);
    void RemoveAllMajorPeriods();
    BOOL ReplaceMajorPeriod(const CMajorPeriod& period);
    BOOL ReplaceMinorPeriod(const CMinorPeriod& period);

    // Whether another major period already has the period's colour or name; message then says
    // which (the name wins when both clash with the same period).
    BOOL IsNameUsed(const CMajorPeriod& period, CString& message) const;

    // One major period "Default" covering every minute of the year.
    void SetDefault();

    // Fills the result with the first minute of the leap year that no period or two periods
    // cover, for weekdays and weekends; returns its ok field. Defined with the check.
    BOOL CheckCoverage(RateScheduleCheckResult& result) const;

    // One owner list per interval of that day: the major periods (indexes, or their colours)
    // whose windows cover part of the interval, from the highest index to the lowest.
    void BuildDayOwners(CArray<COwnerRSTS>& owners, const COleDateTime& day,
                        int intervalSeconds, BOOL byColor) const;

    // Storage: the registry copy under HKEY_LOCAL_MACHINE and ".vrs" files.
    // Makes this schedule the registry copy, or the default schedule when there is none or it
    // cannot be read. Always TRUE.
    BOOL LoadFromRegistry();
    // Reads one "MP" subkey into a new major period with the given id and appends it; TRUE
    // when the subkey held a "kWh Cost".
    BOOL ReadRegistryPeriods(HKEY subkey, int id);
    // Rewrites the registry copy; mode 1 also asks for a file and writes it there, mode 2 and
    // above write the file at the schedule's path.
    void Save(int mode);
    // Writes major period index to its subkey (key may be null when the key could not be
    // opened) and, while a file is written, its records; TRUE when the registry took it all.
    BOOL WriteRegistryAndFile(HKEY key, int index);
    void ClearRegistry();
    // The ".vrs" file dialog; TRUE and the full path when the user confirmed.
    BOOL AskFileName(BOOL open, CString& path);
    // Asks for a ".vrs" file, reads it into this schedule and makes it current; FALSE, with a
    // message, for a file that cannot be read, is damaged, holds more periods than the program
    // shows (nothing is copied then) or could not be stored as the current schedule.
    BOOL ReadFile();
    // The major periods of a ".vrs" image, as ReadFile takes them (without the registry copy
    // and the path); FALSE, with the schedule unchanged, when a count or a name does not fit or
    // the image holds more periods than kMaxMajorPeriods or kMaxPeriods allow.
    BOOL ReadFileImage(const std::vector<BYTE>& bytes);
    // The ".vrs" image Save writes for this schedule.
    std::string FileImage() const;

    static BOOL IsValidDayType(int dayType) { return dayType >= 0 && dayType <= 2; }

    // The most periods a schedule read from a file may have. Lists, trees and tables show one
    // item or row per period through 16-bit positions (the grid's scroll bar, the design's list
    // and tree controls: 32,767). The largest table, the combined files' summary, takes 12 rows
    // and 12 more for each major period: 12 + 12 x 2,729 = 32,760 rows. The editor's tree holds
    // the root, every major and every minor period: 32,766 periods beside the root.
    static constexpr int kMaxMajorPeriods = 2729;
    static constexpr int kMaxPeriods = 32766;

private:
    BOOL m_isDefault = TRUE;
    CString m_name;
    CString m_path;
    std::vector<std::unique_ptr<CMajorPeriod>> m_majorPeriods;
    // Used only while a file is written.
    BOOL m_writeFile = FALSE;
    std::string m_fileBytes;
    // Whether the last Save stored the whole schedule in the registry.
    BOOL m_stored = TRUE;
};

// When the rate-schedule file dialog last closed or a rate-schedule summary table was made,
// in whole seconds of RateScheduleClockSeconds; 0 at start. The summary table ignores a click
// that comes before the next second.
extern std::int64_t g_lastFileDialogTime;
// Now in whole seconds of the program's clock (GetTickCount64): only compared with
// g_lastFileDialogTime, and it follows a test's virtual time.
std::int64_t RateScheduleClockSeconds();

// The key-creating call of the schedule's registry writes. Tests replace it to make the store
// fail; returns the call replaced (nullptr puts the registry's own back).
using RateScheduleCreateKeyFn = LSTATUS (*)(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM,
                                            LPSECURITY_ATTRIBUTES, PHKEY, LPDWORD);
RateScheduleCreateKeyFn SetRateScheduleCreateKey(RateScheduleCreateKeyFn fn);
