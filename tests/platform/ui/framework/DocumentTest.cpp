/*
 * Drives saving, opening and failure reporting of a document against real files in a temporary
 * directory, while scripted services record the messages a user would have seen. A small document
 * type stores the four bytes NEW! or throws on request, so the bytes on disk tell whether a save
 * went through. A typical test seeds a file, marks the document modified, calls one save or open
 * entry point, then checks the bytes, the messages and the modified flag. Save As goes through a
 * scripted application object that records the proposed name and answers with a path set
 * beforehand.
 */
#include "platform/ui/framework/Document.h"

#include "platform/core/Archive.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/ui/window/FrameworkIds.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/ui/framework/WinApp.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A path that cannot be opened gives an empty vector, because the iterator is at its end from the
// start. A test that expects text then fails on the comparison.
std::vector<char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opening truncates an existing file, and the stream's destructor flushes and closes it, so the
// bytes are in the file before the next statement of the caller runs.
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Writes "NEW!" and then, when asked, fails the way a broken data set does half-way.
class CTestDoc : public CDocument
{
public:
    void Serialize(CArchive& ar) override
    {
        // Counted on entry for storing and loading alike, so a call that ends in a throw is
        // counted too.
        ++serializeCalls;
        if (ar.IsStoring()) {
            ar.Write("NEW!", 4);
            // The throw comes after the four bytes were handed to the archive, so the save has
            // output to discard and not merely nothing to write.
            if (throwCause >= 0)
                AfxThrowArchiveException(throwCause);
            if (fileCause >= 0)
                AfxThrowFileException(fileCause, -1, "/tmp/elsewhere");
        } else {
            char buf[4];
            // Read returns the number of bytes it got. A file holding AB gives 2, which is not 4,
            // and so ends in the endOfFile cause.
            if (ar.Read(buf, 4) != 4)
                AfxThrowArchiveException(CArchiveException::endOfFile);
        }
    }
    int serializeCalls = 0;
    // A negative value means no failure, so every cause from zero up can be requested.
    int throwCause = -1;
    int fileCause = -1;
};

// Records the Save As prompts the document asks for and answers them with a path.
class CPromptApp : public CWinApp
{
public:
    CPromptApp() : CWinApp("DocumentTest") {}
    // fileName carries the proposal in and the chosen path out. The other parameters are ignored,
    // so a test sees the name only.
    BOOL DoPromptFileName(CString& fileName, UINT, DWORD, BOOL, CDocTemplate*) override
    {
        // Recorded before the answer overwrites the same reference, otherwise the list would hold
        // the answer and not what the document proposed.
        prompts.push_back(fileName);
        // With no answer set, the prompt behaves as if cancelled: FALSE is returned and fileName
        // stays as it came.
        if (answer.IsEmpty())
            return FALSE;
        fileName = answer;
        return TRUE;
    }
    std::vector<CString> prompts;
    CString answer;
};

// The fixture is built anew for each test, so files, recorded messages and prompts do not carry
// over. Members are destroyed in reverse order, so the directory outlives the services and the
// application.
class DocumentSave : public testing::Test
{
protected:
    CTempDir m_dir;
    CScriptedUiServices m_ui;
    CPromptApp m_app;
};

// Returns bare file names in the order the directory yields them, which is unspecified. Comparing
// with a one-element list is unaffected by that; a longer list would need sorting first.
std::vector<std::string> FilesIn(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(DocumentSave, FailedSerializeKeepsPreviousFileAndReportsOnce)
{
    const std::string path = m_dir.File("data.log");
    WriteAll(path, "previous contents");
    CTestDoc doc;
    // The document lives on the stack, so the framework must not delete it when it closes.
    doc.m_bAutoDelete = FALSE;
    // Set before the save, so that the check at the end tells a flag that was kept from one that
    // was never set.
    doc.SetModifiedFlag(TRUE);
    doc.throwCause = CArchiveException::generic;

    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));

    const std::vector<char> after = ReadAll(path);
    EXPECT_EQ(std::string(after.begin(), after.end()), "previous contents");
    // No temporary file is left beside it.
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"data.log"});
    // The count is asserted, not just expected, because the next line indexes the list and must
    // not run when it is empty.
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "Failed to save document.");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentSave, SuccessfulSaveReplacesFileKeepsModeAndClearsModified)
{
    const std::string path = m_dir.File("data.log");
    WriteAll(path, "old");
    // 0640 differs from the 0644 that new files commonly get, so a replacement that did not take
    // over the old mode would show.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    CTestDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetModifiedFlag(TRUE);

    EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));

    const std::vector<char> after = ReadAll(path);
    EXPECT_EQ(std::string(after.begin(), after.end()), "NEW!");
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission and special bits: a regular file's
    // 0100640 becomes 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // A listing of exactly one name shows that the temporary was renamed or removed, not left
    // behind.
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"data.log"});
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(m_ui.Shown().empty());
}

// A document is saved by the steps of every whole-file save, call for call as the seam takes
// them for the same bytes, so that a change to the steps reaches it too. Its own copy of the
// steps opened the temporary a second time.
TEST_F(DocumentSave, TakesTheStepsOfEveryWholeFileSave)
{
    const std::string path = m_dir.File("data.log");
    const std::string other = m_dir.File("other.log");
    WriteAll(path, "old");
    WriteAll(other, "old");
    CTestDoc doc;
    doc.m_bAutoDelete = FALSE;
    // Recording starts with construction, without the object being passed to anyone, so it is
    // created only once both files are in place.
    CFaultyFileSystemCalls calls;

    // Returns the calls made since the last reset, as names so that a mismatch prints readably.
    // Without the reset the second list would begin with the document's own calls and could not
    // match the first.
    const auto steps = [&calls] {
        std::vector<std::string> names;
        for (const EFileCall call : calls.Calls())
            names.emplace_back(FileCallName(call));
        calls.Reset();
        return names;
    };

    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    const std::vector<std::string> documentSteps = steps();
    // The second file held the same old bytes and receives the same new ones, so a difference
    // between the lists can only come from the steps themselves.
    ASSERT_TRUE(ReplaceFileContents(other, "NEW!"));

    EXPECT_EQ(documentSteps, steps());
    const std::vector<char> after = ReadAll(path);
    EXPECT_EQ(std::string(after.begin(), after.end()), "NEW!");
}

// A save whose temporary the folder refuses says so: the file itself may be writable, and
// "Access to ... was denied" sent the user to its permissions. Other failures to make the
// temporary keep their own cause.
TEST_F(DocumentSave, FolderThatTakesNoNewFilesIsNamedAsTheCause)
{
    const std::string path = m_dir.File("data.log");
    const std::string refused = path + " could not be saved: its folder cannot take new files.";
    struct Case
    {
        int error;
        std::string text;
    };
    const Case cases[] = {
        {EACCES, refused},    // no write permission on the folder
        {EPERM, refused},     // an immutable folder
        {EROFS, refused},     // a read-only mount
        {ENOSPC, "Disk full while accessing " + path + "."},
        {ENOENT, path + " was not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        // Rewritten in each round, so that every case starts from a complete file whatever the
        // round before did.
        WriteAll(path, "previous contents");
        // The newest services object receives the messages in place of the fixture's, so each case
        // counts from zero.
        CScriptedUiServices ui;
        CTestDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.SetModifiedFlag(TRUE);
        {
            // Lives only in this block: the injected failure ends before the file is read back and
            // before the next round sets up its own.
            CFaultyFileSystemCalls calls;
            // Makes the first attempt to create the temporary fail with the case's error number.
            // The target is not touched by the injection, so its bytes must survive.
            calls.FailNth(EFileCall::MakeTemp, 0, c.error);
            EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
        }
        ASSERT_EQ(ui.Shown().size(), 1u);
        EXPECT_EQ(ui.Shown()[0].text, c.text.c_str());
        EXPECT_TRUE(doc.IsModified());
        const std::vector<char> after = ReadAll(path);
        EXPECT_EQ(std::string(after.begin(), after.end()), "previous contents");
    }
}

// Which text a failure shows: archive causes that mean a foreign file say so, file
// exceptions show their own text with the path, anything else the default prompt.
struct ReportCase
{
    const char* name;
    // Each row sets exactly one of the two causes and leaves the other at -1, which tells the test
    // which exception type to build.
    int archiveCause;
    int fileCause;
    // Also selects the default prompt passed along. That is why the generic archive cause appears
    // twice, once with the save text and once with the open text.
    BOOL saving;
    const char* expected;    // %s: the path
};

const ReportCase kReportCases[] = {
    {"ArchiveGenericOnSave", CArchiveException::generic, -1, TRUE, "Failed to save document."},
    {"ArchiveEndOfFileOnLoad", CArchiveException::endOfFile, -1, FALSE, "Unexpected file format."},
    {"ArchiveBadClassOnLoad", CArchiveException::badClass, -1, FALSE, "Unexpected file format."},
    {"ArchiveGenericOnLoad", CArchiveException::generic, -1, FALSE, "Failed to open document."},
    {"FileNotFound", -1, CFileException::fileNotFound, FALSE, "%s was not found."},
    {"FileGeneric", -1, CFileException::generic, FALSE,
     "An unknown error occurred while accessing %s."},
    {"FileDiskFull", -1, CFileException::diskFull, TRUE, "Disk full while accessing %s."},
    {"FileTooLarge", -1, CFileException::fileTooLarge, TRUE,
     "%s could not be written: the file is too large for the file system."},
};

TEST_F(DocumentSave, ReportSaveLoadExceptionTexts)
{
    for (const ReportCase& c : kReportCases) {
        SCOPED_TRACE(c.name);
        CScriptedUiServices ui;
        CTestDoc doc;
        doc.m_bAutoDelete = FALSE;
        const std::string path = m_dir.File("x.log");
        CException* e = nullptr;
        // The file exception is built without a file name, so the path in the expected text can
        // only come from the path argument of the report.
        if (c.archiveCause >= 0)
            e = new CArchiveException(c.archiveCause);
        else
            e = new CFileException(c.fileCause, -1, nullptr);
        doc.ReportSaveLoadException(path.c_str(), e, c.saving,
                                    c.saving ? AFX_IDP_FAILED_TO_SAVE_DOC
                                             : AFX_IDP_FAILED_TO_OPEN_DOC);
        // Reporting leaves the exception with the caller, which has to release it. Delete is used
        // because the object was made with new.
        e->Delete();
        CString expected;
        // Rows without %s ignore the extra argument. With it, "%s was not found." becomes the full
        // path followed by the rest of the sentence.
        expected.Format(c.expected, path.c_str());
        ASSERT_EQ(ui.Shown().size(), 1u);
        EXPECT_EQ(ui.Shown()[0].text, expected);
    }
}

// A CUserException stands for a problem the user has already been told about, so nothing may be
// shown although a default prompt is supplied.
TEST_F(DocumentSave, UserExceptionIsNotReportedAgain)
{
    CTestDoc doc;
    doc.m_bAutoDelete = FALSE;
    // FALSE turns off automatic deletion, as the exception is a local variable.
    CUserException e(FALSE);
    doc.ReportSaveLoadException("a.log", &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    EXPECT_TRUE(m_ui.Shown().empty());
}

// Serialize would throw on zero bytes, since it insists on four, so the open can succeed only if
// an empty file is accepted before any reading starts.
TEST_F(DocumentSave, EmptyFileOpensWithoutSerialize)
{
    const std::string path = m_dir.File("empty.log");
    WriteAll(path, "");
    CTestDoc doc;
    doc.m_bAutoDelete = FALSE;
    EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_EQ(doc.serializeCalls, 0);
    EXPECT_FALSE(doc.IsModified());
}

// Two bytes are there and four are wanted, so Serialize throws while loading. The open must turn
// that into one message and a FALSE result, not let the exception escape.
TEST_F(DocumentSave, TruncatedFileFailsToOpenWithFormatText)
{
    const std::string path = m_dir.File("short.log");
    WriteAll(path, "AB");    // Serialize wants 4 bytes
    CTestDoc doc;
    doc.m_bAutoDelete = FALSE;
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "Unexpected file format.");
}

// File Save goes to the known path when it is writable, else asks for a name (Save As).
struct FileSaveCase
{
    const char* name;
    bool exists;
    // Applied only when the file exists, so the value in the missing-file row has no effect.
    mode_t mode;
    bool expectPrompt;
};

const FileSaveCase kFileSaveCases[] = {
    {"WritableFileSavedInPlace", true, 0644, false},
    {"ReadOnlyModeAsksForName", true, 0444, true},
    {"MissingFileAsksForName", false, 0644, true},
};

TEST_F(DocumentSave, FileSaveFallsBackToSaveAs)
{
    for (const FileSaveCase& c : kFileSaveCases) {
        SCOPED_TRACE(c.name);
        // Both names contain the case name, so a file left by one round cannot pass for the result
        // of another.
        const std::string path = m_dir.File(std::string(c.name) + ".log");
        const std::string other = m_dir.File(std::string(c.name) + "-copy.log");
        if (c.exists) {
            WriteAll(path, "old");
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        }
        // The application object is shared by all rounds, so old prompts would otherwise be added
        // to this round's count.
        m_app.prompts.clear();
        // Set even where no prompt is expected: an unwanted prompt would then send the bytes to
        // the copy, and the path check would fail as well as the count.
        m_app.answer = other.c_str();
        CTestDoc doc;
        doc.m_bAutoDelete = FALSE;
        // FALSE keeps the path out of the recent file list.
        doc.SetPathName(path.c_str(), FALSE);
        doc.SetModifiedFlag(TRUE);

        EXPECT_TRUE(doc.DoFileSave());

        EXPECT_EQ(m_app.prompts.size(), c.expectPrompt ? 1u : 0u);
        const std::string saved = c.expectPrompt ? other : path;
        const std::vector<char> bytes = ReadAll(saved);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "NEW!");
        // After Save As the document belongs to the new file, so path and title must both follow
        // it. The title is the file name with its extension and without the directory.
        EXPECT_EQ(doc.GetPathName(), saved.c_str());
        EXPECT_EQ(doc.GetTitle(), std::filesystem::path(saved).filename().string().c_str());
    }
}

// Save as onto a read-only file refuses it, as File Save does by asking for another name: the
// file is kept byte for byte with its mode, the user is told once, and the document stays
// modified. As root the rename would have replaced it.
TEST_F(DocumentSave, SaveOntoAReadOnlyFileIsRefused)
{
    const std::string path = m_dir.File("kept.log");
    WriteAll(path, "do not change");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    CTestDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetModifiedFlag(TRUE);

    // Called directly, so the writability check that makes File Save ask for another name is not
    // what protects the file here.
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));

    const std::vector<char> after = ReadAll(path);
    EXPECT_EQ(std::string(after.begin(), after.end()), "do not change");
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"kept.log"});
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, ("Access to " + path + " was denied.").c_str());
    EXPECT_TRUE(doc.IsModified());
}

// DoSave without a path asks for one and gets the existing target, then Serialize throws. Cleaning
// up after the failure must not remove or shorten a file that was there before.
TEST_F(DocumentSave, FailedSaveAsLeavesTheExistingTargetAlone)
{
    const std::string target = m_dir.File("target.log");
    WriteAll(target, "keep me");
    m_app.answer = target.c_str();
    CTestDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.throwCause = CArchiveException::generic;
    EXPECT_FALSE(doc.DoSave(nullptr));
    const std::vector<char> bytes = ReadAll(target);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "keep me");
}

// The save prompt names the file and answers as the user chose.
struct PromptCase
{
    const char* name;
    int answer;
    // TRUE means the caller may go on, for example with closing. No therefore gives TRUE although
    // nothing is written, and only Cancel gives FALSE.
    BOOL expected;
    bool expectSaved;
};

const PromptCase kPromptCases[] = {
    {"Yes", IDYES, TRUE, true},
    {"No", IDNO, TRUE, false},
    {"Cancel", IDCANCEL, FALSE, false},
};

TEST_F(DocumentSave, SaveModifiedAsksWithTheFileTitle)
{
    for (const PromptCase& c : kPromptCases) {
        SCOPED_TRACE(c.name);
        CScriptedUiServices ui;
        const std::string path = m_dir.File("prompt.log");
        // Put back each time, since the Yes round leaves NEW! in the same file and the No round
        // expects old.
        WriteAll(path, "old");
        CTestDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.SetPathName(path.c_str(), FALSE);
        doc.SetModifiedFlag(TRUE);
        // Queued before the call, because SaveModified asks and acts on the answer before it
        // returns.
        ui.Answer(c.answer);
        EXPECT_EQ(doc.SaveModified(), c.expected);
        ASSERT_EQ(ui.Shown().size(), 1u);
        EXPECT_EQ(ui.Shown()[0].text, "Save changes to prompt.log?");
        // The mask keeps the button set and drops icon and default-button flags: with an
        // exclamation icon 0x33 becomes 0x03, which is MB_YESNOCANCEL.
        EXPECT_EQ(ui.Shown()[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
        const std::vector<char> bytes = ReadAll(path);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expectSaved ? "NEW!" : "old");
    }
}

} // namespace
