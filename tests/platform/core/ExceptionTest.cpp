/*
 * Follows the exception classes from the throw to the report: how a thrown pointer is caught,
 * which text and box type reach the user, and how a message is fitted to a buffer. The fixture
 * swaps the report handler for one that records into a global list, so its tests call ReportError
 * and then read that list. The buffer test needs no handler and calls GetErrorMessage alone.
 */
#include "platform/core/Exception.h"

#include "platform/core/ArchiveException.h"
#include "platform/core/FileException.h"
#include "platform/core/StringTable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// The text is held as a copy, since the handler's CString need not outlive the call.
struct Shown
{
    std::string text;
    UINT type;
};

std::vector<Shown> g_shown;

int RecordReport(const CString& message, UINT nType)
{
    g_shown.push_back({message.GetString(), nType});
    return 7;    // IDNO: the caller must get the handler's answer back
}

// Installs the recording handler for one test and puts the default back afterwards.
class ExceptionReport : public testing::Test
{
protected:
    void SetUp() override
    {
        // The list is global and outlives the fixture, so entries of an earlier test would upset
        // the size checks.
        g_shown.clear();
        AfxSetReportErrorHandler(&RecordReport);
    }
    void TearDown() override { AfxSetReportErrorHandler(nullptr); }
};

TEST_F(ExceptionReport, ThrownPointersAreCaughtByTheirBase)
{
    try {
        AfxThrowFileException(CFileException::diskFull, ENOSPC, "/data/a.log");
    } catch (CException* e) {
        // The static_cast below checks nothing, so the class is asserted first.
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
        const auto* file = static_cast<CFileException*>(e);
        EXPECT_EQ(file->m_cause, CFileException::diskFull);
        EXPECT_EQ(file->m_lOsError, ENOSPC);
        EXPECT_EQ(file->m_strFileName, "/data/a.log");
        e->Delete();
    }
    try {
        AfxThrowMemoryException();
    } catch (CMemoryException* e) {
        EXPECT_EQ(e->ReportError(), 7);
        e->Delete();
    }
    // Two exceptions were thrown but one is recorded: the file exception was deleted without being
    // reported.
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].text, "Out of memory.");
}

TEST_F(ExceptionReport, ReportNamesTheFileAndPassesTheBoxType)
{
    CArchiveException error(CArchiveException::endOfFile, "/data/b.log");
    error.m_bAutoDelete = FALSE;
    EXPECT_EQ(error.ReportError(0x30), 7);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_NE(g_shown[0].text.find("/data/b.log"), std::string::npos);
    EXPECT_EQ(g_shown[0].type, 0x30u);
    error.Delete();    // a stack object survives Delete
    EXPECT_EQ(error.m_cause, CArchiveException::endOfFile);
}

TEST_F(ExceptionReport, WithoutAMessageTheStringTableTextIsShown)
{
    static const StringResource kText[] = {{0xFF01, "The test's own text."}};
    AfxRegisterStringResources(kText);
    CException bare(FALSE);
    // The starting text shows that a call returning FALSE still empties the buffer.
    char buffer[16] = "unchanged";
    EXPECT_FALSE(bare.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    bare.ReportError(0, 0xFF01);
    // With neither a message nor a text id, some fallback must still appear; its wording is left
    // open.
    bare.ReportError(0, 0);
    ASSERT_EQ(g_shown.size(), 2u);
    EXPECT_EQ(g_shown[0].text, "The test's own text.");
    EXPECT_FALSE(g_shown[1].text.empty());
}

TEST(ExceptionMessage, IsCutWithoutSplittingACharacter)
{
    // "Access to é was denied." : the cut at 11 bytes (buffer 12) would fall inside "é"
    // (bytes 10 and 11), so the text stops before it.
    CFileException error(CFileException::accessDenied, EACCES, "\xC3\xA9");
    char buffer[12];
    ASSERT_TRUE(error.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Access to ");
    char roomy[64];
    ASSERT_TRUE(error.GetErrorMessage(roomy, sizeof roomy));
    EXPECT_STREQ(roomy, "Access to \xC3\xA9 was denied.");
}

} // namespace
