#include "views/table/ViewTransitionData.h"

#include "views/table/TransitionCellFormatter.h"
#include "services/UserMessages.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/TimestampTOU.h"
#include "grid/controls/GXMaskControl.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "resources/resource.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/UserInput.h"
#include "tests/views/table/TableTestSupport.h"

#include "platform/core/GlobalMemory.h"
#include "platform/core/StdioFile.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixture's bytes with record 2 (row 2) at 9:30 instead of 8:00: its time (offset 198) is
// 13 May 09:30 = 0x5552DA50 + 34,200 s = 0x55535FE8, and the header's ON and OFF totals,
// averages, longest and shortest become 7.5 h (27,000 s = 0x6978) and 9.5 h (34,200 s =
// 0x8598).
std::string EditedA123Bytes()
{
    std::string f = A123LogString();
    const char time[] = {'\xE8', '\x5F', '\x53', '\x55'};
    f.replace(198, 4, time, 4);
    const char on[] = {'\x78', '\x69', '\x00', '\x00'};
    const char off[] = {'\x98', '\x85', '\x00', '\x00'};
    for (std::size_t at = 90; at < 122; at += 8) {
        f.replace(at, 4, on, 4);
        f.replace(at + 4, 4, off, 4);
    }
    return f;
}

// A data set of count records an hour apart from 13 May 2015 00:00, OFF first and then
// alternating, each a transition after the first.
CLoggerData Alternating(int count, const CString& serial)
{
    CLoggerData data;
    const CTime first(2015, 5, 13, 0, 0, 0, -1, TimeZone::Fixed);
    for (int i = 0; i < count; ++i) {
        CTimestampTOU record;
        record.Set(CTime(first.GetTime() + static_cast<time_t>(i) * 3600), i % 2 == 1, i > 0);
        data.GetRecords().Add(record);
    }
    data.SetSerialNumber(serial);
    data.RecomputeSummary();
    return data;
}

// A record as "date time state", as the table shows it.
std::string RecordText(CLoggerDataDoc* doc, int member, int index)
{
    CTimestampTOU record;
    if (!doc->GetRecord(index, record, member))
        return "none";
    COleDateTime when;
    record.GetDateTime(when);
    CString state;
    record.GetStateText(state);
    CString text;
    text.Format("%02d:%02d:%02d %s", when.GetHour(), when.GetMinute(), when.GetSecond(),
                state.GetString());
    return text.GetString();
}

std::string ClipboardText()
{
    std::string text;
    EXPECT_TRUE(OpenClipboard(nullptr));
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        const char* bytes = static_cast<const char*>(GlobalLock(block));
        text.assign(bytes, strnlen(bytes, GlobalSize(block)));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

class ViewTransitionDataTest : public TableViewTest
{
protected:
    CViewTransitionData* OpenA123()
    {
        CLoggerDataDoc* doc = A123Doc();
        if (doc == nullptr)
            return nullptr;
        return OpenTable(doc, {0});
    }
    // The table of the members shown, drawn at once: no layout timer runs in these tests.
    CViewTransitionData* OpenTable(CLoggerDataDoc* doc, std::vector<int> shown)
    {
        m_view = Open<CViewTransitionData>(doc, Parameters(doc, std::move(shown)), 1280, 800,
                                           [](CView* v) {
                                               FailNextSetTimer(v->m_hWnd);
                                               FailNextSetTimer(v->m_hWnd);
                                           });
        if (m_view != nullptr) {
            m_view->SetFocus();
            m_view->UpdateWindow();
            Pump();
        }
        return m_view;
    }
    // A single data set saved as "name" in the test's folder and opened from there.
    CViewTransitionData* OpenSaved(const CLoggerData& data, const char* name)
    {
        auto* doc = new CLoggerDataDoc;
        doc->SetLoggerData(data);
        const std::string path = m_folder.File(name);
        if (!doc->OnSaveDocument(path.c_str()) || !doc->OnOpenDocument(path.c_str())) {
            delete doc;
            return nullptr;
        }
        doc->SetPathName(path.c_str(), FALSE);
        return OpenTable(doc, {0});
    }

    CPoint OnScreen(ROWCOL row, ROWCOL col)
    {
        CPoint at = m_view->CalcRectFromRange(row, col, row, col).CenterPoint();
        m_view->ClientToScreen(&at);
        return at;
    }
    void Click(ROWCOL row, ROWCOL col)
    {
        const CPoint at = OnScreen(row, col);
        user_input::MouseMove(m_view->m_hWnd, at);
        user_input::LeftPress(m_view->m_hWnd, at);
        user_input::LeftRelease(m_view->m_hWnd, at);
        Pump();
    }
    // Rows first..last selected as a user selects them: a click on the first row header,
    // then a Shift+click on the last.
    void SelectRows(ROWCOL first, ROWCOL last)
    {
        Click(first, 0);
        if (last != first) {
            CHeldKeys keys;
            keys.Press(VK_SHIFT);
            Click(last, 0);
        }
    }
    void Type(const std::string& keys)
    {
        user_input::Type(m_view->m_hWnd, keys);
        Pump();
    }
    // A cell's text typed over as a user does: a click makes it current, a second one opens
    // its editor, Home and Shift+End select the text, the new text replaces it, Enter ends.
    void Retype(ROWCOL row, ROWCOL col, const std::string& text)
    {
        Click(row, col);
        Click(row, col);
        std::string keys = "Home Shift+End";
        for (char c : text) {
            if (c == ' ')
                keys += " Space";
            else if (c >= 'A' && c <= 'Z')
                keys += std::string(" Shift+") + c;
            else
                keys += std::string(" ") + c;
        }
        Type(keys + " Enter");
    }
    std::string CellText(ROWCOL row, ROWCOL col)
    {
        return m_view->GetCellValue(row, col).GetString();
    }
    INT_PTR UndoCount() { return m_view->GetParam()->m_UndoList.GetCount(); }
    INT_PTR RedoCount() { return m_view->GetParam()->m_RedoList.GetCount(); }

    CViewTransitionData* m_view = nullptr;
};

TEST_F(ViewTransitionDataTest, ShowsEveryRecordOfTheMemberWithItsHeaders)
{
    CViewTransitionData* view = OpenA123();
    ASSERT_NE(view, nullptr);
    CString name;
    view->GetViewName(name);
    EXPECT_EQ(name, "Transition Data Points");
    EXPECT_TRUE(view->CanExportCSV());
    EXPECT_EQ(view->GetRowCount(), 3u);
    EXPECT_EQ(view->GetColCount(), 3u);
    const std::vector<std::vector<std::string>> expected = {
        {"Date", "Time", "Transition"},
        {"5/13/2015", "12:00:00 AM", "Was OFF"},
        {"5/13/2015", "8:00:00 AM", "Turned ON"},
        {"5/13/2015", "5:00:00 PM", "Turned OFF"},
    };
    for (ROWCOL row = 0; row <= 3; ++row) {
        for (ROWCOL col = 1; col <= 3; ++col) {
            SCOPED_TRACE(testing::Message() << row << "," << col);
            EXPECT_EQ(CellText(row, col), expected[row][col - 1]);
        }
    }
    EXPECT_EQ(CellText(4, 1), "");
}

// A file too short to hold a discontinuity (no record, or one) opens as it does from any other
// route, without a word, and again the same; the table lists what there is. A file whose
// records break the sequence still asks whether to list its errors.
TEST_F(ViewTransitionDataTest, OnlyRecordErrorsAskAboutTheErrorList)
{
    const CTime day(2015, 5, 13, 0, 0, 0, -1, TimeZone::Fixed);
    const auto records = [&](std::vector<std::pair<int, bool>> hoursOn) {
        CLoggerData data;
        for (const auto& [hour, on] : hoursOn) {
            CTimestampTOU record;
            record.Set(CTime(day.GetTime() + static_cast<time_t>(hour) * 3600), on, TRUE);
            data.GetRecords().Add(record);
        }
        data.SetSerialNumber("T1");
        data.RecomputeSummary();
        return data;
    };
    struct Case
    {
        const char* name;
        CLoggerData data;
        ROWCOL rows;
        bool asks;
    };
    const Case cases[] = {
        {"no record", records({}), 0, false},
        {"one record", records({{0, true}}), 1, false},
        {"two turn-ons", records({{0, true}, {1, true}}), 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int open = 0; open < 2; ++open) {
            SCOPED_TRACE(open);
            if (c.asks)
                m_ui.Answer(IDNO);
            const std::size_t before = m_ui.Shown().size();
            CViewTransitionData* view = OpenSaved(c.data, "short.log");
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->GetRowCount(), c.rows);
            ASSERT_EQ(m_ui.Shown().size() - before, c.asks ? 1u : 0u);
            if (c.asks) {
                EXPECT_NE(m_ui.Shown().back().text.Find("Data errors were encountered"), -1);
            }
            CloseView();
        }
    }
}

// Typing a new time over row 2's and pressing Enter changes the record, and the file saved
// differs from the fixture in that record and the totals only; Undo and Redo go through the
// document as typing would.
TEST_F(ViewTransitionDataTest, EditedTimeSavesByteExactAndUndoes)
{
    CViewTransitionData* view = OpenA123();
    ASSERT_NE(view, nullptr);
    CLoggerDataDoc* doc = view->GetDocument();
    Retype(2, 2, "9:30:00 AM");
    EXPECT_EQ(RecordText(doc, 0, 1), "09:30:00 Turned ON");
    EXPECT_TRUE(doc->IsDataEdited());
    EXPECT_TRUE(m_ui.Shown().empty());
    EXPECT_EQ(CellText(2, 2), "9:30:00 AM");
    EXPECT_EQ(UndoCount(), 1);

    const std::string path = m_folder.File("A123.log");
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_EQ(ReadBytes(path), EditedA123Bytes());
    CLoggerDataDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    const std::string again = m_folder.File("again.log");
    ASSERT_TRUE(reopened.OnSaveDocument(again.c_str()));
    EXPECT_EQ(ReadBytes(again), EditedA123Bytes());

    view->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    Pump();
    EXPECT_EQ(RecordText(doc, 0, 1), "08:00:00 Turned ON");
    EXPECT_EQ(CellText(2, 2), "8:00:00 AM");
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_EQ(ReadBytes(path), A123LogString());
    EXPECT_EQ(RedoCount(), 1);

    view->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
    Pump();
    EXPECT_EQ(RecordText(doc, 0, 1), "09:30:00 Turned ON");
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_EQ(ReadBytes(path), EditedA123Bytes());
    EXPECT_TRUE(m_ui.Shown().empty());
}

// The document checks what was typed: a refusal leaves the record, the file and the undo
// list as they were (a refused edit leaves no undo entry); an edit out of order is
// asked about first. The state is read whatever its case.
TEST_F(ViewTransitionDataTest, EditsTheDocumentRefusesLeaveNothing)
{
    struct Case
    {
        const char* name;
        ROWCOL col;
        const char* typed;
        std::vector<int> answers;
        std::string record;          // record 2 afterwards
        std::vector<std::string> boxes;
        INT_PTR undo;
    };
    const std::string later =
        "Error: The edited time stamp value is later than the next record's time stamp."
        "\n\nUse the edited value?";
    const Case cases[] = {
        {"ImpossibleDate", 1, "13/45/2015", {}, "08:00:00 Turned ON",
         {"Error: The edited date value is invalid.\n\nThe date will be reset to its original "
          "value."},
         0},
        {"OutOfOrderNo", 2, "6:00:00 PM", {IDNO}, "08:00:00 Turned ON", {later}, 0},
        {"OutOfOrderYes", 2, "6:00:00 PM", {IDYES, IDNO}, "18:00:00 Turned ON",
         {later, "Warning: 1 error(s) were encountered in the remaining data. \n\nDo you want "
                 "to view the list of errors before continuing?"},
         1},
        {"SameText", 2, "8:00:00 AM", {}, "08:00:00 Turned ON", {}, 0},
        {"StateInAnyCase", 3, "tURNED on", {}, "08:00:00 Turned ON", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewTransitionData* view = OpenA123();
        ASSERT_NE(view, nullptr);
        CLoggerDataDoc* doc = view->GetDocument();
        for (int answer : c.answers)
            m_ui.Answer(answer);
        const std::size_t shown = m_ui.Shown().size();
        Retype(2, c.col, c.typed);
        EXPECT_EQ(RecordText(doc, 0, 1), c.record);
        std::vector<std::string> boxes;
        for (std::size_t i = shown; i < m_ui.Shown().size(); ++i)
            boxes.emplace_back(m_ui.Shown()[i].text.GetString());
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(UndoCount(), c.undo);
        EXPECT_EQ(doc->IsDataEdited() != FALSE, c.undo != 0);
        EXPECT_EQ(ReadBytes(m_folder.File("A123.log")), A123LogString());
        CloseView();
    }
}

// Clearing cells removes stored styles (mode 4): the records stay.
TEST_F(ViewTransitionDataTest, ClearingCellsNeverReachesTheDocument)
{
    CViewTransitionData* view = OpenA123();
    ASSERT_NE(view, nullptr);
    CGXRangeList cells;
    cells.AddTail(new CGXRange(1, 1, 3, 3));
    view->ClearRange(cells, TRUE);
    EXPECT_FALSE(view->StoreCellStyle(2, 2, nullptr, 4, 0));
    EXPECT_EQ(RecordText(view->GetDocument(), 0, 1), "08:00:00 Turned ON");
    EXPECT_EQ(CellText(2, 2), "8:00:00 AM");
    EXPECT_FALSE(view->GetDocument()->IsDataEdited());
    EXPECT_TRUE(m_ui.Shown().empty());
}

// Rows 5 to 7 selected by their headers: the question names them; No keeps them, Yes deletes
// them from the document, which saves and reloads with seven records. Undo and redo are
// forgotten: the document keeps no deleted records.
TEST_F(ViewTransitionDataTest, DeleteAsksThenDeletesTheSelectedRecords)
{
    CViewTransitionData* view = OpenSaved(Alternating(10, "T10"), "ten.log");
    ASSERT_NE(view, nullptr);
    CLoggerDataDoc* doc = view->GetDocument();
    Retype(1, 2, "12:30:00 AM");
    ASSERT_EQ(UndoCount(), 1);
    view->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    ASSERT_EQ(RedoCount(), 1);
    Retype(3, 2, "2:30:00 AM");
    ASSERT_EQ(UndoCount(), 1);

    SelectRows(5, 7);
    m_ui.Answer(IDNO);
    Type("Delete");
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "Delete Transition Data records 5 through 7?");
    EXPECT_EQ(m_ui.Shown()[0].caption, "Delete Transition Data");
    EXPECT_EQ(m_ui.Shown()[0].nType, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(doc->GetRecordCount(0), 10);

    // Records 4 and 8 are both turn-ons: the break is offered as a list.
    m_ui.Answer(IDYES);
    m_ui.Answer(IDNO);
    Type("Delete");
    ASSERT_EQ(m_ui.Shown().size(), 3u);
    EXPECT_EQ(m_ui.Shown()[2].text.Left(26), "File: ten.log\n\nWarning: 1 ");
    EXPECT_EQ(doc->GetRecordCount(0), 7);
    EXPECT_EQ(view->GetRowCount(), 7u);
    EXPECT_EQ(RecordText(doc, 0, 3), "03:00:00 Turned ON");
    EXPECT_EQ(RecordText(doc, 0, 4), "07:00:00 Turned ON");
    EXPECT_TRUE(doc->IsDataEdited());
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(RedoCount(), 0);
    EXPECT_EQ(CellText(5, 2), "7:00:00 AM");
    EXPECT_TRUE(m_ui.Beeps().empty());

    view->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    CLoggerDataDoc reloaded;
    ASSERT_TRUE(reloaded.OnOpenDocument(m_folder.File("ten.log").c_str()));
    EXPECT_EQ(reloaded.GetRecordCount(0), 7);
    EXPECT_EQ(RecordText(&reloaded, 0, 4), "07:00:00 Turned ON");
}

// The question for one row; the selection's first range is what counts.
TEST_F(ViewTransitionDataTest, DeleteOfOneRowNamesIt)
{
    CViewTransitionData* view = OpenSaved(Alternating(4, "T4"), "four.log");
    ASSERT_NE(view, nullptr);
    SelectRows(2, 2);
    m_ui.Answer(IDCANCEL);
    Type("Delete");
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "Delete Transition Data record 2?");
    EXPECT_EQ(view->GetDocument()->GetRecordCount(0), 4);
}

// When the grid refuses to remove the rows (here a read-only grid), the document keeps them
// and the user is told.
TEST_F(ViewTransitionDataTest, RowsTheGridKeepsStayInTheDocument)
{
    CViewTransitionData* view = OpenSaved(Alternating(4, "T4"), "four.log");
    ASSERT_NE(view, nullptr);
    SelectRows(2, 2);
    view->SetReadOnly(TRUE);
    m_ui.Answer(IDYES);
    Type("Delete");
    ASSERT_EQ(m_ui.Shown().size(), 2u);
    EXPECT_EQ(m_ui.Shown()[1].text, "Transition Data RemoveRows() failed");
    EXPECT_EQ(view->GetDocument()->GetRecordCount(0), 4);
    EXPECT_FALSE(view->GetDocument()->IsDataEdited());
}

// What Delete must not do: empty the data set (every row selected, whole columns, the
// whole table or a file of one record) or act after a column header was clicked. A range of
// every record must not pass the one-row check and delete them all.
TEST_F(ViewTransitionDataTest, DeleteNeverEmptiesTheDataSet)
{
    struct Case
    {
        const char* name;
        int records;
        std::function<void()> select;
        std::size_t beeps;
    };
    const Case cases[] = {
        {"EveryRow", 10, [this] { SelectRows(1, 10); }, 1},
        {"EveryRowUpwards", 10, [this] { SelectRows(10, 1); }, 1},
        {"ColumnHeader", 10, [this] { Click(0, 2); }, 0},
        {"WholeTable", 10,
         [this] {
             m_view->SetSelection(CGXRange().SetWholeTable());
         },
         1},
        {"WholeColumnsByKeys", 10,
         [this] {
             m_view->SetSelection(CGXRange().SetWholeCols(1, 2));
         },
         1},
        {"OneRecordFile", 1, [this] { SelectRows(1, 1); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewTransitionData* view = OpenSaved(Alternating(c.records, "T"), "some.log");
        ASSERT_NE(view, nullptr);
        c.select();
        const std::size_t beeps = m_ui.Beeps().size();
        const std::size_t shown = m_ui.Shown().size();
        Type("Delete");
        EXPECT_EQ(m_ui.Shown().size(), shown);
        EXPECT_EQ(m_ui.Beeps().size(), beeps + c.beeps);
        if (c.beeps != 0) {
            EXPECT_EQ(m_ui.Beeps().back(), static_cast<UINT>(MB_ICONEXCLAMATION));
        }
        EXPECT_EQ(view->GetDocument()->GetRecordCount(0), c.records);
        EXPECT_FALSE(view->GetDocument()->IsDataEdited());
        CloseView();
    }
}

// After a column header click the table takes Delete again once a row is selected.
TEST_F(ViewTransitionDataTest, ARowSelectionLiftsTheColumnBlock)
{
    CViewTransitionData* view = OpenSaved(Alternating(4, "T4"), "four.log");
    ASSERT_NE(view, nullptr);
    Click(0, 1);
    EXPECT_TRUE(view->IsDeleteBlocked());
    SelectRows(3, 3);
    EXPECT_FALSE(view->IsDeleteBlocked());
    m_ui.Answer(IDYES);
    Type("Delete");
    EXPECT_EQ(view->GetDocument()->GetRecordCount(0), 3);
}

// The member shown loses the rows and is the one checked afterwards, not member 0 whatever the
// table shows.
TEST_F(ViewTransitionDataTest, DeleteTakesTheRecordsOfTheMemberShown)
{
    CLoggerDataDoc* doc = CombinedDoc({Alternating(5, "M0"), Alternating(6, "M1")});
    CViewTransitionData* view = OpenTable(doc, {1});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetMemberIndex(), 1);
    EXPECT_EQ(view->GetRowCount(), 6u);
    auto memberBytes = [this, doc](int member) {
        CLoggerDataDoc single;
        single.SetLoggerData(*doc->GetLoggerData(member));
        const std::string path = m_folder.File("member.log");
        EXPECT_TRUE(single.OnSaveDocument(path.c_str()));
        return ReadBytes(path);
    };
    const std::string before = memberBytes(0);
    SelectRows(2, 2);
    m_ui.Answer(IDYES);
    Type("Delete");
    EXPECT_EQ(memberBytes(0), before);
    EXPECT_EQ(doc->GetRecordCount(0), 5);
    EXPECT_EQ(doc->GetRecordCount(1), 5);
    EXPECT_EQ(view->GetRowCount(), 5u);
    // Records 1 (Was OFF) and 3 (Turned OFF) now follow each other: the shown member's list
    // names the break.
    ASSERT_EQ(m_ui.Shown().size(), 2u);
    EXPECT_EQ(m_ui.Shown()[1].text,
              "File: member1.log\n\nWarning: 1 error(s) were encountered in this file.\n\nDo "
              "you want to view the list of errors before continuing?");
    EXPECT_EQ(m_ui.Shown()[1].caption, "Torvellan Data Errors");
    EXPECT_EQ(m_ui.Shown()[1].nType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
}

// A deletion that leaves a break in the data offers its list; one that leaves none says
// nothing more. A list the folder would not take is reported and not offered: Yes would
// answer that the list "is currently open".
TEST_F(ViewTransitionDataTest, DeleteWarnsOfTheErrorsItLeaves)
{
    struct Case
    {
        const char* name;
        ROWCOL first, last;
        bool folderRefuses;
        std::vector<UINT> boxes;    // after the question to delete: the types shown
        std::vector<int> answers;   // to them
    };
    const UINT offer = MB_YESNO | MB_ICONQUESTION;
    const UINT told = MB_OK | MB_ICONEXCLAMATION;
    const Case cases[] = {
        {"Break", 2, 2, false, {offer}, {IDNO}},
        {"Pair", 2, 3, false, {}, {}},
        // Yes to every box: none of them shows a list.
        {"Break, list not written", 2, 2, true, {told, told}, {IDYES, IDYES}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewTransitionData* view = OpenSaved(Alternating(6, "T6"), "six.log");
        ASSERT_NE(view, nullptr);
        SelectRows(c.first, c.last);
        m_ui.Answer(IDYES);
        for (int answer : c.answers)
            m_ui.Answer(answer);
        const std::size_t shown = m_ui.Shown().size();
        {
            CFaultyFileSystemCalls calls;
            calls.Watch(m_folder.Path().string());
            if (c.folderRefuses)
                calls.FailNth(EFileCall::MakeTemp, 0, EACCES);
            Type("Delete");
        }
        const auto boxes = m_ui.Shown();
        ASSERT_EQ(boxes.size(), shown + 1 + c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_EQ(boxes[shown + 1 + i].nType, c.boxes[i]);
        if (!c.boxes.empty()) {
            EXPECT_EQ(boxes.back().text.Left(26), "File: six.log\n\nWarning: 1 ");
        }
        if (c.folderRefuses) {
            EXPECT_EQ(boxes.back().text,
                      "File: six.log\n\nWarning: 1 error(s) were encountered in this file.");
            EXPECT_FALSE(view->GetDocument()->GetErrorLog().IsViewerRunning());
        }
        // The document's framework flag is cleared: the data-edited flag asks on closing.
        EXPECT_FALSE(view->GetDocument()->IsModified());
        EXPECT_TRUE(view->GetDocument()->IsDataEdited());
        CloseView();
    }
}

// Rows 1 to 3 copied: the texts as shown, tab-separated, CR LF line ends.
TEST_F(ViewTransitionDataTest, CopyGivesTheRowsAsShown)
{
    CViewTransitionData* view = OpenA123();
    ASSERT_NE(view, nullptr);
    SelectRows(1, 3);
    view->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    EXPECT_EQ(ClipboardText(), "5/13/2015\t12:00:00 AM\tWas OFF\r\n"
                               "5/13/2015\t8:00:00 AM\tTurned ON\r\n"
                               "5/13/2015\t5:00:00 PM\tTurned OFF\r\n");
}

// A change the table did not make (another view's, the document's) redraws it and forgets
// undo and redo, whose row numbers may name other records now; its own edits keep them.
TEST_F(ViewTransitionDataTest, ForeignHintsForgetUndo)
{
    CViewTransitionData* view = OpenA123();
    ASSERT_NE(view, nullptr);
    CLoggerDataDoc* doc = view->GetDocument();
    Retype(2, 2, "9:30:00 AM");
    Retype(3, 2, "5:30:00 PM");
    EXPECT_EQ(UndoCount(), 2);
    view->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(RedoCount(), 1);

    doc->GetLoggerData(0)->DeleteRecords(1, 1);
    doc->UpdateAllViews(nullptr, HINT_DATA_EXTRACTED);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(RedoCount(), 0);
    EXPECT_EQ(CellText(1, 2), "9:30:00 AM");
}

// The parameters name the member shown; another single member replaces it and forgets the
// undo entries made on the one before.
TEST_F(ViewTransitionDataTest, ParametersChooseTheMember)
{
    CLoggerDataDoc* doc = CombinedDoc({Alternating(3, "M0"), Alternating(5, "M1")});
    CViewTransitionData* view = OpenTable(doc, {0});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRowCount(), 3u);
    Retype(2, 2, "1:30:00 AM");
    ASSERT_EQ(UndoCount(), 1);

    struct Case
    {
        const char* name;
        std::vector<int> entries;
        int member;
        ROWCOL rows;
    };
    const Case cases[] = {
        {"Other", {1}, 1, 5},
        {"Several", {0, 1}, 1, 5},    // not one member: the table stays
        {"Back", {0}, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParametersForView parameters = Parameters(doc, c.entries);
        view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&parameters), 0);
        EXPECT_EQ(view->GetMemberIndex(), c.member);
        EXPECT_EQ(view->GetRowCount(), c.rows);
        EXPECT_TRUE(view->GetParameters().m_fileSelection == parameters.m_fileSelection);
        EXPECT_EQ(UndoCount(), 0);
    }
    EXPECT_EQ(RecordText(doc, 0, 1), "01:30:00 Turned ON");
}

// Save As ".csv" writes the member shown, with the header of the whole file.
TEST_F(ViewTransitionDataTest, CsvOfTheMemberShown)
{
    CLoggerDataDoc* doc = CombinedDoc({Alternating(3, "M0"), Alternating(2, "M1")});
    doc->SetPathName(m_folder.File("combined.log").c_str(), FALSE);
    CViewTransitionData* view = OpenTable(doc, {1});
    ASSERT_NE(view, nullptr);
    const std::string path = m_folder.File("member1.csv");
    // Save As refuses part of a combined file: the writer is asked directly.
    CStdioFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    EXPECT_TRUE(view->WriteCSV(file, path.c_str()));
    file.Close();
    const std::string csv = ReadBytes(path);
    const std::string records = csv.substr(csv.rfind("\r\n\r\n") + 4);
    EXPECT_EQ(records, "5/13/2015,12:00:00 AM,Was OFF,0\r\n5/13/2015,1:00:00 AM,Turned ON,1\r\n");
}

// An edit of member 1 goes to member 1, and the remaining data checked afterwards is its.
TEST_F(ViewTransitionDataTest, EditsReachTheMemberShown)
{
    CLoggerDataDoc* doc = CombinedDoc({Alternating(3, "M0"), Alternating(4, "M1")});
    CViewTransitionData* view = OpenTable(doc, {1});
    ASSERT_NE(view, nullptr);
    m_ui.Answer(IDYES);
    m_ui.Answer(IDNO);
    Retype(2, 3, "Turned OFF");
    EXPECT_EQ(RecordText(doc, 1, 1), "01:00:00 Turned OFF");
    EXPECT_EQ(RecordText(doc, 0, 1), "01:00:00 Turned ON");
    // Member 1 now turns off twice: its remaining data is checked (member 0's has no break).
    ASSERT_EQ(m_ui.Shown().size(), 2u);
    EXPECT_EQ(m_ui.Shown()[1].text.Left(9), "Warning: ");
}

// What the user sees: the column headers, the record numbers and each record's cells, which
// the masks pad with the blank prompt to their length; nothing below the last record.
TEST_F(ViewTransitionDataTest, DrawsTheRecordsInMaskedCells)
{
    CViewTransitionData* view = OpenA123();
    ASSERT_NE(view, nullptr);
    CRecordingDC dc(1280, 800);
    view->OnDraw(&dc);
    std::vector<std::string> texts;
    for (const std::string& line : dc.Log()) {
        if (line.rfind("TextOut ", 0) == 0)
            texts.push_back(line.substr(line.find('"')));
    }
    const std::vector<std::string> expected = {
        "\"Date\"", "\"Time\"", "\"Transition\"",
        "\"1\"", "\"5/13/2015 \"", "\"12:00:00 AM \"", "\"Was OFF   \"",
        "\"2\"", "\"5/13/2015 \"", "\"8:00:00 AM  \"", "\"Turned ON \"",
        "\"3\"", "\"5/13/2015 \"", "\"5:00:00 PM  \"", "\"Turned OFF\"",
    };
    EXPECT_EQ(texts, expected);

    // Each record column: its mask of "&" (any character) limits the length, the prompt is a
    // blank, the cell can be edited.
    struct Column
    {
        ROWCOL col;
        const char* mask;
        WORD maxLength;
        DWORD alignment;
    };
    for (const Column& c : {Column{1, "&&&&&&&&&&", 10, DT_CENTER},
                            Column{2, "&&&&&&&&&&&&", 12, DT_RIGHT},
                            Column{3, "&&&&&&&&&&", 10, DT_CENTER}}) {
        SCOPED_TRACE(c.col);
        const CGXStyle style = view->GetComposedStyle(2, c.col);
        EXPECT_EQ(style.GetControl(), kGXControlMaskEdit);
        EXPECT_FALSE(style.GetReadOnly());
        EXPECT_EQ(CString(style.GetUserAttribute(CGXMaskControl::kMaskAttribute).GetValue()),
                  c.mask);
        EXPECT_EQ(CString(style.GetUserAttribute(CGXMaskControl::kPromptAttribute).GetValue()),
                  " ");
        EXPECT_EQ(style.GetMaxLength(), c.maxLength);
        EXPECT_EQ(style.GetHorizontalAlignment(), c.alignment);
    }
}

// The table formats a record once while it stays on screen; whatever changed a record since,
// hint or none, the table shows it as it is now, drawn and as the cell's value. Row 257 shares
// its memory with row 1.
TEST_F(ViewTransitionDataTest, ShowsEachRecordAsItIsNow)
{
    CLoggerData later = Alternating(300, "M1");
    for (int i = 0; i < later.GetRecords().GetCount(); ++i) {
        CTimestampTOU& record = later.GetRecords().ElementAt(i);
        record.Set(CTime(record.GetTime().GetTime() + 30 * 60), record.IsOn(),
                   record.IsTransition());
    }
    CLoggerDataDoc* doc = CombinedDoc({Alternating(300, "M0"), later});
    CViewTransitionData* view = OpenTable(doc, {0});
    ASSERT_NE(view, nullptr);
    auto drawn = [view] {
        CRecordingDC dc(1280, 800);
        view->OnDraw(&dc);
        std::vector<std::string> texts;
        for (const std::string& line : dc.Log()) {
            if (line.rfind("TextOut ", 0) == 0)
                texts.push_back(line.substr(line.find('"')));
        }
        return texts;
    };
    auto drawnRow2 = [&drawn] {
        const std::vector<std::string> texts = drawn();
        // Three headers, then four texts a row: its number and its three cells.
        return texts.size() >= 11 ? texts[8] + texts[9] + texts[10] : std::string();
    };

    struct Case
    {
        const char* name;
        std::function<void()> change;
        ROWCOL row;
        std::vector<std::string> cells;
        std::string drawnRow2;
        const char* row1Time;
    };
    const Case cases[] = {
        {"Nothing changed", [] {}, 2, {"5/13/2015", "1:00:00 AM", "Turned ON"},
         "\"5/13/2015 \"\"1:00:00 AM  \"\"Turned ON \"", "12:00:00 AM"},
        {"Changed in the document, no hint",
         [doc] {
             CTimestampTOU& record = doc->GetLoggerData(0)->GetRecords().ElementAt(1);
             record.Set(CTime(record.GetTime().GetTime() + 15 * 60), FALSE, TRUE);
         },
         2, {"5/13/2015", "1:15:00 AM", "Turned OFF"},
         "\"5/13/2015 \"\"1:15:00 AM  \"\"Turned OFF\"", "12:00:00 AM"},
        {"Typed in the table", [this] { Retype(2, 3, "Turned ON"); }, 2,
         {"5/13/2015", "1:15:00 AM", "Turned ON"},
         "\"5/13/2015 \"\"1:15:00 AM  \"\"Turned ON \"", "12:00:00 AM"},
        {"The other member",
         [doc, view] {
             CParametersForView parameters = Parameters(doc, {1});
             view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&parameters), 0);
         },
         2, {"5/13/2015", "1:30:00 AM", "Turned ON"},
         "\"5/13/2015 \"\"1:30:00 AM  \"\"Turned ON \"", "12:30:00 AM"},
        {"A row of the same memory", [] {}, 257, {"5/23/2015", "4:30:00 PM", "Turned OFF"},
         "\"5/13/2015 \"\"1:30:00 AM  \"\"Turned ON \"", "12:30:00 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawn();
        c.change();
        for (ROWCOL col = 1; col <= 3; ++col)
            EXPECT_EQ(CellText(c.row, col), c.cells[col - 1]) << col;
        EXPECT_EQ(drawnRow2(), c.drawnRow2);
        EXPECT_EQ(CellText(1, 2), c.row1Time);
    }
}

// A date turns at midnight of the loggers' zone, however many records share a day; a time
// before the first shows at it, one past the last as the writer gives it.
TEST_F(ViewTransitionDataTest, DatesTurnAtTheLoggersMidnight)
{
    struct Case
    {
        time_t time;
        const char* date;    // nullptr: as the CSV writer gives it
    };
    const time_t midnight = CTime(2015, 5, 14, 0, 0, 0, -1, TimeZone::Fixed).GetTime();
    const Case cases[] = {
        {midnight - 86400, "5/13/2015"},
        {midnight - 1, "5/13/2015"},
        {midnight, "5/14/2015"},
        {midnight + 86399, "5/14/2015"},
        {0, "1/1/1970"},
        {18000, "1/1/1970"},
        {midnight + 86400, "5/15/2015"},
        {time_t{2147483647} + 86400, nullptr},
        {time_t{2147483647} + 86401, nullptr},
        {midnight + 86400, "5/15/2015"},
    };
    CLoggerData data;
    for (const Case& c : cases) {
        CTimestampTOU record;
        record.Set(CTime(c.time), FALSE, FALSE);
        data.GetRecords().Add(record);
    }
    auto* doc = new CLoggerDataDoc;
    doc->SetLoggerData(data);
    CViewTransitionData* view = OpenTable(doc, {0});
    ASSERT_NE(view, nullptr);
    // The fit of the columns read rows out of order: a hint has the texts made anew, in order.
    doc->UpdateAllViews(nullptr, HINT_DATA_EXTRACTED);
    ROWCOL row = 0;
    for (const Case& c : cases) {
        ++row;
        SCOPED_TRACE(row);
        CTimestampTOU record;
        ASSERT_TRUE(doc->GetRecord(static_cast<int>(row) - 1, record, 0));
        EXPECT_EQ(CellText(row, 1), CTransitionCellFormatter().Text(record, 1).GetString());
        if (c.date != nullptr) {
            EXPECT_EQ(CellText(row, 1), c.date);
        }
    }
}

// Records the hints its document sends, as a view in another window on the file would.
class CHintRecorder : public CView
{
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* pSender, LPARAM lHint, CObject*) override
    {
        m_hints.emplace_back(pSender, lHint);
    }
    std::vector<std::pair<CView*, LPARAM>> m_hints;
};

// The document tells no view of a deletion; the table tells the others, as an edit does.
TEST_F(ViewTransitionDataTest, OtherViewsHearOfADeletion)
{
    CViewTransitionData* view = OpenSaved(Alternating(4, "T4"), "four.log");
    ASSERT_NE(view, nullptr);
    CHintRecorder other;
    view->GetDocument()->AddView(&other);
    SelectRows(2, 3);
    m_ui.Answer(IDYES);
    Type("Delete");
    Retype(1, 2, "12:30:00 AM");
    view->GetDocument()->RemoveView(&other);
    const std::vector<std::pair<CView*, LPARAM>> expected = {
        {view, HINT_DATA_EXTRACTED}, {nullptr, HINT_DATA_EXTRACTED}};
    EXPECT_EQ(other.m_hints, expected);
}

// The program's close request waiting when Delete asks its question runs in the question's
// loop: the frame, the table and the document they showed go, Yes deletes nothing, and the
// file is as it was.
TEST_F(ViewTransitionDataTest, DeleteWithACloseWaitingLeavesTheFile)
{
    CViewTransitionData* view = OpenSaved(Alternating(6, "T6"), "six.log");
    ASSERT_NE(view, nullptr);
    const CGuardedPtr<CView> liveView(view);
    const CGuardedPtr<CLoggerDataDoc> liveDoc(view->GetDocument());
    const CGuardedPtr<CFrameWnd> liveFrame(m_frame);
    SelectRows(2, 3);
    // The request comes while the question is up; the question's loop runs it.
    const HWND frame = m_frame->m_hWnd;
    m_ui.SetWitness([frame](const CScriptedUiServices::CShownBox&) {
        ::PostMessage(frame, WM_CLOSE, 0, 0);
    });
    m_ui.RunNestedLoop(true);
    m_ui.Answer(IDYES);
    Type("Delete");

    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].caption, "Delete Transition Data");
    EXPECT_EQ(liveView.Get(), nullptr);
    EXPECT_EQ(liveDoc.Get(), nullptr);
    ASSERT_EQ(liveFrame.Get(), nullptr);
    m_frame = nullptr;
    m_view = nullptr;
    CLoggerDataDoc reloaded;
    ASSERT_TRUE(reloaded.OnOpenDocument(m_folder.File("six.log").c_str()));
    EXPECT_EQ(reloaded.GetRecordCount(0), 6);
}

// The table fits its columns from one record per text shape; the widths are those of a fit
// that measures every cell. The records here take every month, day, hour and digit count of
// minutes and seconds, and an invalid record.
TEST_F(ViewTransitionDataTest, ColumnsFitAsEveryCellMeasured)
{
    CLoggerData data;
    const CTime first(2015, 1, 1, 0, 0, 0, -1, TimeZone::Fixed);
    for (int i = 0; i < 3000; ++i) {
        CTimestampTOU record;
        record.Set(CTime(first.GetTime() + static_cast<time_t>(i) * (3 * 3600 + 17 * 60 + 11)),
                   i % 2 == 1, i > 0);
        data.GetRecords().Add(record);
    }
    data.GetRecords().ElementAt(1500).Invalidate();
    auto* doc = new CLoggerDataDoc;
    doc->SetLoggerData(data);
    CViewTransitionData* view = OpenTable(doc, {0});
    ASSERT_NE(view, nullptr);
    auto widths = [view] {
        return std::vector<int>{view->GetColWidth(1), view->GetColWidth(2),
                                view->GetColWidth(3)};
    };
    view->SetColWidth(1, 3, 1);
    view->ResizeColumnsToFit();
    const std::vector<int> sampled = widths();
    view->SetColWidth(1, 3, 1);
    view->CViewGrid::ResizeColumnsToFit();
    EXPECT_EQ(sampled, widths());
}

} // namespace
