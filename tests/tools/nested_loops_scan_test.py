#!/usr/bin/env python3
"""The nested-loop check's reading of source: each kind of loop and each place a definition or
a call can be is found, a call that cannot reach a loop is not, and the check fails on a
function missing from the list, a row no function matches and a row whose loops changed."""

import io
import pathlib
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import nested_loops  # noqa: E402
import nested_loops_test  # noqa: E402


def loops_of(files):
    """{function: loops text} for sources given as {path: text}."""
    program = nested_loops.Program()
    for path, text in files.items():
        program.parse(path, text)
    return {fn.name: nested_loops_test.loops_text(kinds, via)
            for fn, (kinds, via) in nested_loops.Graph(program).walk().items()}


# Each row: a name, the sources, the function that must be found and its loops text.
FOUND = [
    ("popup menu through CMenu",
     {"a.cpp": "void CView1::OnContextMenu(CWnd*, CPoint p)\n{\n    CMenu menu;\n"
               "    menu.GetSubMenu(0)->TrackPopupMenu(0, p.x, p.y, this);\n}\n"},
     "CView1::OnContextMenu", "TrackPopupMenu"),
    ("popup menu of the system, returning the command",
     {"g.cpp": "static void OnRightClick(Graph& c, POINT pt)\n{\n"
               "    const int chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD, pt.x, pt.y, w, 0);\n"
               "    c.Do(chosen);\n}\n"},
     "OnRightClick", "TrackPopupMenu"),
    ("Qt menu's exec",
     {"q.cpp": "void Show(QMenu& menu) { menu.exec(QCursor::pos()); }\n"},
     "Show", "exec"),
    ("Qt event loop's exec through a pointer",
     {"q.cpp": "int Wait(QEventLoop* loop)\n{\n    return loop->exec();\n}\n"},
     "Wait", "exec"),
    ("Qt dialog's exec from its own class",
     {"q.cpp": "int CAsk::Run() { return QDialog::exec(); }\n"},
     "CAsk::Run", "exec"),
    ("pump written by hand",
     {"t.cpp": "void CBeam::Track()\n{\n    MSG msg;\n"
               "    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))\n"
               "        ::DispatchMessage(&msg);\n}\n"},
     "CBeam::Track", "PeekMessage/DispatchMessage"),
    ("pump on GetMessage",
     {"t.cpp": "void Run()\n{\n    MSG m;\n    while (GetMessage(&m, 0, 0, 0) > 0)\n"
               "        DispatchMessage(&m);\n}\n"},
     "Run", "PeekMessage/DispatchMessage"),
    ("modal loop of a window",
     {"w.cpp": "int CPopup::Show() { return RunModalLoop(MLF_SHOWONIDLE); }\n"},
     "CPopup::Show", "RunModalLoop"),
    ("a framework helper that runs a file dialog",
     {"d.cpp": "BOOL CDoc1::SaveCopy() { return DoSave(nullptr, FALSE); }\n"},
     "CDoc1::SaveCopy", "DoSave"),
    ("an exception's report is a box",
     {"d.cpp": "void Load()\n{\n    try {\n        Read();\n    } catch (CFileException* e) {\n"
               "        e->ReportError();\n        e->Delete();\n    }\n}\n"},
     "Load", "ReportError"),
    ("definition in a header, inline in its class",
     {"a.h": "class CBox\n{\npublic:\n    void Tell() const\n    {\n"
             "        AfxMessageBox(\"x\");\n    }\n};\n"},
     "CBox::Tell", "AfxMessageBox"),
    ("indented definition in a namespace",
     {"a.cpp": "namespace {\n\n    void Warn(const char* text)\n    {\n"
               "        AfxMessageBox(text);\n    }\n\n}\n"},
     "Warn", "AfxMessageBox"),
    ("definition after a macro without a semicolon",
     {"a.cpp": "IMPLEMENT_DYNCREATE(CView2, CView)\nBEGIN_MESSAGE_MAP(CView2, CView)\n"
               "    ON_WM_RBUTTONUP()\nEND_MESSAGE_MAP()\n"
               "void CView2::OnRButtonUp(UINT, CPoint) { AfxMessageBox(\"y\"); }\n"},
     "CView2::OnRButtonUp", "AfxMessageBox"),
    ("constructor with a member-initializer list",
     {"a.cpp": "CPort::CPort(const char* name)\n    : m_name{name}, m_open(false)\n{\n"
               "    if (!Open())\n        AfxMessageBox(name);\n}\n"},
     "CPort::CPort", "AfxMessageBox"),
    ("caller of a box wrapper",
     {"a.cpp": "static void ShowFileMessage(const char* t) { AfxMessageBox(t); }\n"
               "BOOL CIni::Read()\n{\n    if (!Load()) {\n        ShowFileMessage(\"no\");\n"
               "        return FALSE;\n    }\n    return TRUE;\n}\n"},
     "CIni::Read", "via `ShowFileMessage`"),
    ("caller of a caller",
     {"a.cpp": "void Box() { AfxMessageBox(\"z\"); }\nvoid Middle() { Box(); }\n"
               "void CApp::Start() { Middle(); }\n"},
     "CApp::Start", "via `Middle`"),
    ("call through a qualified name",
     {"a.cpp": "void CUtil::Ask() { AfxMessageBox(\"q\"); }\n"
               "void Other() { CUtil::Ask(); }\n"},
     "Other", "via `CUtil::Ask`"),
    ("call through a member pointer of a program class",
     {"a.h": "class CDevice { public: void Open(); };\n"
             "class CFrame { void OnCmd(); CDevice* m_pDevice; };\n",
      "a.cpp": "void CDevice::Open() { AfxMessageBox(\"busy\"); }\n"
               "void CFrame::OnCmd() { m_pDevice->Open(); }\n"},
     "CFrame::OnCmd", "via `CDevice::Open`"),
    ("virtual call through an interface reaches its implementation",
     {"i.h": "class IDialogs { public: virtual int EditKW() = 0; };\n"
             "class CDialogs : public IDialogs { public: int EditKW() override; };\n",
      "i.cpp": "int CDialogs::EditKW() { CDialogKW d; return d.DoModal(); }\n"
               "void CDoc3::Edit(IDialogs* dialogs) { dialogs->EditKW(); }\n"},
     "CDoc3::Edit", "via `CDialogs::EditKW`"),
    ("call of a base's virtual reaches the override below",
     {"v.h": "class CBase { public: void Refresh(); virtual void Update(); };\n"
             "class CLeaf : public CBase { public: void Update() override; };\n",
      "v.cpp": "void CBase::Refresh() { Update(); }\n"
               "void CLeaf::Update() { AfxMessageBox(\"w\"); }\n"},
     "CBase::Refresh", "via `CLeaf::Update`"),
    ("a local made with new of a looping constructor",
     {"c.cpp": "CPort2::CPort2() { AfxMessageBox(\"p\"); }\n"
               "void Make() { auto* p = new CPort2; p->Use(); }\n",
      "c.h": "class CPort2 { public: CPort2(); void Use(); };\n"},
     "Make", "via `CPort2::CPort2`"),
    ("receiver typed by the return type of a call",
     {"r.h": "class CDevPort { public: BOOL WakeUp(int); };\n"
             "class CIface { public: CDevPort* GetDevicePort() { return m_p; } CDevPort* m_p; };\n",
      "r.cpp": "BOOL CDevPort::WakeUp(int) { AfxMessageBox(\"asleep\"); return FALSE; }\n"
               "void CMain::Sync(CIface* i) { i->GetDevicePort()->WakeUp(1); }\n"},
     "CMain::Sync", "via `CDevPort::WakeUp`"),
    ("element of a member container",
     {"e.h": "class CData { public: void Store(CArchive&); };\n"
             "class CDoc4 { void Serialize(CArchive&); std::vector<CData*> m_members; };\n",
      "e.cpp": "void CData::Store(CArchive&) { AfxMessageBox(\"full\"); }\n"
               "void CDoc4::Serialize(CArchive& ar) { m_members[0]->Store(ar); }\n"},
     "CDoc4::Serialize", "via `CData::Store`"),
    ("a dialog's check of its fields runs its own exchange",
     {"d.h": "class CDlgA : public CDialog { void DoDataExchange(CDataExchange*) override;\n"
             "    void OnOK() override; int m_n; };\n",
      "d.cpp": "void CDlgA::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, 1, m_n); }\n"
               "void CDlgA::OnOK() { if (!UpdateData(TRUE)) return; EndDialog(IDOK); }\n"},
     "CDlgA::OnOK", "via `UpdateData`"),
]

# Each row: a name, the sources, and a function that must not be found.
NOT_FOUND = [
    ("a loop's name in a comment or a string",
     {"a.cpp": "void Quiet()\n{\n    // AfxMessageBox(\"no\");\n"
               "    Log(\"DoModal() is not called here\");\n}\n"},
     "Quiet"),
    ("PeekMessage that only drops keys",
     {"a.cpp": "void Drop()\n{\n    MSG m;\n"
               "    while (PeekMessage(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {}\n}\n"},
     "Drop"),
    ("a member call on a framework type does not reach a program function of the same name",
     {"a.cpp": "void CIni2::Read() { AfxMessageBox(\"x\"); }\n"
               "void Copy(CFile& file) { char b[4]; file.Read(b, 4); }\n"},
     "Copy"),
    ("a file-local function of another file",
     {"a.cpp": "static void Tell() { AfxMessageBox(\"a\"); }\n",
      "b.cpp": "static void Tell() {}\nvoid UseB() { Tell(); }\n"},
     "UseB"),
    ("a dialog's check of its fields does not run another dialog's exchange",
     {"d.h": "class CDlgA : public CDialog { void DoDataExchange(CDataExchange*) override; };\n"
             "class CDlgB : public CDialog { void DoDataExchange(CDataExchange*) override;\n"
             "    void OnApply(); };\n",
      "d.cpp": "void CDlgA::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, 1, m_n); }\n"
               "void CDlgB::DoDataExchange(CDataExchange* pDX) { DDX_Check(pDX, 2, m_b); }\n"
               "void CDlgB::OnApply() { UpdateData(TRUE); }\n"},
     "CDlgB::OnApply"),
    ("a declaration is no definition",
     {"a.h": "class CQuiet { public: void Ask(); int DoModal(); };\nvoid Free(int a);\n"},
     "CQuiet::Ask"),
]


class FindsLoops(unittest.TestCase):
    def test_found(self):
        for name, files, function, loops in FOUND:
            with self.subTest(name):
                found = loops_of(files)
                self.assertIn(function, found)
                self.assertEqual(found[function], loops)

    def test_not_found(self):
        for name, files, function in NOT_FOUND:
            with self.subTest(name):
                self.assertNotIn(function, loops_of(files))


LOOPING = ("void CIni::Read() { ShowFileMessage(\"no\"); }\n"
           "void ShowFileMessage(const char* t) { AfxMessageBox(t); }\n")
ROWS = ("| File | Function | Loop | Reads again after it |\n|---|---|---|---|\n"
        "| `app/Ini.cpp` | `CIni::Read` | via `ShowFileMessage` | nothing after the box |\n"
        "| `app/Ini.cpp` | `ShowFileMessage` | AfxMessageBox | nothing |\n")


class ChecksTheList(unittest.TestCase):
    """The check against a small tree: the source and the list in docs/."""

    def run_check(self, source, rows, doc="nested-loops.md"):
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            (root / "app").mkdir()
            (root / "docs").mkdir()
            (root / "app" / "Ini.cpp").write_text(source)
            (root / "docs" / doc).write_text(rows)
            out = io.StringIO()
            argv = sys.argv
            sys.argv = ["nested_loops_test.py", tmp]
            try:
                with redirect_stdout(out):
                    code = nested_loops_test.main()
            finally:
                sys.argv = argv
            return code, out.getvalue()

    def test_cases(self):
        cases = [
            ("every row listed", LOOPING, ROWS, 0, ""),
            ("a caller missing", LOOPING, ROWS.replace(ROWS.splitlines()[2] + "\n", ""), 1,
             "not in docs/nested-loops.md: | `app/Ini.cpp` | `CIni::Read` |"),
            ("a row whose function runs no loop any more",
             "void CIni::Read() {}\nvoid ShowFileMessage(const char* t) { AfxMessageBox(t); }\n",
             ROWS, 1, "runs no loop there: app/Ini.cpp CIni::Read"),
            ("a row whose loops changed",
             LOOPING.replace("AfxMessageBox(t)", "CDialogX d; d.DoModal()"), ROWS, 1,
             "runs other loops than docs/nested-loops.md says: app/Ini.cpp ShowFileMessage"),
            ("a row with no word on what it reads again", LOOPING,
             ROWS.replace("nothing after the box", ""), 1, "has no word on what it reads"),
            ("a row of the program in the grid's list", LOOPING, ROWS, 1,
             "listed in docs/nested-loops-grid.md, belongs in docs/nested-loops.md"),
        ]
        for name, source, rows, code, message in cases:
            with self.subTest(name):
                doc = "nested-loops-grid.md" if "grid's list" in name else "nested-loops.md"
                got_code, out = self.run_check(source, rows, doc)
                self.assertEqual(got_code, code, out)
                self.assertIn(message, out)


if __name__ == "__main__":
    unittest.main()
