/*
 * Exercises the Win32-style clipboard functions of this platform layer against Qt's clipboard
 * within one process. The fixture supplies two windows that compete for opening and owning the
 * clipboard, and its copy helper runs open, empty, set and close in that order. Content travels as
 * global memory blocks that pass to the clipboard once accepted, so many checks ask whether a
 * handle is still live. The clipboard is state shared by the whole process, which is why it is
 * closed and cleared around each fixture test. The last tests need no window and cover format
 * registration and MIME names.
 */
#include "platform/ui/window/Clipboard.h"

#include "platform/core/SharedFile.h"
#include "platform/ui/window/WinUser.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/MessageRecorder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// The window is created without WS_VISIBLE, so it serves as an opener or owner without appearing
// on screen. The caller must destroy it.
HWND MakeWindow()
{
    const char* cls = CMessageRecorder::RegisterClass("ClipWnd", 0);
    return CreateWindowEx(0, cls, "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                          nullptr);
}

// What the grid puts on the clipboard: bytes written to a shared memory file, the block
// detached and handed over.
HGLOBAL BlockWith(const std::string& bytes)
{
    CSharedFile file(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // From here the block belongs to the caller: either SetClipboardData accepts it or the caller
    // has to free it.
    return file.Detach();
}

std::string BytesOf(HANDLE block)
{
    const auto* data = static_cast<const char*>(GlobalLock(block));
    // A failed lock becomes a readable mismatch in the test output instead of a string built from
    // a null pointer.
    if (data == nullptr)
        return "<dead>";
    // The length is the block's size, not the first zero byte, so expected strings must count
    // their terminators and embedded zeros.
    std::string bytes(data, GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

bool IsLive(HGLOBAL block)
{
    // Asks about the handle without locking it, so it can be used on a handle whose block may
    // already be freed.
    return GlobalFlags(block) != GMEM_INVALID_HANDLE;
}

// Each test starts with the clipboard closed and the desktop's clipboard empty, and leaves
// it so.
class Clipboard : public testing::Test
{
protected:
    void SetUp() override
    {
        // The result is ignored because closing a clipboard that is not open simply returns FALSE.
        CloseClipboard();
        QGuiApplication::clipboard()->clear();
        m_first = MakeWindow();
        m_second = MakeWindow();
    }
    void TearDown() override
    {
        // Several tests end with the clipboard open, and a failed ASSERT leaves early, so it is
        // closed here while the windows still exist.
        CloseClipboard();
        DestroyWindow(m_first);
        DestroyWindow(m_second);
        QGuiApplication::clipboard()->clear();
    }

    // Opens, empties, sets each format and closes, as one copy command does.
    void Copy(HWND window, const std::vector<std::pair<UINT, std::string>>& formats)
    {
        // A failed ASSERT returns from this helper alone; the calling test carries on, and the
        // clipboard may stay open until TearDown.
        ASSERT_TRUE(OpenClipboard(window));
        ASSERT_TRUE(EmptyClipboard());
        // Formats are set in vector order, and the enumeration test relies on that order.
        for (const auto& [format, bytes] : formats)
            ASSERT_NE(SetClipboardData(format, BlockWith(bytes)), nullptr);
        ASSERT_TRUE(CloseClipboard());
    }

    HWND m_first = nullptr;
    HWND m_second = nullptr;
};

// ---- opening ----

TEST_F(Clipboard, SecondWindowIsRefusedUntilTheFirstCloses)
{
    ASSERT_TRUE(OpenClipboard(m_first));
    EXPECT_EQ(GetOpenClipboardWindow(), m_first);
    // Clearing the error first proves that the code checked below comes from the refused call and
    // is not left over.
    SetLastError(0);
    EXPECT_FALSE(OpenClipboard(m_second));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(OpenClipboard(m_first)) << "the holder may open it again";
    // One close is enough after two successful opens by the same window: opens are not counted.
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    EXPECT_TRUE(OpenClipboard(m_second));
    EXPECT_EQ(GetOpenClipboardWindow(), m_second);
}

TEST_F(Clipboard, HolderThatDiesReleasesTheClipboard)
{
    const HWND doomed = MakeWindow();
    ASSERT_TRUE(OpenClipboard(doomed));
    // The window dies without closing, so its destruction alone has to release the clipboard.
    DestroyWindow(doomed);
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    EXPECT_TRUE(OpenClipboard(m_first));
}

TEST_F(Clipboard, DeadWindowCannotOpen)
{
    const HWND dead = MakeWindow();
    DestroyWindow(dead);
    SetLastError(0);
    EXPECT_FALSE(OpenClipboard(dead));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_TRUE(OpenClipboard(m_first));
}

// Everything that reads or writes the content needs the clipboard open; a refused
// SetClipboardData leaves the block with its caller.
TEST_F(Clipboard, ContentFunctionsNeedTheClipboardOpen)
{
    const HGLOBAL block = BlockWith("x");
    // Each callable returns true when its function reports failure in its own way: FALSE, null or
    // 0. One loop can then check the shared error code.
    struct ClosedCase { const char* name; std::function<bool()> fails; };
    const ClosedCase cases[] = {
        {"Close", [] { return CloseClipboard() == FALSE; }},
        {"Empty", [] { return EmptyClipboard() == FALSE; }},
        {"Set", [block] { return SetClipboardData(CF_TEXT, block) == nullptr; }},
        {"Get", [] { return GetClipboardData(CF_TEXT) == nullptr; }},
        {"Enum", [] { return EnumClipboardFormats(0) == 0; }},
    };
    for (const ClosedCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_TRUE(c.fails());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
    }
    // The refused set must not have freed or changed the block. It never changed hands, so the
    // test frees it.
    EXPECT_EQ(BytesOf(block), "x");
    GlobalFree(block);
}

// ---- content and ownership ----

TEST_F(Clipboard, PrivateFormatRoundTripsInProcess)
{
    const UINT styles = RegisterClipboardFormat("Grid Styles 00400000");
    // Registered formats have ids from 0xC000 up, which keeps them apart from predefined ones such
    // as CF_TEXT.
    ASSERT_GE(styles, 0xC000u);
    // The literal is split after \xFF because a hex escape would otherwise swallow the letters a,
    // b and c as more digits. The length 7 is three bytes, three letters and the final zero.
    const std::string archived("\x01\x00\xFF" "abc\x00", 7);    // binary, with zero bytes
    Copy(m_first, {{styles, archived}});

    EXPECT_TRUE(IsClipboardFormatAvailable(styles));
    // The reader is not the window that copied: reading needs the clipboard open, not ownership.
    ASSERT_TRUE(OpenClipboard(m_second));
    const HANDLE block = GetClipboardData(styles);
    ASSERT_NE(block, nullptr);
    // Read as the grid pastes: through a memory file, detached again so the clipboard keeps it.
    CSharedFile file;
    // FALSE forbids growing, so the file cannot reallocate a block that belongs to the clipboard.
    file.SetHandle(block, FALSE);
    std::string read(file.GetLength(), '\0');
    file.Read(read.data(), static_cast<UINT>(read.size()));
    // Detaching must return the same handle; a file that kept it would free the clipboard's block
    // on destruction.
    EXPECT_EQ(file.Detach(), block);
    EXPECT_EQ(read, archived);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(BytesOf(block), archived) << "the clipboard lost its block to a reader";
}

TEST_F(Clipboard, SetClipboardDataTakesOwnershipOfTheBlock)
{
    ASSERT_TRUE(OpenClipboard(m_first));
    ASSERT_TRUE(EmptyClipboard());
    const HGLOBAL first = BlockWith("one");
    // Both blocks exist before either is freed, so the second cannot reuse the first one's handle
    // value and confuse the liveness check.
    const HGLOBAL second = BlockWith("two");
    EXPECT_EQ(SetClipboardData(CF_TEXT, first), first);
    EXPECT_EQ(SetClipboardData(CF_TEXT, second), second);
    EXPECT_FALSE(IsLive(first)) << "a replaced block must be freed by the clipboard";
    EXPECT_EQ(GetClipboardData(CF_TEXT), second);
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsLive(second)) << "emptying must free the blocks it held";

    SetLastError(0);
    // The dead handle is passed on purpose: the set must fail on the handle itself, as the
    // clipboard is still open.
    EXPECT_EQ(SetClipboardData(CF_TEXT, first), nullptr) << "a freed block was accepted";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The grid writes its text after emptying and its styles without emptying; both must stay,
// and the window that emptied becomes the owner.
TEST_F(Clipboard, SetWithoutEmptyingKeepsTheOtherFormats)
{
    const UINT styles = RegisterClipboardFormat("Grid Styles 00400000");
    // Length 6 is the five visible and control characters plus the literal's own terminating zero.
    Copy(m_first, {{CF_TEXT, std::string("1\t2\r\n", 6)}});
    ASSERT_TRUE(OpenClipboard(m_first));
    ASSERT_NE(SetClipboardData(styles, BlockWith("S")), nullptr);
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(styles));
    // Ownership dates from the emptying inside Copy and outlasts both closes.
    EXPECT_EQ(GetClipboardOwner(), m_first);
}

struct TextCase
{
    const char* name;
    UINT set;           // the one text format written
    UINT other;         // the one the clipboard makes from it
};

// CF_TEXT and CF_OEMTEXT stand in for each other with the same bytes (both UTF-8 here), and
// the made one is listed after every format that was set.
const TextCase kTextCases[] = {
    {"TextGivesOemText", CF_TEXT, CF_OEMTEXT},
    {"OemTextGivesText", CF_OEMTEXT, CF_TEXT},
};

class ClipboardText : public Clipboard, public testing::WithParamInterface<TextCase> {};

TEST_P(ClipboardText, OtherTextFormatIsSynthesised)
{
    const TextCase& c = GetParam();
    const UINT styles = RegisterClipboardFormat("Grid Styles 00400000");
    const std::string text("cr\xC3\xA8me\0", 7);
    Copy(m_first, {{c.set, text}, {styles, "S"}});

    EXPECT_TRUE(IsClipboardFormatAvailable(c.other));
    // Two formats were set and one is derived, giving 3.
    EXPECT_EQ(CountClipboardFormats(), 3);
    ASSERT_TRUE(OpenClipboard(m_first));
    EXPECT_EQ(BytesOf(GetClipboardData(c.other)), text);
    std::vector<UINT> order;
    // Passing 0 starts the walk, passing the last format gives the next, and a result of 0 ends
    // it.
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f))
        order.push_back(f);
    EXPECT_EQ(order, (std::vector<UINT>{c.set, styles, c.other}));
}

// The generator uses the case name as the test's suffix, so names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Formats, ClipboardText, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the desktop's clipboard ----

TEST_F(Clipboard, ClosingOffersTextAndRegisteredFormatsToTheDesktop)
{
    const UINT styles = RegisterClipboardFormat("Grid Styles 00400000");
    Copy(m_first, {{CF_TEXT, std::string("cr\xC3\xA8me\0", 7)},
                   {styles, std::string("\x00\x01", 2)},
                   {CF_DIB, "in process only"}});

    const QMimeData* desktop = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(desktop, nullptr);
    // The block holds 7 bytes with its terminator; the desktop text must come without that zero.
    EXPECT_EQ(desktop->text(), QString::fromUtf8("cr\xC3\xA8me"));
    const QString type = QString::fromUtf8(AfxClipboardFormatMimeType(styles).GetString());
    EXPECT_EQ(desktop->data(type), QByteArray("\x00\x01", 2));
    // The two entries are the text and the registered format; CF_DIB adds none.
    EXPECT_EQ(desktop->formats().size(), 2);
    // Formats without a desktop form stay available here.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
}

TEST_F(Clipboard, DesktopContentIsReadIntoBlocks)
{
    // Qt's clipboard takes ownership in setMimeData, so the test must not delete this object.
    auto* mime = new QMimeData;
    mime->setText(QString::fromUtf8("h\xC3\xA9llo"));
    mime->setData(QStringLiteral("application/x-qt-windows-mime;value=\"Foreign Fmt 1\""),
                  QByteArray("\x07\x00", 2));
    // This type must not add to the format count checked below.
    mime->setData(QStringLiteral("image/png"), QByteArray("not ours"));
    QGuiApplication::clipboard()->setMimeData(mime);

    // A format named on the desktop is the one this process registers under that name.
    const UINT foreign = RegisterClipboardFormat("foreign fmt 1");
    EXPECT_TRUE(IsClipboardFormatAvailable(foreign));
    EXPECT_EQ(CountClipboardFormats(), 3);    // text, its OEM twin, the registered one
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    ASSERT_TRUE(OpenClipboard(m_first));
    // Six UTF-8 bytes arrive from the desktop and a terminating zero is added, giving 7. The
    // registered format below stays at its 2 bytes, with nothing added.
    EXPECT_EQ(BytesOf(GetClipboardData(CF_TEXT)), std::string("h\xC3\xA9llo\0", 7));
    EXPECT_EQ(BytesOf(GetClipboardData(foreign)), std::string("\x07\x00", 2));
}

TEST_F(Clipboard, NewDesktopContentReplacesOurs)
{
    Copy(m_first, {{CF_TEXT, std::string("ours\0", 5)}});
    ASSERT_TRUE(OpenClipboard(m_first));
    // The handle is kept past the close just to test its liveness later; its bytes are not read
    // again.
    const HANDLE ours = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(CloseClipboard());

    QGuiApplication::clipboard()->setText(QStringLiteral("theirs"));
    ASSERT_TRUE(OpenClipboard(m_first));
    EXPECT_EQ(BytesOf(GetClipboardData(CF_TEXT)), std::string("theirs\0", 7));
    EXPECT_FALSE(IsLive(ours)) << "our old block leaked";
}

// The owner hears when its content goes, once: another window empties the clipboard, or
// another program takes it. Nobody is told while there is no owner.
TEST_F(Clipboard, OwnerIsToldWhenItsContentGoes)
{
    CMessageRecorder recorder;
    recorder.Name(m_first, "first");
    recorder.Name(m_second, "second");
    recorder.Watch({WM_DESTROYCLIPBOARD});
    Copy(m_first, {{CF_TEXT, std::string("a\0", 2)}});
    recorder.ExpectSequence({}, "the first copy: no owner before");

    Copy(m_second, {{CF_TEXT, std::string("b\0", 2)}});
    recorder.ExpectSequence({{"first", WM_DESTROYCLIPBOARD, kSent}}, "another window's copy");
    EXPECT_EQ(GetClipboardOwner(), m_second);

    // Drops the message already checked, so the next sequence holds just what the desktop change
    // causes.
    recorder.Clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("theirs"));
    // The new content is opened and read before the check, so the message has to have arrived by
    // then, and reading must not send a second one.
    ASSERT_TRUE(OpenClipboard(m_first));
    EXPECT_EQ(BytesOf(GetClipboardData(CF_TEXT)), std::string("theirs\0", 7));
    ASSERT_TRUE(CloseClipboard());
    recorder.ExpectSequence({{"second", WM_DESTROYCLIPBOARD, kSent}}, "another program's copy");
    EXPECT_EQ(GetClipboardOwner(), nullptr);
}

// ---- registered formats ----

TEST(ClipboardFormat, OneIdPerNameWhateverItsCase)
{
    const UINT a = RegisterClipboardFormat("GX_MASKDATA");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("gx_maskdata"), a);
    EXPECT_EQ(RegisterWindowMessage("GX_MASKDATA"), a) << "one atom table for both";
    EXPECT_NE(RegisterClipboardFormat("GX_DIRECTCOPY"), a);
    SetLastError(0);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    char name[8] = {};
    // The buffer of 8 takes 7 characters and the zero, so the 11-character name is cut, and the
    // returned 7 leaves the zero out.
    EXPECT_EQ(GetClipboardFormatName(a, name, sizeof name), 7);
    EXPECT_STREQ(name, "GX_MASK") << "the name is cut to the buffer, zero included";
    // A predefined format has no registered name to return, hence 0.
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
}

TEST(ClipboardFormat, MimeTypeMapping)
{
    const UINT styles = RegisterClipboardFormat("Grid Styles 00400000");
    struct MimeCase { const char* name; UINT format; const char* type; };
    // Both text formats share one MIME type, while a registered format carries its name inside the
    // type. The id 0xBFFF lies just below the registered range.
    const MimeCase cases[] = {
        {"Text", CF_TEXT, "text/plain"},
        {"OemText", CF_OEMTEXT, "text/plain"},
        {"Registered", styles, "application/x-qt-windows-mime;value=\"Grid Styles 00400000\""},
        {"BitmapStaysHere", CF_DIB, ""},
        {"UnknownId", 0xBFFF, ""},
    };
    for (const MimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(AfxClipboardFormatMimeType(c.format).GetString(), c.type);
    }
}

} // namespace
