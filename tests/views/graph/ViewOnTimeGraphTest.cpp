/*
 * Opens the on-time graph on made-up ON intervals and reads back the coloured cells, where each
 * column is a day and each of 96 rows a quarter hour. OnIntervals turns intervals into logger
 * records, OpenData opens the view on them, and Cells lists the rows of a column that hold a given
 * colour. GrowingMornings gives neighbouring days different cell counts, so scroll tests can tell
 * which day a column shows. The colours are kept in the registry, which the tests share, so the
 * fixture clears them before and after each test. Further tests cover full tables, failed saves
 * and date formats.
 */
#include "views/graph/ViewOnTimeGraph.h"

#include "tests/support/CasePrinter.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/views/graph/GraphTestSupport.h"

#include "services/RegistryHelper.h"
#include "services/UserMessages.h"
#include "data/TimestampTOU.h"
#include "resources/resource.h"

#include "platform/core/LocaleInfo.h"
#include "platform/graph/Graph.h"
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using case_print::PrintTo;

constexpr int kQuarter = 2;
constexpr int kHour = 4;
// The colour of a cell without ON time.
constexpr std::int32_t kNone = -1;
// The default colours as the graph holds them, with alpha in the top byte. Signed, because Cell
// reads the component's colours as 32-bit signed numbers.
constexpr std::int32_t kFull = static_cast<std::int32_t>(0xFF8282FFu);
constexpr std::int32_t kPartial = static_cast<std::int32_t>(0xFF0000FFu);

// ON intervals in seconds from `first`, in order and apart; the data runs to `total` seconds.
// The first record is the state at `first`; every change is a transition; the last record
// closes at `total` so the range ends there.
CLoggerData OnIntervals(const CTime& first, const std::vector<std::pair<long long, long long>>& on,
                        long long total)
{
    CLoggerData data;
    const time_t t0 = first.GetTime();
    auto add = [&data, t0](long long at, bool state, bool transition) {
        CTimestampTOU record;
        record.Set(CTime(t0 + static_cast<time_t>(at)), state, transition);
        data.GetRecords().Add(record);
    };
    // An interval starting at 0 is expressed by the opening record itself, so the loop below adds
    // no ON transition for it.
    bool state = !on.empty() && on.front().first == 0;
    add(0, state, false);
    for (const auto& [from, to] : on) {
        if (from > 0)
            add(from, true, true);
        // An interval that runs to the end gets no OFF here, because the closing record supplies
        // it; both would put two records at the same second.
        if (to < total)
            add(to, false, true);
        state = to >= total;
    }
    // Always the opposite of the state before it, so it is a true transition. For one interval
    // 3600 to 7200 in a day the records are OFF at 0, ON at 3600, OFF at 7200 and ON at 86,400;
    // that last ON has no length and adds no block.
    add(total, !state, true);
    data.RecomputeSummary();
    return data;
}

// 156 days, every quarter hour ON for its first five minutes: 96 partial blocks a day, more
// than the block table holds, so every build of the blocks warns.
CLoggerData FullBlockTable()
{
    // 156 × 96 = 14,976 intervals against a table of 14,880 entries, so the whole last day is too
    // much.
    std::vector<std::pair<long long, long long>> on;
    for (long long q = 0; q < 156LL * 96; ++q)
        on.emplace_back(q * 900, q * 900 + 300);
    return OnIntervals(FixedTime(2015, 1, 1), on, 156LL * 86400);
}

// A locale service with only the date and time items the formatter reads.
class CDateLocale : public ILocaleInfo
{
public:
    explicit CDateLocale(const char* shortDate, const char* separator)
        : m_items{{LOCALE_SSHORTDATE, shortDate}, {LOCALE_SDATE, separator},
                  {LOCALE_STIMEFORMAT, "HH:mm:ss"}, {LOCALE_STIME, ":"},
                  {LOCALE_S1159, "AM"}, {LOCALE_S2359, "PM"}}
    {
    }
    // Answers FALSE and leaves the value alone for any item not in the map, so a formatter that
    // starts to read another item shows up in the tests.
    BOOL GetInfo(LCID, LCTYPE lcType, CString& value) override
    {
        const auto found = m_items.find(lcType);
        if (found == m_items.end())
            return FALSE;
        value = found->second;
        return TRUE;
    }
    BOOL FormatNumber(LCID, DWORD, LPCSTR, const NUMBERFMTA*, CString&) override { return FALSE; }

private:
    std::map<LCTYPE, CString> m_items;
};

// The fixture for all tests of this view: it opens the view, reads cells from the component,
// imitates menu choices and clicks, and reads or writes the stored colours directly in the
// registry.
class OnTimeGraphTest : public GraphViewTest
{
protected:
    OnTimeGraphTest()
    {
        // The colours live in the registry profile, as the application keeps it.
        m_app->SetRegistryKey("VARN");
        // Cleared here as well as in the destructor, so a test starts from the default colours
        // even when an earlier run ended before its cleanup.
        ClearColors();
    }
    ~OnTimeGraphTest() override { ClearColors(); }

    CViewOnTimeGraph* OpenData(const CLoggerData& data, int zoom = 0, int bucket = kQuarter)
    {
        CLoggerDataDoc* doc = SingleDoc(data, "Pump");
        return Open<CViewOnTimeGraph>(doc, Parameters(doc, {0}, bucket, zoom));
    }
    // The rows are the component's subsets and the days its points, so the index is quarter ×
    // columns + column. With 7 columns, quarter 40 of column 2 is element 282. The column counts
    // from the first day shown, not from the first day of the data.
    static std::int32_t Cell(CViewOnTimeGraph* view, int quarter, int column)
    {
        std::int32_t color = 0;
        GraphGetElement(view->GetGraph(), 3258,
                        quarter * GraphGetInt(view->GetGraph(), 2120) + column, &color);
        return color;
    }
    // Uses the same index as Cell, but reads the bar value instead of the colour.
    static float CellValue(CViewOnTimeGraph* view, int quarter, int column)
    {
        float value = 0.0f;
        GraphGetElement(view->GetGraph(), 2140,
                        quarter * GraphGetInt(view->GetGraph(), 2120) + column, &value);
        return value;
    }
    // The quarter hours of a column that hold the colour.
    static std::vector<int> Cells(CViewOnTimeGraph* view, int column, std::int32_t color)
    {
        std::vector<int> quarters;
        // Goes up through the day, so the result can be compared directly with a sorted list of
        // quarter hours.
        for (int q = 0; q < 96; ++q) {
            if (Cell(view, q, column) == color)
                quarters.push_back(q);
        }
        return quarters;
    }
    static std::string Label(CViewOnTimeGraph* view, int n)
    {
        char text[64] = "";
        GraphGetElement(view->GetGraph(), 2130, n, text);
        return text;
    }
    // Imitates a choice from the graph's own menu. Item 4 is the 0-99 % colour and item 5 the 100
    // % colour.
    void Choose(CViewOnTimeGraph* view, int item)
    {
        // Set before the notification, because the message itself carries only the control number,
        // the code and the window, not the chosen item.
        GraphSetInt(view->GetGraph(), 2675, item);
        view->SendMessage(WM_COMMAND, MAKEWPARAM(1001, kGraphMenuChosen),
                          reinterpret_cast<LPARAM>(view->GetGraph()));
    }
    // The press and the release go straight to the graph's window, not to the view; Pump then runs
    // whatever the click posted.
    void ClickGraph(CViewOnTimeGraph* view, int x, int y)
    {
        ::SendMessage(view->GetGraph(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessage(view->GetGraph(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Pump();
    }
    // Counts only boxes whose whole text matches, so a longer message that contains the text is
    // not counted.
    int CountShown(const char* text) const
    {
        const auto shown = m_ui.Shown();
        return static_cast<int>(std::count_if(shown.begin(), shown.end(), [text](const auto& box) {
            return box.text == text;
        }));
    }
    // Null gives the section in the current profile; a name gives the same section in that older
    // profile.
    CString Path(const char* profile)
    {
        CRegistryHelper helper;
        CString path;
        if (profile == nullptr)
            helper.GetSectionKeyPath(path, "OnTimeGraph");
        else
            helper.GetLegacySectionKeyPath(path, profile, "OnTimeGraph");
        return path;
    }
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, and
    // the calling test goes on.
    void WriteColors(const char* profile, const std::vector<BYTE>& bytes)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, Path(profile), 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(key, "Colors", 0, REG_BINARY, bytes.data(),
                      static_cast<DWORD>(bytes.size()));
        RegCloseKey(key);
    }
    // A missing key or value gives an empty list, which the tests take to mean that nothing was
    // saved.
    std::vector<BYTE> ReadColors(const char* profile)
    {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, Path(profile), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {};
        // Twice the eight bytes that two colours need, so a somewhat longer value is read whole
        // and shows up in its size. Anything above 16 bytes makes the query fail and counts as
        // nothing read.
        std::vector<BYTE> bytes(16, 0);
        DWORD size = 16;
        DWORD type = 0;
        const LSTATUS status =
            RegQueryValueEx(key, "Colors", nullptr, &type, bytes.data(), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS)
            return {};
        // Cuts the buffer to the size the query returned, so the comparison covers length as well
        // as contents.
        bytes.resize(size);
        return bytes;
    }
    void ClearColors()
    {
        // The results are not looked at, since the keys are absent unless a test or the view made
        // them.
        RegDeleteKey(HKEY_CURRENT_USER, Path(nullptr));
        RegDeleteKey(HKEY_CURRENT_USER, Path(CRegistryHelper::kLegacyProfile));
    }
};

// Days from 1 June 2015 00:00, ON from midnight for one quarter hour more each day: the
// column of day d holds d + 1 cells, so a column tells which day it shows.
// Days listed as off have no ON time at all.
CLoggerData GrowingMornings(int days, const std::vector<int>& off = {})
{
    std::vector<std::pair<long long, long long>> on;
    for (int d = 0; d < days; ++d) {
        // The length wraps after 95 days and never reaches a full day: day 94 is ON for 95 quarter
        // hours and day 95 for one again. So each interval ends before the next midnight and the
        // intervals stay apart.
        if (std::find(off.begin(), off.end(), d) == off.end())
            on.emplace_back(d * 86400LL, d * 86400LL + (d % 95 + 1) * 900LL);
    }
    return OnIntervals(FixedTime(2015, 6, 1), on, days * 86400LL);
}

// The constructor has just emptied both profiles, so neither can supply a colour.
TEST_F(OnTimeGraphTest, ColoursWithoutAValueAreTheDefaults)
{
    CViewOnTimeGraph* view = OpenData(GrowingMornings(3));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetFullColor(), 0xFF8282FFu);
    EXPECT_EQ(view->GetPartialColor(), 0xFF0000FFu);
}

TEST_F(OnTimeGraphTest, ColoursOfAnotherSizeAreIgnored)
{
    // Four bytes: one colour's worth, not ours.
    WriteColors(nullptr, {0x11, 0x22, 0x33, 0x00});
    CViewOnTimeGraph* view = OpenData(GrowingMornings(3));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetFullColor(), 0xFF8282FFu);
    EXPECT_EQ(view->GetPartialColor(), 0xFF0000FFu);
}

TEST_F(OnTimeGraphTest, ColoursOnlyInTheOlderProfileAreCopied)
{
    const std::vector<BYTE> bytes = {
        0x10, 0x20, 0x30, 0x00,    // 100 %: COLORREF 0x00302010
        0x40, 0x50, 0x60, 0x00,    // 0-99 %: COLORREF 0x00605040
    };
    WriteColors(CRegistryHelper::kLegacyProfile, bytes);
    CViewOnTimeGraph* view = OpenData(GrowingMornings(3));
    ASSERT_NE(view, nullptr);
    // A COLORREF has red in its low byte, so the stored bytes 10 20 30 00 read as 0x00302010, and
    // the view puts alpha 0xFF on top.
    EXPECT_EQ(view->GetFullColor(), 0xFF302010u);
    EXPECT_EQ(view->GetPartialColor(), 0xFF605040u);
    // Opening alone must have copied the eight bytes unchanged to the current profile; no colour
    // was picked.
    EXPECT_EQ(ReadColors(nullptr), bytes);
}

TEST_F(OnTimeGraphTest, ColourPickWritesBothColoursAndRebuilds)
{
    CViewOnTimeGraph* view = OpenData(GrowingMornings(3));
    ASSERT_NE(view, nullptr);
    // Kept to show below that the graph window is a different one after the pick.
    const HWND before = view->GetGraph();
    CScriptedUiServices::CColorAnswer pick;
    pick.color = 0x00123456;
    m_ui.AnswerColor(pick);
    Choose(view, 5);
    ASSERT_EQ(m_ui.ColorDialogTitles().size(), 1u);
    EXPECT_EQ(m_ui.ColorDialogTitles()[0], "100% On");
    EXPECT_EQ(view->GetFullColor(), 0xFF123456u);
    // 100 % colour then 0-99 %, each COLORREF's low 24 bits little-endian, top byte 0.
    EXPECT_EQ(ReadColors(nullptr), (std::vector<BYTE>{0x56, 0x34, 0x12, 0x00,
                                                      0xFF, 0x00, 0x00, 0x00}));
    EXPECT_NE(view->GetGraph(), nullptr);
    // The component was made anew with the new colour in its cells.
    EXPECT_NE(view->GetGraph(), before);
    // Day 0 of GrowingMornings is ON for one quarter hour, so exactly one cell carries the new
    // colour.
    EXPECT_EQ(Cells(view, 0, static_cast<std::int32_t>(0xFF123456u)).size(), 1u);
}

// A colour the settings store cannot keep is used for this session, and the user is told
// once that it will not last; the failed write went unnoticed.
TEST_F(OnTimeGraphTest, ColourTheStoreCannotKeepIsToldOnce)
{
    CViewOnTimeGraph* view = OpenData(GrowingMornings(3));
    ASSERT_NE(view, nullptr);
    CScriptedUiServices::CColorAnswer pick;
    pick.color = 0x00123456;
    m_ui.AnswerColor(pick);
    const std::size_t before = m_ui.Shown().size();
    CFaultyFileSystemCalls faults;
    // Set up only after the view has opened, so opening does not use up the failure. ENOSPC is
    // what yields the "Disk full" wording below.
    faults.FailNth(EFileCall::Rename, 0, ENOSPC);
    Choose(view, 5);
    EXPECT_EQ(view->GetFullColor(), 0xFF123456u);
    EXPECT_EQ(Cells(view, 0, static_cast<std::int32_t>(0xFF123456u)).size(), 1u);
    const auto shown = m_ui.Shown();
    // Exactly one more box than before: the user is told, and told once.
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.back().text,
              "The settings could not be saved. Disk full while accessing " +
                  AfxGetSettingsFolder() +
                  "/registry-user.ini.\n\nThey apply until Torvellan ends; the next start "
                  "uses the settings saved before.");
    // The value is absent when read back too, so the failed save has left no colour behind in the
    // store.
    EXPECT_TRUE(ReadColors(nullptr).empty());
}

TEST_F(OnTimeGraphTest, DefaultColoursAreWrittenAsTheyAre)
{
    CViewOnTimeGraph* view = OpenData(GrowingMornings(3));
    ASSERT_NE(view, nullptr);
    CScriptedUiServices::CColorAnswer same;
    same.color = 0x000000FF;    // the 0-99 % default picked again: no change, no rebuild
    m_ui.AnswerColor(same);
    // Here an unchanged window is the sign that no rebuild took place, the reverse of the test
    // with a new colour.
    const HWND before = view->GetGraph();
    Choose(view, 4);
    EXPECT_EQ(m_ui.ColorDialogTitles().at(0), "0-99% On");
    EXPECT_EQ(view->GetGraph(), before);
    // The pick still saves: FF 82 82 00 (0x8282FF) then FF 00 00 00 (0x0000FF).
    EXPECT_EQ(ReadColors(nullptr), (std::vector<BYTE>{0xFF, 0x82, 0x82, 0x00,
                                                      0xFF, 0x00, 0x00, 0x00}));
}

TEST_F(OnTimeGraphTest, LegendClicksPickTheirColour)
{
    CViewOnTimeGraph* view = OpenData(GrowingMornings(3));
    ASSERT_NE(view, nullptr);
    CRect client;
    view->GetClientRect(&client);
    struct Click
    {
        const char* name;
        int x;
        int y;
        const char* title;    // nullptr: no dialog
    };
    // The points sit on both sides of each edge. The legend band is the lowest 18 pixels; within
    // it the left entry takes the first 80 pixels, x = 0 to 79, and the right entry the last 69.
    // The pixels between them belong to neither.
    const Click clicks[] = {
        {"PartialLeftEdge", client.left, client.bottom - 1, "0-99% On"},
        {"PartialLastPixel", client.left + 79, client.bottom - 18, "0-99% On"},
        {"BetweenEntries", client.left + 80, client.bottom - 5, nullptr},
        {"FullFirstPixel", client.right - 69, client.bottom - 5, "100% On"},
        {"AboveTheBand", client.left + 5, client.bottom - 19, nullptr},
        {"FullBeforeItsArea", client.right - 70, client.bottom - 5, nullptr},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        CScriptedUiServices::CColorAnswer cancel;
        cancel.nResult = IDCANCEL;
        // Given for every click, also where no dialog is expected: a dialog opened by mistake is
        // then cancelled and shows up as one title too many.
        m_ui.AnswerColor(cancel);
        const std::size_t before = m_ui.ColorDialogTitles().size();
        ClickGraph(view, c.x, c.y);
        const auto titles = m_ui.ColorDialogTitles();
        if (c.title == nullptr) {
            EXPECT_EQ(titles.size(), before);
        } else {
            ASSERT_EQ(titles.size(), before + 1);
            EXPECT_EQ(titles.back(), c.title);
        }
    }
}

TEST_F(OnTimeGraphTest, ScrollBarFromTheEighthDay)
{
    struct Case
    {
        int days;
        int zoom;
        bool bar;
    };
    // Seven days fit at zoom 0 and 31 at zoom 1. Each pair has the largest count that still fits
    // and the next one, which needs the bar.
    const Case cases[] = {{7, 0, false}, {8, 0, true}, {31, 1, false}, {32, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.days << " days, zoom " << c.zoom);
        CViewOnTimeGraph* view = OpenData(GrowingMornings(c.days), c.zoom);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetDayCount(), c.days);
        EXPECT_EQ((view->GetStyle() & WS_HSCROLL) != 0, c.bar);
        CloseView();
    }
}

TEST_F(OnTimeGraphTest, ScrollCodesMoveByDays)
{
    struct Step
    {
        const char* name;
        int from;
        UINT code;
        // Counts only for the two thumb codes, which carry their target in the upper half of the
        // WPARAM; the other codes are sent with 0.
        UINT position;
        // First day shown after the step. A step stays within 0 and 13; only a line step that
        // cannot move beeps, while a page step that is cut short does not.
        int to;
        bool beep;
    };
    // 20 days, 7 shown: the last first day is 13.
    const Step steps[] = {
        {"LineLeftAtZeroBeeps", 0, SB_LINELEFT, 0, 0, true},
        {"LineLeft", 5, SB_LINELEFT, 0, 4, false},
        {"LineRight", 5, SB_LINERIGHT, 0, 6, false},
        {"LineRightAtLastBeeps", 13, SB_LINERIGHT, 0, 13, true},
        {"PageLeftNearStart", 6, SB_PAGELEFT, 0, 0, false},
        {"PageLeft", 10, SB_PAGELEFT, 0, 3, false},
        // + min(7, |first + 7 - 20|)
        {"PageRightFull", 0, SB_PAGERIGHT, 0, 7, false},
        {"PageRightShort", 10, SB_PAGERIGHT, 0, 13, false},
        {"Thumb", 2, SB_THUMBPOSITION, 9, 9, false},
        {"Track", 2, SB_THUMBTRACK, 11, 11, false},
        {"EndScrollNothing", 4, SB_ENDSCROLL, 0, 4, false},
    };
    CViewOnTimeGraph* view = OpenData(GrowingMornings(20));
    ASSERT_NE(view, nullptr);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Puts the view at the step's starting day, so no step depends on where the one before it
        // ended.
        view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, s.from), 0);
        // Counted after the placing move, so that only a beep from the step itself is compared.
        const std::size_t beeps = m_ui.Beeps().size();
        view->SendMessage(WM_HSCROLL, MAKEWPARAM(s.code, s.position), 0);
        EXPECT_EQ(view->GetFirstShownDay(), s.to);
        EXPECT_EQ(m_ui.Beeps().size(), beeps + (s.beep ? 1 : 0));
    }
}

TEST_F(OnTimeGraphTest, ScrolledColumnsShowTheirDays)
{
    CViewOnTimeGraph* view = OpenData(GrowingMornings(20));
    ASSERT_NE(view, nullptr);
    // One day and then a page of seven leads from day 0 to day 8.
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), 0);
    ASSERT_EQ(view->GetFirstShownDay(), 8);
    for (int b = 0; b < 7; ++b) {
        SCOPED_TRACE(b);
        // Column b shows day 8 + b, and that day has one cell more than its number: 9 cells in the
        // first column, 15 in the last.
        EXPECT_EQ(Cells(view, b, kFull).size(), static_cast<std::size_t>(8 + b + 1));
    }
    // A thumb drag paints when it ends.
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 12), 0);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    for (int b = 0; b < 7; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(Cells(view, b, kFull).size(), static_cast<std::size_t>(12 + b + 1));
    }
}

TEST_F(OnTimeGraphTest, ZoomShowsAMonthFromTheFirstDay)
{
    CViewOnTimeGraph* view = OpenData(GrowingMornings(20));
    ASSERT_NE(view, nullptr);
    // Scrolled away first, because otherwise the return to day 0 could not be seen.
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), 0);
    ASSERT_EQ(view->GetFirstShownDay(), 7);
    view->SendMessage(UM_ZOOM, 1, 0);
    EXPECT_EQ(view->GetFirstShownDay(), 0);
    EXPECT_EQ(view->GetDaysShown(), 31);
    EXPECT_EQ(GraphGetInt(view->GetGraph(), 2120), 31);
    // Twenty days under a month's zoom: no "less than a month" message, empty columns after.
    EXPECT_TRUE(m_ui.Shown().empty());
    // Day 19, the last with data, fills 20 cells; the column after it is empty in all 96.
    EXPECT_EQ(Cells(view, 19, kFull).size(), 20u);
    EXPECT_EQ(Cells(view, 20, kNone).size(), 96u);
}

TEST_F(OnTimeGraphTest, BucketSizeChangeLeavesTheQuarterHours)
{
    CViewOnTimeGraph* view = OpenData(GrowingMornings(3));
    ASSERT_NE(view, nullptr);
    CLoggerDataDoc* doc = view->GetDocument();
    CParametersForView hours = Parameters(doc, {0}, kHour);
    m_callLog.clear();
    GraphSetCallLog(&m_callLog);
    // The bucket size can reach the view in two ways, within the parameters and as a message of
    // its own, and neither may touch the graph.
    view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&hours), 1);
    view->SendMessage(UM_BUCKET_SIZE, kHour, 0);
    GraphSetCallLog(nullptr);
    EXPECT_TRUE(m_callLog.empty());
    // 900 seconds is still the quarter hour, although both messages asked for hours.
    EXPECT_EQ(view->GetSeries().GetBucketSeconds(), 900);
}

TEST_F(OnTimeGraphTest, NewSelectionRepaintsFromTheNewMember)
{
    // Member 0 ON the first hour of each day, member 1 the first two hours.
    auto mornings = [](int quarters) {
        std::vector<std::pair<long long, long long>> on;
        for (int d = 0; d < 3; ++d)
            on.emplace_back(d * 86400LL, d * 86400LL + quarters * 900LL);
        return OnIntervals(FixedTime(2015, 6, 1), on, 3 * 86400LL);
    };
    CLoggerDataDoc* doc = CombinedDoc({mornings(4), mornings(8)});
    auto* view = Open<CViewOnTimeGraph>(doc, Parameters(doc, {0}, kQuarter));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Cells(view, 0, kFull).size(), 4u);
    // Differs from the opening parameters only in the member, so the repaint cannot come from
    // another setting.
    CParametersForView other = Parameters(doc, {1}, kQuarter);
    view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&other), 1);
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(Cells(view, b, kFull).size(), 8u);
    }
}

TEST_F(OnTimeGraphTest, ColourChangeWhileScrolledKeepsTheShownDays)
{
    // Days 2 and 10 without ON time: counted from the wrong first day, day 10 would be
    // taken for day 0, which has blocks, and day 12 for day 2, which has none.
    CViewOnTimeGraph* view = OpenData(GrowingMornings(20, {2, 10}));
    ASSERT_NE(view, nullptr);
    // The position is followed by an end of scroll, as in the other tests that check cells after a
    // thumb move.
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), 0);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    CScriptedUiServices::CColorAnswer green;
    green.color = 0x0000FF00;
    m_ui.AnswerColor(green);
    Choose(view, 5);
    EXPECT_EQ(view->GetFirstShownDay(), 10);
    const std::int32_t full = static_cast<std::int32_t>(0xFF00FF00u);
    for (int b = 0; b < 7; ++b) {
        SCOPED_TRACE(b);
        // Column 0 shows day 10, which has no ON time. Column 3 shows day 13 and must hold 14
        // cells.
        const std::size_t cells = b == 0 ? 0u : static_cast<std::size_t>(10 + b + 1);
        EXPECT_EQ(Cells(view, b, full).size(), cells);
    }
    for (const auto& box : m_ui.Shown())
        EXPECT_EQ(box.text.Find("On-Time block not found"), -1) << box.text;
}

TEST_F(OnTimeGraphTest, ShorterNewDataBringsTheFirstDayBack)
{
    CLoggerDataDoc* doc = CombinedDoc({GrowingMornings(20), GrowingMornings(9)});
    auto* view = Open<CViewOnTimeGraph>(doc, Parameters(doc, {0}, kQuarter));
    ASSERT_NE(view, nullptr);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 12), 0);
    CParametersForView other = Parameters(doc, {1}, kQuarter);
    view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&other), 1);
    // Nine days with seven shown allow 2 as the highest first day, so day 12 is brought back to 2
    // rather than to 0. Column 0 then shows day 2 with its three cells.
    EXPECT_EQ(view->GetFirstShownDay(), 2);
    EXPECT_EQ(Cells(view, 0, kFull).size(), 3u);
}

TEST_F(OnTimeGraphTest, LoadOnAllDayFillsEveryColumn)
{
    // ON all the time for three days: one full block a day, each ending at midnight.
    CViewOnTimeGraph* view =
        OpenData(OnIntervals(FixedTime(2015, 6, 1), {{0, 3 * 86400LL}}, 3 * 86400LL));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetBlockCount(), 3);
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(view->GetBlock(b).dayIndex, b);
        EXPECT_EQ(Cells(view, b, kFull).size(), 96u);
        // The cell from 23:45 to midnight is the one at risk, because the block's end time already
        // bears the next date. Its value has the size of a quarter hour, 0.25, with a negative
        // sign.
        EXPECT_FLOAT_EQ(CellValue(view, 95, b), -0.25f);
    }
    EXPECT_EQ(view->GetDayCount(), 3);
    // Seven columns are shown for three days of data, so the fourth must be empty.
    EXPECT_EQ(Cells(view, 3, kNone).size(), 96u);
}

TEST_F(OnTimeGraphTest, BlockEndingAtMidnightStaysOnItsDay)
{
    // 20:00 to midnight on day 0, then 02:00 to 03:00 on day 1.
    CViewOnTimeGraph* view = OpenData(OnIntervals(
        FixedTime(2015, 6, 1), {{20 * 3600LL, 86400LL}, {86400LL + 7200, 86400LL + 10800}},
        2 * 86400LL));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetBlockCount(), 2);
    EXPECT_EQ(view->GetBlock(0).dayIndex, 0);
    EXPECT_EQ(view->GetBlock(1).dayIndex, 1);
    std::vector<int> evening;
    // 20:00 is quarter hour 20 × 4 = 80, so the evening takes rows 80 to 95; 02:00 to 03:00 takes
    // rows 8 to 11 of the next column.
    for (int q = 80; q < 96; ++q)
        evening.push_back(q);
    EXPECT_EQ(Cells(view, 0, kFull), evening);
    EXPECT_EQ(Cells(view, 1, kFull), (std::vector<int>{8, 9, 10, 11}));
}

TEST_F(OnTimeGraphTest, AcrossNewYearTheDayGoesOnByOne)
{
    // 23:00 on 31 December to 01:00 on 1 January.
    CViewOnTimeGraph* view = OpenData(
        OnIntervals(FixedTime(2014, 12, 31), {{23 * 3600LL, 25 * 3600LL}}, 2 * 86400LL));
    ASSERT_NE(view, nullptr);
    // One ON interval becomes two blocks, cut at midnight, since a block belongs to one day only.
    ASSERT_EQ(view->GetBlockCount(), 2);
    // The day of the year falls from 365 to 1 here, so an index taken from that number alone would
    // go wrong.
    EXPECT_EQ(view->GetBlock(1).dayIndex, 1);
    EXPECT_EQ(Cells(view, 0, kFull), (std::vector<int>{92, 93, 94, 95}));
    EXPECT_EQ(Cells(view, 1, kFull), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(OnTimeGraphTest, PartialQuarterHourIsOneCell)
{
    // ON 10:05 to 10:10: a third of the 10:00 quarter hour.
    CViewOnTimeGraph* view = OpenData(
        OnIntervals(FixedTime(2015, 6, 1), {{36300LL, 36600LL}}, 86400LL));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetBlockCount(), 1);
    // 10:05 is 36,300 s, and 36,300 / 900 rounds down to row 40. Even a third of the quarter hour
    // colours the cell, but in the partial colour.
    EXPECT_EQ(Cells(view, 0, kPartial), (std::vector<int>{40}));
    EXPECT_EQ(Cells(view, 0, kNone).size(), 95u);
}

TEST_F(OnTimeGraphTest, DayIndexCountsEveryCalendarDayOfAGap)
{
    // 2015-06-01 to 2017-06-01 is 731 days (2016 is a leap year).
    const long long gap = 731LL * 86400;
    CViewOnTimeGraph* view = OpenData(OnIntervals(
        FixedTime(2015, 6, 1), {{3600, 7200}, {gap + 3600, gap + 7200}}, gap + 86400));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetBlockCount(), 2);
    EXPECT_EQ(view->GetBlock(0).dayIndex, 0);
    EXPECT_EQ(view->GetBlock(1).dayIndex, 731);
    // One more than the last index, because day 0 counts too; the empty days between are included.
    EXPECT_EQ(view->GetDayCount(), 732);
}

TEST_F(OnTimeGraphTest, FullBlockTableWarnsTwiceAndKeepsWhatFits)
{
    // 155 days fill the 14,880 entries and the first block of day 156 finds them full.
    CViewOnTimeGraph* view = OpenData(FullBlockTable());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetBlockCount(), 14880);
    EXPECT_EQ(CountShown("Warning: m_nBlockCtr > OTG_BLOCK_MAX_COUNT"), 2);
    // The day count follows the blocks that were kept, 14,880 / 96 = 155, not the 156 days in the
    // data.
    EXPECT_EQ(view->GetDayCount(), 155);
    // 148 is the last possible first day, 155 − 7, so the columns show the last days that still
    // fit in the table.
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 148), 0);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    for (int b = 0; b < 7; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(Cells(view, b, kPartial).size(), 96u);
    }
}

// The frame posts its own parameters; the new zoom's rebuild warns of the full block table,
// and under that box the frame may end or change them. The view takes them as they were sent.
TEST_F(OnTimeGraphTest, ParametersAreTakenBeforeTheZoomsBoxes)
{
    CViewOnTimeGraph* view = OpenData(FullBlockTable());
    ASSERT_NE(view, nullptr);
    // The view is handed the address of this variable, so changing it while the message is being
    // handled imitates a frame that reuses its own parameters.
    CParametersForView sent = Parameters(view->GetDocument(), {0}, kQuarter, 1);
    bool scribbled = false;
    // Runs while a message box is up, which is in the middle of the view's handling. Only the
    // first box overwrites the parameters.
    m_ui.SetWitness([&](const CScriptedUiServices::CShownBox&) {
        if (!scribbled)
            sent = CParametersForView();    // what a frame ended meanwhile leaves
        scribbled = true;
    });
    view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&sent), 1);
    // The witness refers to local variables of this test, so it is removed as soon as the message
    // has been handled.
    m_ui.SetWitness(nullptr);
    // Without a box there would have been no overwriting, and the checks below would prove
    // nothing.
    ASSERT_TRUE(scribbled);
    EXPECT_EQ(view->GetParameters().m_nZoomID, 1);
    EXPECT_EQ(view->GetDaysShown(), 31);
    EXPECT_TRUE(view->GetParameters().m_fileSelection.IsSelected(0));
}

TEST_F(OnTimeGraphTest, DaysPastTheDayTableStopTheBuild)
{
    // One ON hour each day for 5,010 days: days 5,000 on do not fit the per-day table.
    std::vector<std::pair<long long, long long>> on;
    for (long long d = 0; d < 5010; ++d)
        on.emplace_back(d * 86400 + 3600, d * 86400 + 7200);
    CViewOnTimeGraph* view = OpenData(OnIntervals(FixedTime(2000, 1, 1), on, 5010LL * 86400));
    ASSERT_NE(view, nullptr);
    // Once, although ten days lie beyond the table: the build ends at the first of them instead of
    // warning for each.
    EXPECT_EQ(CountShown("Warning: nDayIdx > OTG_BLOCKS_PER_DAY_SIZE"), 1);
    // One block a day for days 0 to 4,999. The block table has room for more, so it is the day
    // table that sets the limit here.
    EXPECT_EQ(view->GetBlockCount(), 5000);
    EXPECT_EQ(view->GetDayCount(), 5000);
    // 4,993 is 5,000 − 7, so the last column shows day 4,999, the last one kept. 01:00 to 02:00 is
    // rows 4 to 7.
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 4993), 0);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    for (int b = 0; b < 7; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(Cells(view, b, kFull), (std::vector<int>{4, 5, 6, 7}));
    }
}

// A locale's date pattern and separator with the label they must give for the first column. The
// name becomes part of the test's name, so it has to be unique and made of letters and digits.
struct DayLabelCase
{
    const char* name;
    const char* shortDate;
    const char* separator;
    const char* label;
};

// 14 March 2015 was a Saturday.
const DayLabelCase kDayLabelCases[] = {
    {"MonthFirst", "M/d/yyyy", "/", "3/14 Sat"},
    {"DayFirstSlash", "dd/MM/yyyy", "/", "14/03 Sat"},
    {"DottedKeepsTheWholeDate", "dd.MM.yyyy", ".", "14.03.2015 Sat"},
};

// Adds the label case as a parameter to the fixture, so each date format runs as a test of its own
// with a fresh view and settings.
class OnTimeDayLabels : public OnTimeGraphTest,
                        public testing::WithParamInterface<DayLabelCase>
{
};

TEST_P(OnTimeDayLabels, CutBeforeTheYear)
{
    const DayLabelCase& c = GetParam();
    // Declared before the scope that installs it, so it is still there when the scope ends; both
    // come before the view, whose labels are made while it opens.
    CDateLocale locale(c.shortDate, c.separator);
    CLocaleInfoScope scope(&locale);
    CViewOnTimeGraph* view = OpenData(
        OnIntervals(FixedTime(2015, 3, 14), {{3600, 7200}}, 2 * 86400LL));
    ASSERT_NE(view, nullptr);
    // With slashes the year and its separator are cut off; with dots the whole date stays. The
    // weekday follows in each case.
    EXPECT_EQ(Label(view, 0), c.label);
}

INSTANTIATE_TEST_SUITE_P(Formats, OnTimeDayLabels, testing::ValuesIn(kDayLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
