/*
 * Tests a rich edit control by streaming RTF or plain text into it and reading back its text, its
 * RTF, its notifications or its rendered pixels. The fixture makes one visible control 100 pixels
 * wide under a parent that logs what it is told, and its helpers wrap the stream callbacks. Where
 * formats matter, the RTF that comes out is parsed again with Rtf::Read, so the checks look at
 * runs and not at the wording of the markup. Several tests give a hidden control and the visible
 * one the same steps and demand equal results, which is how text kept waiting in a hidden window
 * is checked.
 */
#include "platform/ui/framework/RichEditCtrl.h"

#include "platform/core/GlobalMemory.h"
#include "platform/ui/controls/Rtf.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/gdi/GdiQt.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WndQt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A second control under the fixture's parent takes kIdRich + 1, which keeps its WM_COMMAND codes
// out of m_codes. OnNotify has no such filter.
constexpr UINT kIdRich = 401;

// Records what the rich edit tells its parent.
class CRichParent : public CWnd
{
public:
    std::vector<UINT> m_codes;           // WM_COMMAND notifications
    std::vector<RECT> m_resizes;         // EN_REQUESTRESIZE rectangles
    std::vector<CHARRANGE> m_selections; // EN_SELCHANGE ranges

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kIdRich)
            m_codes.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // REQRESIZE and SELCHANGE both begin with an NMHDR, so the code in the header decides
        // which of them lParam points to before it is cast.
        if (header->code == EN_REQUESTRESIZE)
            m_resizes.push_back(reinterpret_cast<const REQRESIZE*>(lParam)->rc);
        else if (header->code == EN_SELCHANGE)
            m_selections.push_back(reinterpret_cast<const SELCHANGE*>(lParam)->chrg);
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

// A stream over a string: in, it hands out `chunk` bytes a call; out, it collects.
struct CStringStream
{
    // Has to stay the first member: CStringStream s{bytes} fills the members in order.
    std::string bytes;
    std::size_t at = 0;
    // Small enough to cut control words in two: the first 7 bytes of "{\rtf1\ansi" end with the
    // second backslash, and the reader has to join it to "ansi" from the next call.
    std::size_t chunk = 7;
    DWORD failWith = 0;    // answered on the second call
    int calls = 0;

    static DWORD In(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
    {
        auto* s = reinterpret_cast<CStringStream*>(cookie);
        // The first call does its work whatever failWith says, so one piece gets through before
        // the error.
        if (++s->calls == 2 && s->failWith != 0)
            return s->failWith;
        // Once the string is used up this is 0, and 0 bytes with a success answer is how the
        // callback tells the control that the stream has ended.
        const std::size_t n = std::min({s->chunk, static_cast<std::size_t>(cb), s->bytes.size() - s->at});
        std::memcpy(buffer, s->bytes.data() + s->at, n);
        s->at += n;
        *pcb = static_cast<LONG>(n);
        return 0;
    }
    static DWORD Out(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
    {
        auto* s = reinterpret_cast<CStringStream*>(cookie);
        if (++s->calls == 2 && s->failWith != 0)
            return s->failWith;
        // Takes the whole piece, whatever chunk says, and reports all of it as written, so no rest
        // is left to be offered again.
        s->bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(cb));
        *pcb = cb;
        return 0;
    }
};

class RichEdit : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Rich edits",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(10, 10, 110, 110),
                                  &m_parent, kIdRich));
        // Drops what creating the control and its window reported, so that a test counts its own
        // notifications only.
        m_parent.m_codes.clear();
    }

    // Answers what StreamIn does, the number of characters put in. A null rich stands for the
    // fixture's control. The EDITSTREAM is local, so a callback error is lost to the caller; the
    // test of errors builds its own.
    LONG In(const std::string& bytes, int format = SF_RTF, CRichEditCtrl* rich = nullptr)
    {
        CStringStream s{bytes};
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, &CStringStream::In};
        return (rich != nullptr ? rich : &m_rich)->StreamIn(format, es);
    }
    std::string Out(int format = SF_RTF, CRichEditCtrl* rich = nullptr)
    {
        CStringStream s;
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, &CStringStream::Out};
        const LONG n = (rich != nullptr ? rich : &m_rich)->StreamOut(format, es);
        // Checked on every call of this helper: StreamOut must answer exactly the number of bytes
        // the callback was given.
        EXPECT_EQ(static_cast<std::size_t>(n), s.bytes.size());
        return s.bytes;
    }
    CRtfDocument OutDocument() { return Rtf::Read(Out()); }
    // The window text writes a paragraph break as \r\n, while GetSelText and GetTextRange give it
    // as a single \r, so the two kinds of result cannot be compared directly.
    std::string Text(CRichEditCtrl* rich = nullptr)
    {
        CString text;
        (rich != nullptr ? rich : &m_rich)->GetWindowText(text);
        return std::string(text);
    }
    void Type(const char* text)
    {
        // WM_CHAR goes straight to the control and skips the translation of keys. The cast to BYTE
        // keeps a negative char from being sign-extended into a huge WPARAM.
        for (const char* p = text; *p != '\0'; ++p)
            m_rich.SendMessage(WM_CHAR, static_cast<BYTE>(*p), 1);
        AfxPumpPendingMessages();
    }
    // The result points into doc and is good only as long as doc is. A temporary document lasts to
    // the end of the full expression, which is enough for RunWith(OutDocument(),
    // U"x")->format.bold. Text that is split over two runs is not found and gives null.
    static const CRtfRun* RunWith(const CRtfDocument& doc, std::u32string_view text)
    {
        for (const CRtfParagraph& p : doc.paragraphs)
            for (const CRtfRun& r : p.runs)
                if (r.text.find(text) != std::u32string::npos)
                    return &r;
        return nullptr;
    }

    CRichParent m_parent;
    // Declared after m_parent so that it is destroyed first.
    CRichEditCtrl m_rich;
};

TEST_F(RichEdit, StreamsRtfInAndOut)
{
    const LONG put = In(R"({\rtf1\ansi {\b bold} caf\'e9 \u8364?{\*\gen x}})");
    // Characters are counted, not bytes: "bold café €" has 11 of them but takes 14 bytes in UTF-8.
    EXPECT_EQ(put, 11);
    EXPECT_EQ(Text(), "bold café €");
    EXPECT_FALSE(m_rich.GetModify());
    const std::string rtf = Out();
    // The RTF goes out in 7-bit characters only, so é and € have to be written as escapes.
    for (const char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    const CRtfDocument doc = Rtf::Read(rtf);
    EXPECT_EQ(Rtf::PlainText(doc), "bold café €");
    EXPECT_TRUE(RunWith(doc, U"bold")->format.bold);
    EXPECT_FALSE(RunWith(doc, U"caf")->format.bold);
    // What went out comes back the same.
    In(rtf);
    EXPECT_EQ(Out(), rtf);
}

TEST_F(RichEdit, PlainTextStreamsAndSelections)
{
    struct Case
    {
        const char* name;
        const char* text;
        int format;
        const char* shown;
    };
    // A lone \n is a full break and comes back as \r\n. \par gives \r\n too, but \line, a break
    // inside the paragraph, gives \v. Bytes that are no RTF, such as "just text", are taken as
    // plain text even under SF_RTF.
    const Case cases[] = {
        {"TextIsNotRead", "a\\b{c}\\par", SF_TEXT, "a\\b{c}\\par"},
        {"TextBreaks", "one\r\ntwo\nthree", SF_TEXT, "one\r\ntwo\r\nthree"},
        {"RtfThatIsNoRtf", "just text", SF_RTF, "just text"},
        {"RtfBreaks", "{\\rtf1 one\\par two\\line three\\tab x}", SF_RTF, "one\r\ntwo\vthree\tx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        In(c.text, c.format);
        EXPECT_EQ(Text(), c.shown);
        EXPECT_EQ(Out(SF_TEXT), c.shown);
    }
    // Into the selection only.
    In("{\\rtf1 abcd}");
    m_rich.SetSel(1, 3);
    // Replaces the characters 1 and 2 of "abcd" and answers only the 2 put in, not the 4 that are
    // there afterwards.
    EXPECT_EQ(In("{\\rtf1 {\\i XY}}", SF_RTF | SFF_SELECTION), 2);
    EXPECT_EQ(Text(), "aXYd");
    m_rich.SetSel(1, 3);
    EXPECT_EQ(Out(SF_TEXT | SFF_SELECTION), "XY");
    EXPECT_TRUE(RunWith(Rtf::Read(Out(SF_RTF | SFF_SELECTION)), U"XY")->format.italic);
}

TEST_F(RichEdit, StreamCallbackErrorsStopTheStream)
{
    CStringStream in{"{\\rtf1 abcdefghijklmnop}"};
    // The first call hands out "{\rtf1 abcdef", 7 bytes of markup and 6 of text, and the second
    // fails. The 6 letters that arrived stay in the control.
    in.chunk = 13;
    in.failWith = 77;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&in), 0, &CStringStream::In};
    m_rich.StreamIn(SF_RTF, es);
    EXPECT_EQ(es.dwError, 77u);
    EXPECT_EQ(Text(), "abcdef");    // what came before the error

    // Long enough that its RTF does not fit into one call of the callback. The first call takes
    // 4096 bytes and the second answers 5, so StreamOut counts only what was taken before the
    // error.
    In(std::string("{\\rtf1 ") + std::string(10000, 'x') + "}");
    CStringStream out;
    out.failWith = 5;
    EDITSTREAM eo{reinterpret_cast<DWORD_PTR>(&out), 0, &CStringStream::Out};
    EXPECT_EQ(m_rich.StreamOut(SF_RTF, eo), 4096);
    EXPECT_EQ(eo.dwError, 5u);

    // A callback that takes nothing ends the stream instead of being asked forever.
    EDITSTREAM none{0, 0, [](DWORD_PTR, LPBYTE, LONG, LONG* pcb) -> DWORD {
                        *pcb = 0;
                        return 0;
                    }};
    EXPECT_EQ(m_rich.StreamOut(SF_RTF, none), 0);
    EXPECT_EQ(m_rich.StreamIn(SF_RTF, none), 0);
    // A stream without SFF_SELECTION replaces the whole text, so one that brings nothing leaves
    // the control empty and does not keep the old text.
    EXPECT_EQ(Text(), "");
}

TEST_F(RichEdit, SelectionCharacterFormats)
{
    In("{\\rtf1 hello world}");
    m_rich.SetSel(0, 5);
    CHARFORMAT cf{};
    cf.dwMask = CFM_BOLD | CFM_COLOR | CFM_SIZE | CFM_FACE | CFM_UNDERLINE;
    cf.dwEffects = CFE_BOLD | CFE_UNDERLINE;
    cf.crTextColor = RGB(200, 10, 20);
    cf.yHeight = 280;    // 14 points
    std::strcpy(cf.szFaceName, "Courier New");
    cf.bPitchAndFamily = 0x31;
    EXPECT_TRUE(m_rich.SetSelectionCharFormat(cf));

    CHARFORMAT got{};
    EXPECT_EQ(m_rich.GetSelectionCharFormat(got) & (CFM_BOLD | CFM_COLOR | CFM_SIZE | CFM_FACE),
              CFM_BOLD | CFM_COLOR | CFM_SIZE | CFM_FACE);
    // CFE_AUTOCOLOR has to be off as well, because with it on crTextColor does not count.
    EXPECT_EQ(got.dwEffects & (CFE_BOLD | CFE_AUTOCOLOR), CFE_BOLD);
    EXPECT_EQ(got.crTextColor, RGB(200, 10, 20));
    EXPECT_EQ(got.yHeight, 280);
    EXPECT_STREQ(got.szFaceName, "Courier New");
    // A selection of mixed text leaves out of the mask what differs.
    m_rich.SetSel(3, 8);
    // 3 to 8 is "lo wo", half in the new format and half in the old. Bold, colour and size differ
    // and lose their mask bits; italic is off throughout, so its bit stays.
    const DWORD mixed = m_rich.GetSelectionCharFormat(got);
    EXPECT_EQ(mixed & (CFM_BOLD | CFM_COLOR | CFM_SIZE), 0u);
    EXPECT_NE(mixed & CFM_ITALIC, 0u);

    CRtfDocument doc = OutDocument();
    const CRtfRun* hello = RunWith(doc, U"hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_TRUE(hello->format.bold);
    EXPECT_TRUE(hello->format.underline);
    EXPECT_EQ(hello->format.color, RGB(200, 10, 20));
    // RTF counts in half points: 280 twips / 20 = 14 points = 28 halves.
    EXPECT_EQ(hello->format.halfPoints, 28);
    EXPECT_EQ(hello->format.face, "Courier New");
    EXPECT_EQ(hello->format.pitchAndFamily, 0x31);
    EXPECT_FALSE(RunWith(doc, U"world")->format.bold);

    // Formats come off again: not bold, automatic colour.
    m_rich.SetSel(0, 5);
    CHARFORMAT off{};
    // Only what the mask names changes. Bold is named without its effect bit and goes off;
    // underline is not named and has to survive.
    off.dwMask = CFM_BOLD | CFM_COLOR;
    off.dwEffects = CFE_AUTOCOLOR;
    m_rich.SetSelectionCharFormat(off);
    doc = OutDocument();
    EXPECT_FALSE(RunWith(doc, U"hello")->format.bold);
    EXPECT_TRUE(RunWith(doc, U"hello")->format.autoColor);
    EXPECT_TRUE(RunWith(doc, U"hello")->format.underline);

    // SCF_ALL formats everything, whatever is selected.
    m_rich.SetSel(0, 0);
    CHARFORMAT italic{};
    // The bare message needs the size filled in here. The calls through SetSelectionCharFormat
    // above leave cbSize at 0 and still succeed.
    italic.cbSize = sizeof italic;
    italic.dwMask = CFM_ITALIC;
    italic.dwEffects = CFE_ITALIC;
    m_rich.SendMessage(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&italic));
    doc = OutDocument();
    EXPECT_TRUE(RunWith(doc, U"hello")->format.italic);
    EXPECT_TRUE(RunWith(doc, U"world")->format.italic);
    // A format without its size is refused.
    CHARFORMAT small{};
    small.cbSize = sizeof small - 1;
    EXPECT_FALSE(m_rich.SendMessage(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&small)));
}

// The default format is what text that says nothing of its format shows in.
TEST_F(RichEdit, DefaultFormatsApplyToTextWithoutFormats)
{
    CHARFORMAT cf{};
    cf.dwMask = CFM_BOLD | CFM_SIZE | CFM_FACE | CFM_COLOR;
    cf.dwEffects = CFE_BOLD;
    cf.yHeight = 200;
    cf.crTextColor = RGB(0, 0, 255);
    std::strcpy(cf.szFaceName, "Arial");
    EXPECT_TRUE(m_rich.SetDefaultCharFormat(cf));
    PARAFORMAT pf{};
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_CENTER;
    // The control is still empty, so this centres its one paragraph, and text streamed in later
    // keeps that alignment unless it names another.
    EXPECT_TRUE(m_rich.SetParaFormat(pf));

    In("{plain}");
    CRtfDocument doc = OutDocument();
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    EXPECT_EQ(doc.paragraphs[0].align, RtfAlign::Center);
    const CRtfCharFormat& f = doc.paragraphs[0].runs.at(0).format;
    EXPECT_TRUE(f.bold);
    // 200 twips are 10 points, 20 half points.
    EXPECT_EQ(f.halfPoints, 20);
    EXPECT_EQ(f.face, "Arial");
    EXPECT_EQ(f.color, RGB(0, 0, 255));

    // What the text says wins.
    In(R"({\rtf1{\fonttbl{\f0 Times New Roman;}}\qr\f0\fs30\b0 said})");
    doc = OutDocument();
    EXPECT_EQ(doc.paragraphs[0].align, RtfAlign::Right);
    EXPECT_FALSE(doc.paragraphs[0].runs.at(0).format.bold);
    EXPECT_EQ(doc.paragraphs[0].runs.at(0).format.face, "Times New Roman");
    EXPECT_EQ(doc.paragraphs[0].runs.at(0).format.halfPoints, 30);
    // and stays so when what went out comes back under the same default.
    In(Out());
    EXPECT_FALSE(OutDocument().paragraphs[0].runs.at(0).format.bold);
    m_rich.SetSel(0, 0);
    EXPECT_EQ(m_rich.GetParaFormat(pf), PFM_ALIGNMENT);
    EXPECT_EQ(pf.wAlignment, PFA_RIGHT);

    CHARFORMAT def{};
    // The formats named in the text have not touched the default, which is still Arial at 200
    // twips.
    EXPECT_NE(m_rich.GetDefaultCharFormat(def) & CFM_FACE, 0u);
    EXPECT_STREQ(def.szFaceName, "Arial");
    EXPECT_EQ(def.yHeight, 200);
}

// Typed or replaced text is plain text: no character of it becomes a format.
TEST_F(RichEdit, TypedTextStreamsOutEscaped)
{
    m_rich.SetFocus();
    Type("a\\b{c}");
    EXPECT_EQ(Text(), "a\\b{c}");
    EXPECT_TRUE(m_rich.GetModify());
    // Parsing the output shows whether the escapes are there: a bare backslash or brace would be
    // read as markup and be missing from the plain text.
    EXPECT_EQ(Rtf::PlainText(OutDocument()), "a\\b{c}");
    m_rich.SetSel(0, -1);
    m_rich.ReplaceSel("x\r\ny\\par");
    EXPECT_EQ(Text(), "x\r\ny\\par");
    // Only the \r\n makes a break. The \par that was put in stays four ordinary characters,
    // otherwise there would be a third paragraph.
    EXPECT_EQ(OutDocument().paragraphs.size(), 2u);
    // Through the widget as the user types.
    In("");
    // These keys go to the Qt widget and take the path of real key events, which Type skips by
    // sending WM_CHAR itself.
    QTest::keyClicks(WidgetFromHandle(m_rich.m_hWnd), "hi");
    QTest::keyClick(WidgetFromHandle(m_rich.m_hWnd), Qt::Key_Return);
    QTest::keyClicks(WidgetFromHandle(m_rich.m_hWnd), "yo");
    AfxPumpPendingMessages();
    EXPECT_EQ(Text(), "hi\r\nyo");
    // WM_SETTEXT reads RTF as RTF and anything else as text.
    m_rich.SetWindowText("{\\rtf1 {\\b x}y}");
    EXPECT_EQ(Text(), "xy");
    EXPECT_TRUE(RunWith(OutDocument(), U"x")->format.bold);
    // Braces and \b without the \rtf header are not RTF, so they are kept as characters.
    m_rich.SetWindowText("{\\b x}");
    EXPECT_EQ(Text(), "{\\b x}");
}

TEST_F(RichEdit, SelectionCountsAParagraphBreakAsOneCharacter)
{
    In("{\\rtf1 ab\\par cd\\par ef}");
    // Six letters and two breaks of one character each. Written with \r\n the same text would be
    // 10 long.
    EXPECT_EQ(m_rich.GetTextLength(), 8);
    struct Case
    {
        LONG from, to;
        LONG gotFrom, gotTo;
        const char* text;
    };
    // The positions are a 0, b 1, break 2, c 3, d 4, break 5, e 6, f 7, and the end is 8. An end
    // of -1 means the end of the text, and an end beyond it is cut to 8.
    const Case cases[] = {
        {3, 4, 3, 4, "c"},
        {1, 4, 1, 4, "b\rc"},
        {0, -1, 0, 8, "ab\rcd\ref"},
        {6, 100, 6, 8, "ef"},
        {-1, 0, 8, 8, ""},    // the selection goes, the caret stays at its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        m_rich.SetSel(c.from, c.to);
        LONG a = 0, b = 0;
        m_rich.GetSel(a, b);
        EXPECT_EQ(a, c.gotFrom);
        EXPECT_EQ(b, c.gotTo);
        EXPECT_STREQ(m_rich.GetSelText(), c.text);
    }
    CString range;
    EXPECT_EQ(m_rich.GetTextRange(3, 8, range), 5);
    EXPECT_STREQ(range, "cd\ref");
    EXPECT_EQ(m_rich.GetLineCount(), 3);
    EXPECT_EQ(m_rich.LineFromChar(4), 1);
    EXPECT_EQ(m_rich.LineIndex(2), 6);
    // LineLength takes a character position, not a line number: 3 lies in "cd", which is 2 long.
    // LineIndex above does take a line number.
    EXPECT_EQ(m_rich.LineLength(3), 2);
}

TEST_F(RichEdit, FindText)
{
    In("{\\rtf1 Apple pie, apple tart, pineapple}");
    struct Case
    {
        const char* name;
        DWORD flags;
        CHARRANGE range;
        const char* what;
        LONG found;
    };
    // "apple" stands at 0 with a capital, at 11, and at 27 inside "pineapple". A match must lie
    // wholly in the range: the one at 11 ends at 16 and does not fit into 1..15. Without FR_DOWN
    // the search runs backwards from cpMin, so from 20 it meets the one at 11 first.
    const Case cases[] = {
        {"Down", FR_DOWN, {0, -1}, "apple", 0},
        {"DownMatchCase", FR_DOWN | FR_MATCHCASE, {0, -1}, "apple", 11},
        {"DownFromInside", FR_DOWN, {1, -1}, "apple", 11},
        {"DownWholeWord", FR_DOWN | FR_WHOLEWORD, {12, -1}, "apple", -1},
        {"DownInsideTheRange", FR_DOWN, {1, 15}, "apple", -1},
        {"PartOfAWord", FR_DOWN, {12, -1}, "apple", 27},
        {"Up", 0, {-1, 0}, "apple", 27},
        {"UpFrom", 0, {20, 0}, "apple", 11},
        {"UpWholeWord", FR_WHOLEWORD, {-1, 0}, "apple", 11},
        {"Missing", FR_DOWN, {0, -1}, "pear", -1},
        {"Empty", FR_DOWN, {0, -1}, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FINDTEXTEX ft{c.range, c.what, {0, 0}};
        EXPECT_EQ(m_rich.FindText(c.flags, &ft), c.found);
        if (c.found >= 0) {
            EXPECT_EQ(ft.chrgText.cpMin, c.found);
            EXPECT_EQ(ft.chrgText.cpMax, c.found + static_cast<LONG>(std::strlen(c.what)));
        }
    }
}

TEST_F(RichEdit, TextLimit)
{
    m_rich.LimitText(5);
    EXPECT_EQ(m_rich.GetLimitText(), 5);
    m_rich.SetFocus();
    Type("abcdefg");
    EXPECT_EQ(Text(), "abcde");
    // EN_MAXTEXT arrives although no event mask has been set, unlike EN_CHANGE, which has to be
    // asked for.
    EXPECT_NE(std::count(m_parent.m_codes.begin(), m_parent.m_codes.end(), EN_MAXTEXT), 0);
    m_rich.SetSel(1, 2);
    // Taking out "b" leaves 4 characters, so under the limit of 5 there is room for the X only.
    m_rich.ReplaceSel("XYZ");
    EXPECT_EQ(Text(), "aXcde");
    // The limit cuts streamed text as well as typed text.
    In("{\\rtf1 0123456789}");
    EXPECT_EQ(Text(), "01234");
    // 0 does not forbid text; it brings back the default limit.
    m_rich.LimitText(0);
    EXPECT_EQ(m_rich.GetLimitText(), 65536);
}

TEST_F(RichEdit, NotificationsFollowTheEventMask)
{
    m_rich.SetFocus();
    m_parent.m_codes.clear();
    Type("a");
    EXPECT_EQ(std::count(m_parent.m_codes.begin(), m_parent.m_codes.end(), EN_CHANGE), 0);
    // The answer is the old mask. It was ENM_NONE, which is why typing "a" above sent no
    // EN_CHANGE.
    EXPECT_EQ(m_rich.SetEventMask(ENM_CHANGE | ENM_SELCHANGE), ENM_NONE);
    EXPECT_EQ(m_rich.GetEventMask(), ENM_CHANGE | ENM_SELCHANGE);
    Type("b");
    EXPECT_EQ(std::count(m_parent.m_codes.begin(), m_parent.m_codes.end(), EN_CHANGE), 1);
    ASSERT_FALSE(m_parent.m_selections.empty());
    // The caret stands behind "ab".
    EXPECT_EQ(m_parent.m_selections.back().cpMin, 2);
    // Loading a value is no change of the user's.
    In("{\\rtf1 loaded}");
    EXPECT_EQ(std::count(m_parent.m_codes.begin(), m_parent.m_codes.end(), EN_CHANGE), 1);
    EXPECT_FALSE(m_rich.GetModify());
}

TEST_F(RichEdit, RequestResizeGivesTheSizeTheTextNeeds)
{
    In("{\\rtf1 short}");
    m_rich.RequestResize();
    ASSERT_EQ(m_parent.m_resizes.size(), 1u);
    const RECT one = m_parent.m_resizes.back();
    EXPECT_EQ(one.right - one.left, 100);    // wraps at the window's width
    EXPECT_GT(one.bottom - one.top, 0);

    In("{\\rtf1 one\\par two\\par three}");
    m_rich.RequestResize();
    const RECT three = m_parent.m_resizes.back();
    // Three lines need three times the height of one, less 2 pixels, because an edge around the
    // text is counted once and not for each line.
    EXPECT_GE(three.bottom - three.top, 3 * (one.bottom - one.top) - 2);

    // Wrapping at a line width in twips, or not at all.
    In("{\\rtf1 a long line of words that does not fit}");
    m_rich.SetTargetDevice(nullptr, 1440);    // one inch
    m_rich.RequestResize();
    const RECT narrow = m_parent.m_resizes.back();
    // 1440 twips are one inch, 96 pixels at 96 per inch, whatever the width of the window.
    EXPECT_EQ(narrow.right - narrow.left, 96);
    // A width of 1 is no measure but turns wrapping off: the single line grows wider than the
    // window and the text needs less height. The 0 set further down wraps at the window again.
    m_rich.SetTargetDevice(nullptr, 1);
    m_rich.RequestResize();
    const RECT wide = m_parent.m_resizes.back();
    EXPECT_GT(wide.right - wide.left, 100);
    EXPECT_LT(wide.bottom - wide.top, narrow.bottom - narrow.top);

    // With ENM_REQUESTRESIZE the control asks by itself when its text grows.
    m_rich.SetTargetDevice(nullptr, 0);
    In("{\\rtf1 x}");
    m_rich.SetEventMask(ENM_REQUESTRESIZE);
    // Taken as a starting point because the log already holds the requests made above.
    const std::size_t before = m_parent.m_resizes.size();
    m_rich.SetFocus();
    // A start of -1 puts the caret at the end, so the new line is added after the "x".
    m_rich.SetSel(-1, -1);
    m_rich.ReplaceSel("\r\nsecond line");
    ASSERT_GT(m_parent.m_resizes.size(), before);
    EXPECT_GT(m_parent.m_resizes.back().bottom, one.bottom);
}

TEST_F(RichEdit, OptionsAndReadOnly)
{
    m_rich.SetOptions(ECOOP_OR, ECO_WANTRETURN | ECO_AUTOVSCROLL);
    EXPECT_NE(m_rich.GetStyle() & ES_WANTRETURN, 0u);
    EXPECT_EQ(m_rich.GetOptions() & (ECO_WANTRETURN | ECO_AUTOVSCROLL),
              ECO_WANTRETURN | ECO_AUTOVSCROLL);
    // WM_GETDLGCODE is asked with the pending key message. By answering DLGC_WANTALLKEYS the
    // control claims Return for itself, so that a dialog does not use it for its default button.
    MSG enter{m_rich.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, POINT{0, 0}};
    EXPECT_NE(m_rich.SendMessage(WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
                  DLGC_WANTALLKEYS,
              0);
    // ECOOP_AND keeps the options named in the mask, so the complement removes just this one. The
    // window style must follow the option in both directions.
    m_rich.SetOptions(ECOOP_AND, ~ECO_WANTRETURN);
    EXPECT_EQ(m_rich.GetStyle() & ES_WANTRETURN, 0u);
    EXPECT_EQ(m_rich.SendMessage(WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
                  DLGC_WANTALLKEYS,
              0);

    In("{\\rtf1 fixed}");
    EXPECT_TRUE(m_rich.SetReadOnly(TRUE));
    EXPECT_NE(m_rich.GetStyle() & ES_READONLY, 0u);
    EXPECT_NE(m_rich.GetOptions() & ECO_READONLY, 0u);
    m_rich.SetFocus();
    // With everything selected, a key or a cut that got through would replace or remove the whole
    // text and show at once.
    m_rich.SetSel(0, -1);
    Type("x");
    m_rich.SendMessage(WM_PASTE);
    m_rich.SendMessage(WM_CUT);
    EXPECT_EQ(Text(), "fixed");
    m_rich.SetReadOnly(FALSE);
    m_rich.SetSel(0, -1);
    Type("z");
    EXPECT_EQ(Text(), "z");
}

TEST_F(RichEdit, ArrowKeysMoveTheCaret)
{
    In("{\\rtf1 abc\\par de}");
    m_rich.SetFocus();
    m_rich.SetSel(1, 1);
    struct Step
    {
        UINT vk;
        LONG caret;
    };
    // In "abc", break, "de" the break is at 3 and the d at 4. Right from the end of the first line
    // therefore steps over the break to 4, and Left goes back to 3. Each step starts where the one
    // before it left the caret, so the order of the rows matters.
    const Step steps[] = {{VK_RIGHT, 2}, {VK_END, 3}, {VK_RIGHT, 4}, {VK_LEFT, 3},
                          {VK_HOME, 0}, {VK_DOWN, 4}};
    for (const Step& step : steps) {
        m_rich.SendMessage(WM_KEYDOWN, step.vk, 0);
        LONG a = 0, b = 0;
        m_rich.GetSel(a, b);
        EXPECT_EQ(b, step.caret) << step.vk;
    }
}

// A font set on the control becomes its default character format.
TEST_F(RichEdit, FontIsTheDefaultFormat)
{
    CFont font;
    // The minus sign makes 16 the height of the characters without their internal leading, and
    // that is the height a point size describes.
    ASSERT_TRUE(font.CreateFont(-16, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET,
                                0, 0, 0, FF_MODERN | FIXED_PITCH, "Courier New"));
    m_rich.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.m_hObject), TRUE);
    EXPECT_EQ(m_rich.SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(font.m_hObject));
    CHARFORMAT cf{};
    m_rich.GetDefaultCharFormat(cf);
    EXPECT_STREQ(cf.szFaceName, "Courier New");
    EXPECT_EQ(cf.yHeight, 240);    // 16 pixels at 96 per inch: 12 points
    EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_ITALIC), CFE_BOLD | CFE_ITALIC);
    In("{x}");
    const CRtfCharFormat f = OutDocument().paragraphs.at(0).runs.at(0).format;
    EXPECT_TRUE(f.bold);
    EXPECT_EQ(f.face, "Courier New");
    EXPECT_EQ(f.halfPoints, 24);
}

TEST_F(RichEdit, BackgroundColour)
{
    m_rich.SetBackgroundColor(FALSE, RGB(1, 2, 3));
    EXPECT_EQ(m_rich.SetBackgroundColor(FALSE, RGB(4, 5, 6)), RGB(1, 2, 3));
    // TRUE chooses the system's window colour and ignores the second argument, so the next call
    // answers COLOR_WINDOW and not 0. Each call returns the colour it replaces.
    EXPECT_EQ(m_rich.SetBackgroundColor(TRUE, 0), RGB(4, 5, 6));
    EXPECT_EQ(m_rich.SetBackgroundColor(FALSE, 0), GetSysColor(COLOR_WINDOW));
}

// Inks: the pixels of an area that are darker than the white page.
int InkIn(const QImage& image, const QRect& area)
{
    int ink = 0;
    // The right and bottom of a QRect are the last column and row inside it, hence <=: QRect(0, 0,
    // 40, 200) covers x from 0 to 39.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
    return ink;
}

// A hidden window streamed into skips laying its text out; whatever reads the lines, or
// shows the window, sees them as a window that stayed visible does.
TEST_F(RichEdit, HiddenWindowReadsItsLinesAsAVisibleOneDoes)
{
    struct Case
    {
        const char* name;
        void (*step)(CRichEditCtrl& rich);    // done to both windows after streaming
    };
    const Case cases[] = {
        {"nothing", [](CRichEditCtrl&) {}},
        {"shown", [](CRichEditCtrl& rich) { rich.ShowWindow(SW_SHOW); }},
        {"narrowed and shown", [](CRichEditCtrl& rich) {
             rich.MoveWindow(CRect(10, 10, 60, 110), FALSE);
             rich.ShowWindow(SW_SHOW);
         }},
        {"wrapped at an inch", [](CRichEditCtrl& rich) { rich.SetTargetDevice(nullptr, 1440); }},
        {"selected", [](CRichEditCtrl& rich) { rich.SetSel(3, 9); }},
        {"typed into", [](CRichEditCtrl& rich) {
             rich.SetSel(0, 0);
             rich.ReplaceSel("more words ");
         }},
    };
    const std::string text = "{\\rtf1 a long line of {\\b words} that does not fit\\par two}";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRichEditCtrl hidden;
        ASSERT_TRUE(hidden.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(10, 10, 110, 110),
                                  &m_parent, kIdRich + 1));
        AfxPumpPendingMessages();
        hidden.ShowWindow(SW_HIDE);
        // m_rich is shared by all rows, and some steps narrow it or set a line width. Both are put
        // back so that each row starts the same for the two windows.
        m_rich.MoveWindow(CRect(10, 10, 110, 110), FALSE);
        m_rich.SetTargetDevice(nullptr, 0);
        // Twice: the second stream finds the layout already held.
        for (int round = 0; round < 2; ++round) {
            In(text, SF_RTF, &hidden);
            In(text);
        }
        c.step(hidden);
        c.step(m_rich);
        AfxPumpPendingMessages();
        // The visible control sets the expected number. More than 2 proves that the text wraps,
        // since its two paragraphs alone would make 2 lines.
        const int lines = m_rich.GetLineCount();
        EXPECT_GT(lines, 2);
        EXPECT_EQ(hidden.GetLineCount(), lines);
        // Equal counts could still hide lines broken at different places, so the line of the last
        // character and the start of the last line are compared too.
        const LONG last = m_rich.GetTextLength();
        EXPECT_EQ(hidden.LineFromChar(last), m_rich.LineFromChar(last));
        EXPECT_EQ(hidden.LineIndex(lines - 1), m_rich.LineIndex(lines - 1));
        hidden.DestroyWindow();
    }
}

TEST_F(RichEdit, FormatRangeRendersIntoTheDeviceContext)
{
    In("{\\rtf1 {\\b Bold} text\\par second\\par third}");
    // 300 by 200 pixels at 96 per inch. FORMATRANGE measures in twips, and a pixel is 1440 / 96 =
    // 15 of them, which is the factor in the rectangles below.
    const HDC dc = CreateDeviceDC(300, 200, 96, 96, FALSE);
    ASSERT_NE(dc, nullptr);
    RECT all{0, 0, 300, 200};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FORMATRANGE fr{};
    fr.hdc = fr.hdcTarget = dc;
    fr.rcPage = RECT{0, 0, 300 * 15, 200 * 15};
    fr.rc = RECT{40 * 15, 20 * 15, 240 * 15, 180 * 15};    // (40, 20)-(240, 180) in pixels
    fr.chrg = CHARRANGE{0, -1};
    const LONG count = m_rich.GetTextLength();
    // The answer is the first character that found no room, which is the length of the text when
    // all of it fits.
    EXPECT_EQ(m_rich.FormatRange(&fr, TRUE), count);
    // A null range makes the control drop what it kept for formatting on this device.
    m_rich.FormatRange(nullptr, FALSE);
    const QImage* image = ImageOfDC(dc);
    ASSERT_NE(image, nullptr);
    EXPECT_GT(InkIn(*image, QRect(40, 20, 200, 160)), 20);
    // The strips left of x = 40 and above y = 20 must stay white, which shows that the offset of
    // rc was turned from twips into pixels correctly.
    EXPECT_EQ(InkIn(*image, QRect(0, 0, 40, 200)), 0);
    EXPECT_EQ(InkIn(*image, QRect(0, 0, 300, 20)), 0);

    // Measuring only: a rectangle one line high holds the first line only.
    fr.rc.bottom = fr.rc.top + 20 * 15;
    const LONG next = m_rich.FormatRange(&fr, FALSE);
    EXPECT_GT(next, 0);
    EXPECT_LT(next, count);
    EXPECT_EQ(next, 10);    // "second" starts after "Bold text" and its break
    DeleteDC(dc);
}

// What a rendering of the whole text, or of its start, gives: the picture and the first
// character left out.
struct CRendering
{
    QImage image;
    LONG next = -1;
};

// Draws the characters from 0 to cpMax, or all for -1, on a new white surface of fixed size, so
// that two results can be compared pixel by pixel. The rectangle in twips is 10 to 220 by 10 to
// 100 pixels. When there is no picture, the image stays null.
CRendering Render(CRichEditCtrl& rich, LONG cpMax)
{
    const HDC dc = CreateDeviceDC(240, 120, 96, 96, FALSE);
    RECT all{0, 0, 240, 120};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FORMATRANGE fr{};
    fr.hdc = fr.hdcTarget = dc;
    fr.rc = fr.rcPage = RECT{150, 150, 3300, 1500};
    fr.chrg = CHARRANGE{0, cpMax};
    CRendering r;
    r.next = rich.FormatRange(&fr, TRUE);
    rich.FormatRange(nullptr, FALSE);
    // The pointer leads to the picture of the device context, so a copy is taken before DeleteDC.
    if (const QImage* image = ImageOfDC(dc))
        r.image = image->copy();
    DeleteDC(dc);
    return r;
}

// Text streamed whole into a hidden window waits until something needs it in the window:
// until then its length and rendering are those of the text in place, and afterwards it is in
// place as it would have been.
TEST_F(RichEdit, HiddenWindowStreamsAsAVisibleOneDoes)
{
    struct Case
    {
        const char* name;
        std::string rtf;
        LONG limit = 0;    // 0: the default
    };
    const Case cases[] = {
        {"plain", "{\\rtf1 plain words}"},
        {"formats", "{\\rtf1 {\\b bold} {\\i italic} {\\ul under} {\\strike out} {\\b0 not}}"},
        {"paragraphs aligned", "{\\rtf1 left\\par\\qc centred\\par\\qr right\\par}"},
        {"fonts and colours",
         "{\\rtf1{\\fonttbl{\\f0 Courier New;}{\\f1 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}"
         "{\\f0\\fs32 big} {\\f1\\cf1 red} {\\fs12 small}}"},
        {"line break and tab", "{\\rtf1 one\\line two\\tab three}"},
        {"beyond the basic plane", "{\\rtf1 caf\\'e9 \\u-10179?\\u-8704? \\u8364? end}"},
        {"empty", "{\\rtf1 }"},
        {"over the limit", "{\\rtf1 first\\par second paragraph}", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRichEditCtrl hidden;
        ASSERT_TRUE(hidden.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(10, 10, 110, 110),
                                  &m_parent, kIdRich + 1));
        AfxPumpPendingMessages();
        hidden.ShowWindow(SW_HIDE);
        for (CRichEditCtrl* rich : {&hidden, &m_rich}) {
            // Set in each row, with 0 for the default, because m_rich would otherwise keep the
            // limit of the row before.
            rich->LimitText(c.limit);
            // Marked as modified beforehand, so that the check at the end of the row proves that
            // streaming cleared the flag.
            rich->SetModify(TRUE);
        }
        const LONG put = In(c.rtf);
        EXPECT_EQ(In(c.rtf, SF_RTF, &hidden), put);

        // Nothing here puts the waiting text in place.
        EXPECT_EQ(hidden.GetTextLength(), m_rich.GetTextLength());
        // The flags decide whether a break counts as one or two and whether characters or bytes
        // are counted, so a single stored length could not answer all four.
        for (const DWORD flags : {GTL_NUMCHARS, GTL_NUMBYTES, GTL_USECRLF | GTL_NUMCHARS,
                                  GTL_USECRLF | GTL_NUMBYTES}) {
            GETTEXTLENGTHEX gtl{flags, 0};
            EXPECT_EQ(hidden.SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl)),
                      m_rich.SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl)))
                << flags;
        }
        EXPECT_EQ(hidden.GetWindowTextLength(), m_rich.GetWindowTextLength());
        // The order matters: the whole text is rendered before a part of it, Text and Out are
        // asked for. Those need the text in place, and a rendering after them would no longer show
        // the waiting state.
        const CRendering whole = Render(m_rich, -1);
        const CRendering waiting = Render(hidden, -1);
        EXPECT_EQ(waiting.next, whole.next);
        EXPECT_TRUE(waiting.image == whole.image);

        // A part of it is rendered from the text in place.
        const LONG part = std::max<LONG>(0, m_rich.GetTextLength() - 3);
        EXPECT_TRUE(Render(hidden, part).image == Render(m_rich, part).image);
        // The whole text once more, now from its place in the window: it must match the picture
        // drawn while it was waiting.
        EXPECT_TRUE(Render(hidden, -1).image == whole.image);
        EXPECT_EQ(Text(&hidden), Text());
        EXPECT_EQ(Out(SF_RTF, &hidden), Out());
        EXPECT_FALSE(hidden.GetModify());
        hidden.DestroyWindow();
    }
}

// A stream into the selection, a read or an edit after a whole stream into a hidden window
// finds the streamed text in place.
TEST_F(RichEdit, HiddenWindowPutsWaitingTextInPlaceFirst)
{
    struct Case
    {
        const char* name;
        // A std::function and not a plain function pointer, because three of the steps capture
        // this to call In.
        std::function<void(CRichEditCtrl& rich)> step;
    };
    const Case cases[] = {
        {"stream into the selection",
         [this](CRichEditCtrl& rich) { In("{\\rtf1 {\\b X}}", SF_RTF | SFF_SELECTION, &rich); }},
        {"replace the selection", [](CRichEditCtrl& rich) { rich.ReplaceSel("Y"); }},
        {"select and format", [](CRichEditCtrl& rich) {
             rich.SetSel(2, 5);
             CHARFORMAT cf{};
             cf.cbSize = sizeof cf;
             cf.dwMask = CFM_ITALIC;
             cf.dwEffects = CFE_ITALIC;
             rich.SetSelectionCharFormat(cf);
         }},
        {"stream again", [this](CRichEditCtrl& rich) { In("{\\rtf1 again}", SF_RTF, &rich); }},
        {"plain text", [this](CRichEditCtrl& rich) { In("a\r\nb", SF_TEXT, &rich); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRichEditCtrl hidden;
        ASSERT_TRUE(hidden.Create(WS_CHILD | ES_MULTILINE, CRect(10, 10, 110, 110), &m_parent,
                                  kIdRich + 1));
        for (CRichEditCtrl* rich : {&hidden, &m_rich}) {
            In("{\\rtf1 old text}", SF_RTF, rich);
            // This caret belongs to the old text. The next stream replaces that text, and the step
            // must then find the new text with the caret where the visible control has it. A stale
            // caret would put the Y or the X in a different place.
            rich->SetSel(4, 4);
            In("{\\rtf1 streamed {\\i words}\\par more}", SF_RTF, rich);
            c.step(*rich);
        }
        EXPECT_EQ(Text(&hidden), Text());
        EXPECT_EQ(Out(SF_RTF, &hidden), Out());
        LONG a = -1, b = -1, x = -1, y = -1;
        hidden.GetSel(a, b);
        m_rich.GetSel(x, y);
        EXPECT_EQ(a, x);
        EXPECT_EQ(b, y);
        hidden.DestroyWindow();
    }
}

// A window hidden only to the program (made before its parent was shown) may still be
// painted by Qt: waiting text goes in before it is.
TEST_F(RichEdit, WaitingTextGoesInBeforeQtPaints)
{
    // Has its own parent, because the fixture's is already visible and the control has to be made
    // before its parent is shown.
    CRichParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Later", WS_OVERLAPPEDWINDOW, 0, 0,
                                300, 200, nullptr, nullptr));
    CRichEditCtrl rich;
    ASSERT_TRUE(rich.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 200, 100), &parent, kIdRich));
    parent.ShowWindow(SW_SHOW);
    AfxPumpPendingMessages();
    // The test rests on this: in a visible window the stream below would put its text in place at
    // once and there would be nothing waiting to be painted.
    ASSERT_FALSE(rich.IsWindowVisible());
    In("{\\rtf1 {\\b WWWW} WWWW}", SF_RTF, &rich);
    QWidget* native = WidgetFromHandle(rich.GetSafeHwnd());
    ASSERT_NE(native, nullptr);
    auto* edit = native->findChild<QTextEdit*>();
    ASSERT_NE(edit, nullptr);
    // grab() makes the viewport paint itself. It has to come before the call of Text, since
    // reading the text puts it in place by itself.
    const QImage painted = edit->viewport()->grab().toImage();
    EXPECT_GT(InkIn(painted, painted.rect()), 20);
    EXPECT_EQ(Text(&rich), "WWWW WWWW");
    parent.DestroyWindow();
}

// Twips become the device's pixels: at twice the resolution the same text is twice as tall.
TEST_F(RichEdit, FormatRangeFollowsTheDeviceResolution)
{
    In("{\\rtf1 Hg}");
    int heights[2] = {0, 0};
    const int dpis[2] = {96, 192};
    for (int k = 0; k < 2; ++k) {
        const int dpi = dpis[k];
        // Two inches by one at either resolution, the same as the 2880 by 1440 twips of the
        // rectangle, so the two runs differ only in pixels per inch.
        const HDC dc = CreateDeviceDC(dpi * 2, dpi, dpi, dpi, FALSE);
        RECT all{0, 0, dpi * 2, dpi};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FORMATRANGE fr{};
        fr.hdc = fr.hdcTarget = dc;
        fr.rc = fr.rcPage = RECT{0, 0, 2880, 1440};
        fr.chrg = CHARRANGE{0, -1};
        m_rich.FormatRange(&fr, TRUE);
        const QImage* image = ImageOfDC(dc);
        int top = -1, bottom = -1;
        // top keeps the first row with ink and bottom moves on to the last, so the height is that
        // of the letters without the blank rows around them.
        for (int y = 0; y < image->height(); ++y)
            if (InkIn(*image, QRect(0, y, image->width(), 1)) > 0) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        heights[k] = bottom - top + 1;
        DeleteDC(dc);
    }
    // Needed besides the comparison below: without any ink both heights would be -1 - (-1) + 1 =
    // 1, and 1 against 2 lies within the tolerance of 3.
    EXPECT_GT(heights[0], 5);
    EXPECT_NEAR(heights[1], 2 * heights[0], 3);
}

TEST_F(RichEdit, ClipboardCarriesRichText)
{
    const UINT rtf = RegisterClipboardFormat(CF_RTF);
    EXPECT_STREQ(AfxClipboardFormatMimeType(rtf), "text/rtf");
    In("{\\rtf1 plain {\\b strong}}");
    // "plain " takes the positions 0 to 5, so this is "strong".
    m_rich.SetSel(6, 12);
    m_rich.Copy();
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE block = GetClipboardData(rtf);
    ASSERT_NE(block, nullptr);
    // Copied into a string while the block is locked. The clipboard goes on owning the block, so
    // it is unlocked here but not freed.
    const std::string copied(static_cast<const char*>(GlobalLock(block)));
    GlobalUnlock(block);
    const HANDLE text = GetClipboardData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "strong");
    GlobalUnlock(text);
    CloseClipboard();
    EXPECT_TRUE(RunWith(Rtf::Read(copied), U"strong")->format.bold);

    CRichEditCtrl other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(150, 10, 250, 110),
                             &m_parent, kIdRich + 1));
    EXPECT_TRUE(other.CanPaste());
    EXPECT_TRUE(other.CanPaste(rtf));
    other.Paste();
    EXPECT_EQ(Text(&other), "strong");
    EXPECT_TRUE(RunWith(Rtf::Read(Out(SF_RTF, &other)), U"strong")->format.bold);

    // Rich text another program put there, under either of its types.
    for (const char* type : {"text/rtf", "application/rtf"}) {
        SCOPED_TRACE(type);
        // The clipboard takes ownership in setMimeData, so nothing deletes it here.
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(type), QByteArray("{\\rtf1 {\\i outside}}"));
        // The plain form lies beside the rich one. Italic in the result shows that the control
        // preferred the rich one.
        mime->setText(QStringLiteral("outside"));
        QGuiApplication::clipboard()->setMimeData(mime);
        AfxPumpPendingMessages();
        other.SetSel(0, -1);
        other.Paste();
        EXPECT_EQ(Text(&other), "outside");
        EXPECT_TRUE(RunWith(Rtf::Read(Out(SF_RTF, &other)), U"outside")->format.italic);
    }
    // Plain text only.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Removes the rich text left by the loop; Paste would otherwise have it to choose from.
    EmptyClipboard();
    // The text is 6 characters and a terminator, 7 bytes. SetClipboardData wants a movable block
    // and owns it afterwards, so there is no GlobalFree.
    const HGLOBAL plain = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::strcpy(static_cast<char*>(GlobalLock(plain)), "{\\b x}");
    GlobalUnlock(plain);
    SetClipboardData(CF_TEXT, plain);
    CloseClipboard();
    other.SetSel(0, -1);
    other.Paste();
    // Offered as CF_TEXT, the markup stays plain characters and does not turn into a bold x.
    EXPECT_EQ(Text(&other), "{\\b x}");
    other.SetReadOnly(TRUE);
    // The clipboard still holds its text, so it is the read-only state alone that makes the answer
    // false.
    EXPECT_FALSE(other.CanPaste());
}

} // namespace
