/*
 * Tests how graph attributes travel between a view, an attribute object and its ini files, and
 * which calls set up the graph component. The file tests go from exact bytes written, through
 * reading line by line and file by file, to saves that fail on a chosen line or at a chosen
 * file-system step. Failing saves must leave the older file as it was and show one message. The
 * last test compares the component's call log, entry by entry, with sequences built here. The
 * fixture supplies the program folder and the scripted message boxes that the tests share.
 */
#include "views/graph/GraphAttributes.h"
#include "views/graph/GraphObjectAttributes.h"

#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/support/TempDir.h"
#include "tests/views/graph/GraphTestSupport.h"

#include "platform/core/FileException.h"
#include "platform/core/ReplacingStdioFile.h"
#include "platform/core/StdioFile.h"
#include "platform/graph/Graph.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Binary mode hands CR LF back untouched, which the exact comparisons below need. A file that
// cannot be opened gives an empty string, so a missing file shows up as a mismatch and not as an
// error of its own.
std::string ReadBytes(const CString& path)
{
    std::ifstream in(path.str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed at the end
// of the statement and the bytes are on file before the caller goes on. It creates no folders.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

using AttributesTest = GraphViewTest;

// The view's starting values as the file shows them, derived from the defaults table: colours
// are their four bytes from the top (alpha, then blue, green, red of the COLORREF), every line
// ends in CR LF. Only the header and the plotting method differ by kind.
std::string DefaultFile(const std::string& header, int plottingMethod)
{
    // Compared as one string, so a line added, moved or spaced differently fails both the defaults
    // test and CAttributesSave::ExpectSaved.
    return "# Torvellan " + header + " Graph Object Attributes -\r\n"
           "GraphBackgndColor: 255 255 255 255\r\n"    // 0xFFFFFFFF
           "GraphForegndColor: 255 0 0 255\r\n"        // 0xFF0000FF: red
           "DeskBackgndColor: 255 192 192 192\r\n"     // 0xFFC0C0C0
           "DeskForegndColor: 255 0 0 0\r\n"           // 0xFF000000
           "BorderType: 3\r\n"
           "QuickStyle: 1 0\r\n"
           "ViewingStyle: 0\r\n"
           "GraphFontSize: 1\r\n"
           "PlottingMethod: " + std::to_string(plottingMethod) + "\r\n"
           "GridAttributes: 3 0 0 0\r\n"
           "IncludeDataLabels: 0\r\n"
           "MainTitleFont: Arial\r\n"
           "MainTitleAttributes: 1 1 0\r\n"
           "SubTitleFont: Arial\r\n"
           "SubTitleAttributes: 1 0 0\r\n"
           "SubsetPointAxisLabelsFont: Arial\r\n"
           "SubsetPointAxisLabelsAttributes: 1 0 0\r\n"
           "LegendFont: Arial\r\n"
           "LegendFontSize: 8\r\n"
           "LegendStyle: 0\r\n"
           "ShowDataCursor: 0\r\n"
           "ShowDataPoints: 0\r\n"
           "ShowAnalysisValues: 0\r\n"
           "UseDefaultAttributes: 0\r\n"
           "Annotation: VARN Zedevorodad Torvellan\r\n"
           "NumericPrecision: 1\r\n"
           "GraphColor: 255 0 0 255\r\n"
           "GraphLineType: 0\r\n"
           "GraphPointType: 3\r\n";
}

struct KindCase
{
    const char* name;
    int kind;
    int plottingMethod;    // the view's default for the kind
    const char* header;
    const char* fileName;
};

// The kind picks the file name and the header. Kind 3 has no row here; it occurs only in the
// property-log cases further down.
const KindCase kKinds[] = {
    {"TimeSeries", 1, 0, "Time Series", "TV_TS_GOAttrib.ini"},
    {"LoadProfile", 2, 3, "Load Profile", "TV_LP_GOAttrib.ini"},
    {"RateSchedule", 4, 0, "Rate Schedule", "TV_RS_GOAttrib.ini"},
};

TEST_F(AttributesTest, ViewDefaultsWriteTheDocumentedFile)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        CGraphViewAttributes view(c.kind, c.plottingMethod);
        StoreGraphAttributes(view);
        const CString path = CGraphObjectAttributes::GetUserFilePath(c.kind);
        // Only the end of the path is compared, because the folder before it depends on the
        // settings of the run.
        EXPECT_TRUE(path.Right(static_cast<int>(std::strlen(c.fileName))) == c.fileName);
        EXPECT_EQ(ReadBytes(path), DefaultFile(c.header, c.plottingMethod));
    }
    EXPECT_TRUE(m_ui.Shown().empty());
}

// Round trip through the Time Series file (kind 1), with a second object doing the reading so that
// what it holds afterwards cannot be left over from the writing.
TEST_F(AttributesTest, WriteThenReadGivesEveryValueButTwo)
{
    CGraphObjectAttributes written;
    CGraphAttributeValues& v = written.m_values;
    // Every value distinct, so a value read into the wrong field shows.
    v.showDataCursor = 1;
    v.showDataPoints = 2;
    v.showAnalysisValues = 3;
    v.useDefaultAttributes = 4;
    v.borderType = 5;
    v.quickStyle[0] = 6;
    v.quickStyle[1] = 7;
    v.viewingStyle = 8;
    v.graphFontSize = 9;
    v.gridAttributes[0] = 10;
    v.gridAttributes[1] = 11;
    v.gridAttributes[2] = 12;
    v.gridAttributes[3] = 13;
    v.includeDataLabels = 14;
    v.numericPrecision = 15;
    v.plottingMethod = 16;
    v.plottingMethod2 = 17;
    // The five colours have different top bytes, 0xFF, 0x80, 0x01, 0xFF and 0x00, because a plain
    // Read must give alpha back unchanged. Only LoadGraphAttributes forces some colours opaque.
    v.graphColor = 0xFF112233;
    v.graphForeColor = 0x80445566;
    v.graphBackColor = 0x01778899;
    v.deskForeColor = 0xFFAABBCC;
    v.deskBackColor = 0x00DDEEFF;
    v.mainTitleFont = "Courier New";
    v.mainTitleAttributes[0] = 18;
    v.mainTitleAttributes[1] = 19;
    v.mainTitleAttributes[2] = 20;
    v.subTitleFont = "Times New Roman ";    // trailing blank kept
    v.subTitleAttributes[0] = 21;
    v.subTitleAttributes[1] = 22;
    v.subTitleAttributes[2] = 23;
    v.axisLabelFont = "Liberation Sans";
    v.axisLabelAttributes[0] = 24;
    v.axisLabelAttributes[1] = 25;
    v.axisLabelAttributes[2] = 26;
    v.legendFont = "Verdana";
    v.legendFontSize = 27;
    v.legendStyle = 28;
    v.graphLineType = 29;
    v.graphPointType = 30;
    // \xC3\xA9 is é in UTF-8. The blank after it also ends the hex escape: a letter from a to f in
    // that place would be taken as another digit of it.
    v.annotation = "Caf\xC3\xA9 load";    // one character outside ASCII
    written.Write(1);

    CGraphObjectAttributes read;
    ASSERT_TRUE(read.Read(1));
    const CGraphAttributeValues& r = read.m_values;
    EXPECT_EQ(r.useDefaultAttributes, 0);    // written, never read
    EXPECT_EQ(r.plottingMethod2, 0);         // cleared by the plotting-method line
    // Copies what was written and then clears the two fields that do not survive the file, so the
    // comparisons that use it state the rule rather than repeat numbers.
    CGraphAttributeValues expected = v;
    expected.useDefaultAttributes = 0;
    expected.plottingMethod2 = 0;
    EXPECT_EQ(r.showDataCursor, expected.showDataCursor);
    EXPECT_EQ(r.showDataPoints, expected.showDataPoints);
    EXPECT_EQ(r.showAnalysisValues, expected.showAnalysisValues);
    EXPECT_EQ(r.borderType, expected.borderType);
    EXPECT_EQ(r.quickStyle[0], 6);
    EXPECT_EQ(r.quickStyle[1], 7);
    EXPECT_EQ(r.viewingStyle, 8);
    EXPECT_EQ(r.graphFontSize, 9);
    EXPECT_EQ(std::vector<int>(r.gridAttributes, r.gridAttributes + 4),
              (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(r.includeDataLabels, 14);
    EXPECT_EQ(r.numericPrecision, 15);
    EXPECT_EQ(r.plottingMethod, 16);
    EXPECT_EQ(r.graphColor, 0xFF112233u);
    EXPECT_EQ(r.graphForeColor, 0x80445566u);
    EXPECT_EQ(r.graphBackColor, 0x01778899u);
    EXPECT_EQ(r.deskForeColor, 0xFFAABBCCu);
    EXPECT_EQ(r.deskBackColor, 0x00DDEEFFu);
    EXPECT_EQ(r.mainTitleFont, "Courier New");
    EXPECT_EQ(std::vector<int>(r.mainTitleAttributes, r.mainTitleAttributes + 3),
              (std::vector<int>{18, 19, 20}));
    EXPECT_EQ(r.subTitleFont, "Times New Roman ");
    EXPECT_EQ(std::vector<int>(r.subTitleAttributes, r.subTitleAttributes + 3),
              (std::vector<int>{21, 22, 23}));
    EXPECT_EQ(r.axisLabelFont, "Liberation Sans");
    EXPECT_EQ(std::vector<int>(r.axisLabelAttributes, r.axisLabelAttributes + 3),
              (std::vector<int>{24, 25, 26}));
    EXPECT_EQ(r.legendFont, "Verdana");
    EXPECT_EQ(r.legendFontSize, 27);
    EXPECT_EQ(r.legendStyle, 28);
    EXPECT_EQ(r.graphLineType, 29);
    EXPECT_EQ(r.graphPointType, 30);
    EXPECT_EQ(r.annotation, "Caf\xC3\xA9 load");
    // Written in Windows-1252, as the Windows program reads it: é is the one byte 0xE9.
    EXPECT_NE(ReadBytes(CGraphObjectAttributes::GetUserFilePath(1)).find("Caf\xE9 load\r\n"),
              std::string::npos);
}

struct LineCase
{
    const char* name;
    const char* line;
    // What ParseLine returns. TRUE means the line was recognised, not that a value changed: a
    // comment line gives TRUE and leaves the object alone, an unknown key gives FALSE.
    BOOL matched;
    // Checks the object after the line, starting from the view defaults of kind 1.
    std::function<void(const CGraphAttributeValues&)> check;
};

// The argument is the plotting method. Defined ahead of kLines, whose checks compare against it to
// show that a field kept its value.
const CGraphAttributeValues kStart = CGraphAttributeValues::ViewDefaults(0);

const LineCase kLines[] = {
    {"Comment", "# GraphColor: 1 2 3 4", TRUE,
     [](const CGraphAttributeValues& v) { EXPECT_EQ(v.graphColor, kStart.graphColor); }},
    {"UnknownKey", "Colour: 1 2 3 4", FALSE,
     [](const CGraphAttributeValues& v) { EXPECT_EQ(v.graphColor, kStart.graphColor); }},
    // "GraphColor: " is searched first, so it wins over the annotation the line begins with.
    {"AnnotationHoldingGraphColor", "Annotation: GraphColor: 255 0 128 0", TRUE,
     [](const CGraphAttributeValues& v) {
         // The four numbers go in from the top byte down: 255 << 24 | 0 << 16 | 128 << 8 | 0 =
         // 0xFF008000.
         EXPECT_EQ(v.graphColor, 0xFF008000u);
         EXPECT_EQ(v.annotation, kStart.annotation);
     }},
    {"LegendFontSizeIsNotTheFont", "LegendFontSize: 12", TRUE,
     [](const CGraphAttributeValues& v) {
         // The key is matched with its colon, and "LegendFont: " does not occur in
         // "LegendFontSize: 12", so the font name stays.
         EXPECT_EQ(v.legendFontSize, 12);
         EXPECT_EQ(v.legendFont, "Arial");
     }},
    {"QuickStyleOneNumber", "QuickStyle: 4", TRUE,
     [](const CGraphAttributeValues& v) {
         // A missing second number leaves the earlier value in place, unlike a colour, whose
         // missing parts become 0.
         EXPECT_EQ(v.quickStyle[0], 4);
         EXPECT_EQ(v.quickStyle[1], kStart.quickStyle[1]);
     }},
    // Missing parts of a colour are 0: 255 << 24 | 16 << 16.
    {"ColorOfTwoNumbers", "GraphBackgndColor: 255 16", TRUE,
     [](const CGraphAttributeValues& v) { EXPECT_EQ(v.graphBackColor, 0xFF100000u); }},
    {"FontKeepsTrailingBlanks", "MainTitleFont: Arial Black  ", TRUE,
     [](const CGraphAttributeValues& v) { EXPECT_EQ(v.mainTitleFont, "Arial Black  "); }},
    {"NumberThatIsNoNumber", "BorderType: thick", TRUE,
     [](const CGraphAttributeValues& v) { EXPECT_EQ(v.borderType, 0); }},
    {"PlottingMethodClearsTheSecondValue", "PlottingMethod: 2", TRUE,
     [](const CGraphAttributeValues& v) {
         // The test sets the second value to 9 before parsing, so the 0 can only come from this
         // line.
         EXPECT_EQ(v.plottingMethod, 2);
         EXPECT_EQ(v.plottingMethod2, 0);
     }},
};

TEST(GraphAttributeLine, AppliesTheFirstKeyFound)
{
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps one line's effect out of the next.
        CGraphObjectAttributes object;
        object.m_values = kStart;
        // Set apart from the defaults so that the clearing done by a PlottingMethod line is
        // visible.
        object.m_values.plottingMethod2 = 9;
        EXPECT_EQ(object.ParseLine(c.line), c.matched);
        c.check(object.m_values);
    }
}

// Read answers whether a file was there, not whether a line in it was of use: it gives TRUE here,
// and FALSE in NoFileAnywhereReadsNothingSilently, while the values stay the same in both.
TEST_F(AttributesTest, FileOfCommentsAndUnknownLinesChangesNothing)
{
    WriteBytes(m_services.ProgramFolder() / "TV_TS_GOAttrib.ini",
               "# only a comment\r\nNoSuchKey: 1\r\n\r\n");
    CGraphObjectAttributes object;
    object.m_values = kStart;
    EXPECT_TRUE(object.Read(1));
    EXPECT_EQ(object.m_values.graphColor, kStart.graphColor);
    EXPECT_EQ(object.m_values.borderType, kStart.borderType);
    EXPECT_EQ(object.m_values.annotation, kStart.annotation);
}

// Both files are read into the same object, the program folder's first and the user's over it.
// BorderType goes 1 and then 2, while GraphColor, absent from the user's file, keeps 255 0 255 0 =
// 0xFF00FF00.
TEST_F(AttributesTest, UserCopyOverridesTheProgramFolderKeyByKey)
{
    WriteBytes(m_services.ProgramFolder() / "TV_LP_GOAttrib.ini",
               "GraphColor: 255 0 255 0\r\nBorderType: 1\r\n");
    // Ends in a bare LF where the other file has CR LF; both line ends must be accepted.
    WriteBytes(CGraphObjectAttributes::GetUserFilePath(2).str(), "BorderType: 2\n");
    CGraphObjectAttributes object;
    object.m_values = kStart;
    EXPECT_TRUE(object.Read(2));
    EXPECT_EQ(object.m_values.graphColor, 0xFF00FF00u);    // only the program folder's file
    EXPECT_EQ(object.m_values.borderType, 2);              // the user's wins
    EXPECT_TRUE(m_ui.Shown().empty());
}

// Having no file is a normal first start: the caller learns of it from FALSE alone, and no message
// box appears.
TEST_F(AttributesTest, NoFileAnywhereReadsNothingSilently)
{
    CGraphObjectAttributes object;
    object.m_values = kStart;
    EXPECT_FALSE(object.Read(1));
    EXPECT_EQ(object.m_values.graphColor, kStart.graphColor);
    EXPECT_TRUE(m_ui.Shown().empty());
}

// With nothing to read, loading stores the view's current values as the user's copy. The program
// folder must stay empty, since it is only a source of values and not a place to save them.
TEST_F(AttributesTest, LoadWithoutFileWritesOnlyTheUserCopy)
{
    CGraphViewAttributes view(1, 0);
    // An unusual colour, so the later check would notice if the load put a default in its place.
    view.values.graphColor = 0xFF123456;
    LoadGraphAttributes(view);
    EXPECT_TRUE(std::filesystem::exists(CGraphObjectAttributes::GetUserFilePath(1).str()));
    EXPECT_TRUE(std::filesystem::is_empty(m_services.ProgramFolder()));
    EXPECT_EQ(view.values.graphColor, 0xFF123456u);
    EXPECT_TRUE(m_ui.Shown().empty());
}

// The file gives alpha 0 throughout. For the two frame colours checked, the load replaces it with
// 0xFF: 0 1 2 3 would be 0x00010203 and becomes 0xFF010203. GraphColor keeps its 0.
TEST_F(AttributesTest, LoadMakesFrameColoursOpaqueAndKeepsViewPlottingMethod)
{
    WriteBytes(CGraphObjectAttributes::GetUserFilePath(2).str(),
               "GraphForegndColor: 0 1 2 3\r\nDeskBackgndColor: 0 4 5 6\r\n"
               "GraphColor: 0 7 8 9\r\nPlottingMethod: 1\r\nIncludeDataLabels: 1\r\n");
    CGraphViewAttributes view(2, 3);
    LoadGraphAttributes(view);
    EXPECT_EQ(view.values.graphForeColor, 0xFF010203u);
    EXPECT_EQ(view.values.deskBackColor, 0xFF040506u);
    EXPECT_EQ(view.values.graphColor, 0x00070809u);    // taken unchanged
    // The file says 1, but the 3 given to the view's constructor stays in force.
    EXPECT_EQ(view.values.plottingMethod, 3);
    // The file's flag is kept beside the view's values rather than in them, so the two can differ
    // after a load.
    EXPECT_EQ(view.loadedIncludeDataLabels, 1);
    EXPECT_EQ(view.values.includeDataLabels, 0);    // a later store writes the view's own
}

// A file that fails on the lines whose text contains `failOn`, as a full disk would.
class CFailingFile : public CReplacingStdioFile
{
public:
    explicit CFailingFile(std::string failOn) : m_failOn(std::move(failOn)) {}
    void WriteString(LPCTSTR lpsz) override
    {
        // Throws before the base class writes, so the lines ahead of the failing one have gone out
        // and this one has not. The match is on any part of the text, and 28 is ENOSPC on Linux,
        // the cause the expected messages are built from.
        if (std::string(lpsz).find(m_failOn) != std::string::npos)
            AfxThrowFileException(CFileException::diskFull, 28, m_strFileName);
        CReplacingStdioFile::WriteString(lpsz);
    }

private:
    std::string m_failOn;
};

// Slips the failing file in at the point where the object opens its output, so the rest of Write
// runs as it does in the program.
class CAttributesWithFailingFile : public CGraphObjectAttributes
{
public:
    explicit CAttributesWithFailingFile(std::string failOn) : m_failOn(std::move(failOn)) {}

protected:
    std::unique_ptr<CStdioFile> OpenForWrite(const CString& path, CFileException* error) override
    {
        auto file = std::make_unique<CFailingFile>(m_failOn);
        // A failed open is reported by a null pointer, with the reason left in error for the
        // caller; only writing is made to fail here.
        if (!file->Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText, error))
            return nullptr;
        return file;
    }

private:
    std::string m_failOn;
};

struct WriteFailureCase
{
    const char* name;
    const char* failOn;
    bool frameworkText;    // the last three lines: the exception's own text
};

// Two rows on each side of the change in wording: lines before GraphColor are told with the "Error
// writing to file" text, GraphColor and those after it with the exception's own.
const WriteFailureCase kWriteFailures[] = {
    {"EarlyLine", "BorderType: ", false},
    {"NumericPrecision", "NumericPrecision: ", false},
    {"GraphColor", "GraphColor: ", true},
    {"GraphPointType", "GraphPointType: ", true},
};

// A line that fails gives the whole save up: one message, and the file before it stays.
TEST_F(AttributesTest, WriteFailureIsShownOnceAndKeepsTheOldFile)
{
    const CString path = CGraphObjectAttributes::GetUserFilePath(1);
    const std::string old = "GraphColor: 255 1 2 3\r\n";
    // WriteBytes makes no folders, and the old file has to be in place before the first save.
    std::filesystem::create_directories(std::filesystem::path(path.str()).parent_path());
    for (const WriteFailureCase& c : kWriteFailures) {
        SCOPED_TRACE(c.name);
        // Put back for each case, so that a file damaged in one round cannot make the next one
        // pass or fail.
        WriteBytes(path.str(), old);
        // Services of this round alone: the list starts empty, so a size of 1 means one message
        // for this case and not a running total.
        CScriptedUiServices ui;
        CAttributesWithFailingFile object(c.failOn);
        object.m_values = kStart;
        // The exception thrown by the failing line must be dealt with inside Write; the caller
        // sees only the message.
        EXPECT_NO_THROW(object.Write(1));
        const auto shown = ui.Shown();
        ASSERT_EQ(shown.size(), 1u);
        if (c.frameworkText) {
            // Builds an exception with the same cause, error number and path as the failing file
            // throws, and lets it word the expected text.
            CFileException expected(CFileException::diskFull, 28, path);
            char text[512] = "";
            expected.GetErrorMessage(text, sizeof text);
            EXPECT_EQ(shown[0].text, text);
        } else {
            EXPECT_EQ(shown[0].text, "Error writing to file " + path + ".\n\n" +
                                         FileErrorText(ENOSPC, path.str()).c_str());
        }
        // The mask leaves only the icon bits, so the choice of buttons does not matter to the
        // check.
        EXPECT_EQ(shown[0].nType & MB_ICONMASK, UINT{MB_ICONEXCLAMATION});
        EXPECT_EQ(ReadBytes(path), old);
    }
}

// The attribute file of a kind saved over an older one, in a settings folder of the test's.
class CAttributesSave final : public CSave
{
public:
    CAttributesSave(std::string folder, CScriptedUiServices& ui)
        : m_folder(std::move(folder)), m_ui(ui)
    {
    }
    const char* Name() const override { return "graph attributes"; }
    std::string Folder() const override { return m_folder; }
    // Must be the path that Write(2) arrives at by itself. That holds only while
    // TORVELLAN_CONFIG_DIR names m_folder, which the test sets before it makes this object.
    std::string Target() const override { return m_folder + "/TV_LP_GOAttrib.ini"; }
    std::optional<std::string> OldBytes() const override
    {
        // Shaped like a real file but with a colour the defaults do not have, so old and new
        // contents cannot be taken for each other.
        return "# Torvellan Load Profile Graph Object Attributes -\r\nGraphColor: 255 1 2 3\r\n";
    }
    void Prepare() override { m_shownBefore = m_ui.Shown().size(); }
    // Write's outcome is read from the message list: one more message than Prepare counted means
    // failure. Plotting method 3 with kind 2 gives the file that ExpectSaved builds.
    bool Run() override
    {
        CGraphObjectAttributes object;
        object.m_values = CGraphAttributeValues::ViewDefaults(3);
        object.Write(2);
        return m_ui.Shown().size() == m_shownBefore;
    }
    void ExpectSaved() override { EXPECT_EQ(ReadWholeFile(Target()), DefaultFile("Load Profile", 3)); }
    // The wording depends on the step that failed, but the number of messages and the warning icon
    // do not, so those are checked first. The assertion on the count also guards the use of back()
    // below it.
    void ExpectFailureTold(EFileCall call, int error) override
    {
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().nType & MB_ICONMASK, UINT{MB_ICONEXCLAMATION});
        const CString path(Target().c_str());
        // The check of the file and its temporary are the opening: its text, then the reason.
        if (call == EFileCall::Stat || call == EFileCall::MakeTemp) {
            // For these two steps the call is passed on as well, because the reason is worded by
            // the step and not by the error number alone.
            EXPECT_EQ(m_ui.Shown().back().text, "Error opening file " + path + ".\n\n" +
                                                    FileErrorText(call, error, Target()).c_str());
            return;
        }
        // Every other step is the close, which tells the cause in the framework's words.
        EXPECT_EQ(m_ui.Shown().back().text, FileErrorText(error, Target()).c_str());
    }
    // The save took effect but could not be confirmed, so the expected text is a different one
    // from the failure's; it is still a single message.
    void ExpectUnconfirmedTold(int error) override
    {
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text, UnconfirmedText(error, Target()).c_str());
    }

private:
    std::string m_folder;
    CScriptedUiServices& m_ui;
    std::size_t m_shownBefore = 0;
};

// Written in place, a full disk left the file cut and the next read took what was left.
TEST_F(AttributesTest, EveryFaultOfTheSaveLeavesTheOldFileAndOneMessage)
{
    CTempDir dir;
    const std::string folder = dir.File("settings");
    const char* previous = std::getenv("TORVELLAN_CONFIG_DIR");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable. The optional keeps "not set" apart from "set to nothing", so the end
    // of the test can restore either state.
    const std::optional<std::string> kept =
        previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("TORVELLAN_CONFIG_DIR", folder.c_str(), 1);
    {
        // The inner block ends the faulty calls before the environment is put back, so they are in
        // force for the matrix alone.
        CFaultyFileSystemCalls calls;
        CAttributesSave save(folder, m_ui);
        ExpectEveryFaultLeavesTheOldFile(calls, save);
    }
    if (kept.has_value())
        ::setenv("TORVELLAN_CONFIG_DIR", kept->c_str(), 1);
    else
        ::unsetenv("TORVELLAN_CONFIG_DIR");
}

// Expected call logs, derived by hand from the order the component is set up in.
std::string Int(int id, long long value)
{
    // The log prints values as signed 32-bit numbers, so a colour with its top bit set comes out
    // negative: 0xFFFF0000 is expected as -65536.
    return "SetInt " + std::to_string(id) + " " + std::to_string(static_cast<int>(value));
}

std::vector<std::string> DefaultPropertyLog(int kind, bool kW)
{
    std::vector<std::string> log;
    // The order in the list is the order of the calls and is not sorted: 2937 comes before 2936.
    // The same holds for the rows below, where 2122 is set to 0 and then to 1 and both calls must
    // appear.
    for (int id : {2930, 2931, 2937, 2936, 2934, 2935, 2932, 2933})
        log.push_back(Int(id, 0));
    log.insert(log.end(), {Int(2155, 1), Int(2574, 1), Int(2180, 1), Int(3282, 0), Int(2165, 0),
                           Int(2666, 0), "SetString 2110 \" \"", Int(2425, 0), Int(3355, 0),
                           Int(2450, 0), Int(2490, 0), Int(2530, 0), Int(2435, 1), Int(2938, 1),
                           Int(2122, 0), Int(2122, 1), "SetString 2445 \"Arial\"",
                           "SetString 2485 \"Arial\"", "SetString 2631 \"Arial\"",
                           Int(2982, 60), Int(2983, 60), Int(2985, 40), Int(2240, 0),
                           Int(2672, 1), Int(2320, 0xFFE4FEFFLL - 0x100000000LL)});
    // Kind 3 has its own values here and one call more, 3110; any other kind takes the second
    // branch.
    if (kind == 3)
        log.insert(log.end(), {Int(3110, 1), Int(3032, 3), Int(2335, 0xFFC6C6C6LL - 0x100000000LL),
                               Int(3100, 1)});
    else
        log.insert(log.end(), {Int(3032, 0), Int(2335, 0xFFFF0000LL - 0x100000000LL),
                               Int(3100, 2)});
    log.insert(log.end(), {Int(2340, -1), Int(3036, 1),
                           Int(2325, 0xFF960000LL - 0x100000000LL), Int(3208, 0), Int(2703, 0),
                           Int(3290, 1)});
    const std::string grey = std::to_string(static_cast<int>(0xFFC6C6C6u));    // -3750202
    // With kW the levels are set one element at a time, three calls for each of 10, 20 to 90,
    // where the index is also the value: 27 entries in all. Without it, three whole arrays of nine
    // go over, running from 90 down to 10, and a 3215 call follows.
    if (kW) {
        for (int i = 10; i <= 90; i += 10) {
            const std::string at = " " + std::to_string(i) + " ";
            log.push_back("SetElement 3213" + at + std::to_string(i));
            log.push_back("SetElement 3216" + at + "1");
            log.push_back("SetElement 3217" + at + grey);
        }
    } else {
        log.push_back("SetArray 3213 9 {90, 80, 70, 60, 50, 40, 30, 20, 10}");
        log.push_back("SetArray 3216 9 {1, 1, 1, 1, 1, 1, 1, 1, 1}");
        // Joined by hand to match the log's array format, with ", " before each element but the
        // first.
        std::string greys = "SetArray 3217 9 {";
        for (int i = 0; i < 9; ++i)
            greys += (i > 0 ? ", " : "") + grey;
        log.push_back(greys + "}");
        log.push_back(Int(3215, 0));
    }
    // Shared by all cases: Reinitialize and ResetImage close the sequence, after the last property
    // has been set.
    log.insert(log.end(), {Int(2148, 600), Int(2149, 600), "Reinitialize", "ResetImage"});
    return log;
}

struct DefaultsCase
{
    const char* name;
    int kind;
    bool kW;
};

// The kind and the kW flag change separate parts of the log, so two values of each cover the four
// combinations.
const DefaultsCase kDefaults[] = {
    {"OnTimeWithoutKW", 3, false},
    {"OnTimeWithKW", 3, true},
    {"TimeSeriesWithoutKW", 1, false},
    {"TimeSeriesWithKW", 1, true},
};

// One graph serves the four cases in turn, so the calls must be the same whatever an earlier case
// left set.
TEST_F(AttributesTest, DefaultPropertiesFollowTheDocumentedSequence)
{
    // Made with new and not deleted here: as in MFC, a frame deletes itself once its window is
    // destroyed.
    CFrameWnd* parent = new CFrameWnd;
    ASSERT_TRUE(parent->Create(nullptr, "parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    const RECT rect{0, 0, 400, 300};
    const HWND graph = GraphCreate(300, WS_VISIBLE, &rect, parent->m_hWnd, 1001);
    ASSERT_NE(graph, nullptr);
    for (const DefaultsCase& c : kDefaults) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        GraphSetCallLog(&log);
        ApplyDefaultGraphProperties(graph, c.kind, c.kW ? TRUE : FALSE);
        // Logging stops before the vector goes out of scope at the end of the round; otherwise the
        // component would be left with a pointer to a dead object.
        GraphSetCallLog(nullptr);
        EXPECT_EQ(log, DefaultPropertyLog(c.kind, c.kW));
    }
    std::vector<std::string> log;
    GraphSetCallLog(&log);
    // Logged apart from the defaults, since it is a separate call: 14 options, each set to 0, in
    // the fixed order listed below.
    ClearGraphMenuOptions(graph);
    GraphSetCallLog(nullptr);
    std::vector<std::string> expected;
    for (int id : {2643, 2640, 2659, 2641, 2642, 2660, 2655, 2657, 3164, 2654, 3165, 3168, 3430,
                   3431})
        expected.push_back(Int(id, 0));
    EXPECT_EQ(log, expected);
    // Goes before its parent, because destroying a parent window destroys its children too and
    // would leave this handle stale.
    GraphDestroy(graph);
    parent->DestroyWindow();
}

} // namespace
