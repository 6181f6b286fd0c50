"""Finds the functions of the program that run a nested loop, directly or through a callee.

A small reader of C++ source, no compiler: it finds every function definition (in a .cpp or a
header, at the margin, indented, in a class body), the loops each one starts itself and the
calls it makes, then walks the calls back from the loops. Calls are matched by name:

- `A::f(...)` means A's f or, when A has none, its bases'; `f(...)` inside a member of A means
  A's f (or its bases', and the overrides below them) when that class line has one, else a free
  f, the one of the same file first;
- `x.f(...)` and `x->f(...)` take the type x was declared with: a parameter, a local (`auto`
  only from `new A`, a cast to A or a function whose declared return type is known), `this`, a
  member of the class, the element type of a container (`x[i]->f()`) or the return type of a
  call (`g()->f()`). On a program class that means
  its f, its bases' and every override below it; on a class of the framework, of Qt or of the
  standard library, only the program's overrides of f below that class; on a receiver whose type
  is not known, every f of the program;
- `new A(...)`, `A name(...)`, `A name;`, `A(...)`, `A{...}` and `std::make_unique<A>(...)`
  call A's constructors.

The framework is not walked: its functions that run a loop are PRIMITIVES, and those that run
a loop only through the program's overrides are CALLBACKS. What the walk cannot see: a
function called through a pointer or a stored callback, a handler reached through a sent
message, a destructor. A lambda's body counts as its enclosing function's.
"""

import re

# The framework's calls that run a loop before they return, by the name the program calls
# them, and the kind the list shows: boxes, dialogs, common dialogs, popup menus, pumps and the
# framework's helpers that run one of those (a save's file dialog, a close's question, an
# exception's report, printing's dialog).
PRIMITIVES = {
    "AfxMessageBox": "AfxMessageBox",
    "MessageBox": "MessageBox",
    "DoMessageBox": "MessageBox",
    "ReportError": "ReportError",
    "DoModal": "DoModal",
    "RunModalLoop": "RunModalLoop",
    "DialogBox": "DoModal",
    "DialogBoxParam": "DoModal",
    "DialogBoxIndirect": "DoModal",
    "DialogBoxIndirectParam": "DoModal",
    "TrackPopupMenu": "TrackPopupMenu",
    "TrackPopupMenuEx": "TrackPopupMenu",
    "DoPromptFileName": "DoPromptFileName",
    "DoPrintDialog": "DoPrintDialog",
    "AfxDoPrintDialog": "DoPrintDialog",
    "PrintDlg": "DoPrintDialog",
    "GetOpenFileName": "FileDialog",
    "GetSaveFileName": "FileDialog",
    "ChooseColor": "ColorDialog",
    "ChooseFont": "FontDialog",
    "SHBrowseForFolder": "FolderDialog",
    "AfxPumpPendingMessages": "AfxPumpPendingMessages",
    "AfxPumpMessage": "PumpMessage",
    "PumpMessage": "PumpMessage",
    "OnIdle": "OnIdle",
    "DoSave": "DoSave",
    "DoFileSave": "DoSave",
    "OnFileSave": "DoSave",
    "OnFileSaveAs": "DoSave",
    "SaveModified": "SaveModified",
    "SaveAllModified": "SaveModified",
    "CanCloseFrame": "SaveModified",
    "OnFileOpen": "DoPromptFileName",
    "OnFilePrint": "DoPrintDialog",
    "OnFilePrintSetup": "DoPrintDialog",
    "DoPreparePrinting": "DoPrintDialog",
    "AfxReportPrintStartFailure": "ReportError",
    "AfxReportPrintEndFailure": "ReportError",
    "ReportSaveLoadException": "ReportError",
    # The document's own open and save tell a failure in a box.
    "OnOpenDocument": "ReportError",
    "OnSaveDocument": "ReportError",
    # A value the dialog's field cannot hold is told in a box.
    "DDX_Text": "DDX",
    "DDV_MaxChars": "DDX",
    "DDV_MinMaxInt": "DDX",
}
# Framework functions whose names the program's own functions share, which start a loop of
# their own where the program's do not: CWinApp::Run is the program's main loop.
NOT_PRIMITIVES = {"Run"}
# Qt's own nested loops (QDialog::exec, QMenu::exec, QEventLoop::exec, QDrag::exec) and the
# framework's CQtModalDialog::Exec over them.
QT_EXEC = {"exec", "Exec"}
# A loop written by hand: a function that takes messages off the queue and dispatches them.
PUMP_TAKE = {"PeekMessage", "GetMessage"}
PUMP_DISPATCH = {"DispatchMessage"}
# Framework functions that run the program's overrides of these: they run a loop when one of
# those overrides does.
CALLBACKS = {
    "UpdateAllViews": ("OnUpdate",),
    "SendInitialUpdate": ("OnInitialUpdate",),
    "OpenDocumentFile": ("OnOpenDocument", "OnNewDocument", "OnInitialUpdate"),
    "OnFileNew": ("OnNewDocument", "OnInitialUpdate"),
    "CloseAllDocuments": ("SaveModified", "CanCloseFrame", "OnCloseDocument"),
    "OnClose": ("SaveModified", "CanCloseFrame", "OnCloseDocument"),
    "UpdateData": ("DoDataExchange",),
    "OnOK": ("DoDataExchange",),
    "CreateView": ("OnCreate", "OnInitialUpdate"),
    "InitialUpdateFrame": ("OnInitialUpdate",),
    "OnWindowNew": ("OnCreate", "OnInitialUpdate"),
}
# Those of them that run the overrides of the object they are called on.
SAME_OBJECT = {"UpdateData", "OnOK"}

KEYWORDS = {
    "if", "while", "for", "switch", "return", "sizeof", "alignof", "decltype", "catch", "throw",
    "static_cast", "dynamic_cast", "const_cast", "reinterpret_cast", "new", "delete", "do",
    "else", "case", "default", "typeid", "noexcept", "static_assert", "operator", "co_return",
    "requires", "alignas", "using", "typedef", "template", "typename", "this", "goto",
    "__attribute__", "defined",
}
TRAILERS = {"const", "noexcept", "override", "final", "volatile", "&", "&&", "throw", "try",
            "mutable", "constexpr", "->"}
NOT_TYPES = KEYWORDS | {"const", "static", "mutable", "volatile", "inline", "constexpr", "struct",
                        "class", "unsigned", "signed", "virtual", "explicit", "extern", "auto",
                        "public", "private", "protected", "friend", "enum", "else", "return"}
HOLDERS = {"unique_ptr", "shared_ptr", "weak_ptr", "CGuardedPtr", "QPointer", "optional",
           "reference_wrapper", "std"}
CONTAINERS = {"vector", "map", "set", "array", "list", "deque", "unordered_map", "unordered_set",
              "span", "function", "pair", "tuple", "CArray", "CTypedPtrArray", "CPtrArray",
              "CObArray", "CTypedPtrList", "CPtrList", "CObList", "CMap", "CList"}

TOKEN = re.compile(r"""
    //[^\n]*|/\*.*?\*/
  | ^[ \t]*\#(?:[^\n\\]|\\.|\\\n)*
  | (?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"
  | (?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*"
  | (?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*'
  | [A-Za-z_]\w*
  | \.?\d(?:[eEpP][+-]|[\w.'])*
  | ::|->|&&|\S
""", re.S | re.X | re.M)


class Token:
    __slots__ = ("kind", "text", "offset")

    def __init__(self, kind, text, offset):
        self.kind, self.text, self.offset = kind, text, offset

    def __repr__(self):
        return self.text


def tokenize(text):
    """Names, numbers, strings and operators; comments and preprocessor lines go."""
    tokens = []
    for m in TOKEN.finditer(text):
        word = m.group()
        first = word[0]
        if first == "/" and len(word) > 1 and word[1] in "/*" or first == "#" or \
                first in " \t" and word.lstrip()[:1] == "#":
            continue
        if first.isalpha() or first == "_":
            kind = "name"
            if word in ("R", "u8", "u", "U", "L"):
                kind = "name"
            elif word[-1] in "\"'" and len(word) > 1:
                kind = "string"
        elif first in "\"'":
            kind = "string"
        elif first.isdigit() or first == "." and len(word) > 1:
            kind = "number"
        else:
            kind = "op"
        tokens.append(Token(kind, word, m.start()))
    return tokens


PAIRS = {"(": ")", "[": "]", "{": "}"}


def matching(tokens, i, end=None):
    """Index of the bracket that closes tokens[i] ('(', '[' or '{'); end-1 when none does."""
    end = len(tokens) if end is None else end
    opener, closer = tokens[i].text, PAIRS[tokens[i].text]
    depth = 0
    for j in range(i, end):
        if tokens[j].kind != "op":
            continue
        t = tokens[j].text
        if t == opener:
            depth += 1
        elif t == closer:
            depth -= 1
            if depth == 0:
                return j
    return end - 1


def opening(tokens, i):
    """Index of the bracket that opens tokens[i] (')', ']' or '>'); -1 when none does."""
    closer = tokens[i].text
    opener = {")": "(", "]": "[", ">": "<"}[closer]
    depth = 0
    for j in range(i, -1, -1):
        if tokens[j].text == closer:
            depth += 1
        elif tokens[j].text == opener:
            depth -= 1
            if depth == 0:
                return j
    return -1


def skip_angles(tokens, i, end):
    """tokens[i] is the '<' of a template argument list: the index after its '>', or i + 1
    when it was a comparison."""
    depth = 0
    j = i
    while j < end:
        t = tokens[j].text
        if tokens[j].kind == "op":
            if t == "<":
                depth += 1
            elif t == ">":
                depth -= 1
                if depth == 0:
                    return j + 1
            elif t in ("(", "["):
                j = matching(tokens, j, end)
            elif t in (";", "{", "}", "&&", "||", "=", ")"):
                return i + 1
        j += 1
    return i + 1


class Function:
    """A definition: its qualified name, where it is, and what it starts and calls."""

    def __init__(self, name, path, line, local):
        self.name = name            # "CView::OnDraw", "ShowBox", "Outer::Inner::Run"
        self.cls = name.rsplit("::", 1)[0] if "::" in name else None
        self.short = name.rsplit("::", 1)[-1]
        self.path = path
        self.line = line
        self.local = local          # static or in an unnamed namespace: seen only in its file
        self.loops = set()          # the kinds it starts itself
        self.calls = []             # Call
        self.variables = {}         # parameter and local names -> type


class Call:
    __slots__ = ("name", "qualifier", "receiver", "line")

    def __init__(self, name, qualifier=None, receiver=None, line=0):
        self.name = name            # "f", or the class for a constructor ("A::A")
        self.qualifier = qualifier  # "A" for A::f(), "" for ::f(), None for f()
        self.receiver = receiver    # for x.f(): the declared type, "?" when unknown
        self.line = line


class Program:
    """Every definition, class and declared return type of the files parsed."""

    def __init__(self):
        self.functions = []
        self.bases = {}             # class -> [base class names]
        self.members = {}           # class -> {member: type}
        self.returns = {}           # function's short name -> set of declared return types
        self.program_classes = set()   # classes the walked files declare or define members of

    def parse(self, path, text, walk=True):
        """Reads one file; walk=False keeps only its classes and declarations (a framework
        header: its functions are not walked)."""
        tokens = tokenize(text)
        reader = Reader(self, path, tokens, walk)
        reader.text = text
        reader.scan(0, len(tokens), None, False)
        if walk:
            self.program_classes.update(reader.classes)


class Reader:
    def __init__(self, program, path, tokens, walk):
        self.program, self.path, self.tokens, self.walk = program, path, tokens, walk
        self.classes = set()

    def scan(self, start, end, cls, local):
        toks = self.tokens
        i = stmt = start
        while i < end:
            t = toks[i]
            if t.kind == "name" and t.text in ("public", "private", "protected", "signals",
                                               "slots") and i + 1 < end and \
                    toks[i + 1].text == ":":
                i = stmt = i + 2
                continue
            if t.kind != "op":
                i += 1
                continue
            if t.text == ";":
                self.declaration(stmt, i, cls)
                i = stmt = i + 1
            elif t.text == "}":
                i = stmt = i + 1
            elif t.text == "(":
                close = matching(toks, i, end)
                after = toks[close + 1] if close + 1 < end else None
                # A macro's call ends a statement: IMPLEMENT_DYNCREATE(...) void f() {...}
                if after is not None and after.kind == "name" and after.text not in TRAILERS:
                    i = stmt = close + 1
                else:
                    i = close + 1
            elif t.text == "[":
                i = matching(toks, i, end) + 1
            elif t.text == "{":
                i = stmt = self.block(stmt, i, end, cls, local)
            else:
                i += 1

    def block(self, stmt, brace, end, cls, local):
        """A brace at statement level: a namespace, class, function or initializer. Returns
        the index after what it took."""
        toks = self.tokens
        close = matching(toks, brace, end)
        while stmt < brace and toks[stmt].text == "template":
            stmt = skip_angles(toks, stmt + 1, brace) if toks[stmt + 1].text == "<" else stmt + 1
        head = toks[stmt:brace]
        words = [t.text for t in head]
        if not words or words[0] == "namespace":
            named = len(words) > 1
            self.scan(brace + 1, close, cls, local or (words[:1] == ["namespace"] and not named))
            return close + 1
        if words[0] == "extern" and len(head) > 1 and head[1].kind == "string":
            self.scan(brace + 1, close, cls, local)
            return close + 1
        if words[0] == "enum" or "operator" in words:
            return close + 1
        first_paren = words.index("(") if "(" in words else len(words)
        if "=" in words[:first_paren]:
            return close + 1                                # an initializer
        for k, w in enumerate(words[:first_paren]):
            if w in ("class", "struct", "union"):
                name = self.class_name(head[k + 1:])
                if name is None:
                    return close + 1
                full = f"{cls}::{name}" if cls else name
                self.program.bases.setdefault(name, []).extend(self.base_names(head[k + 1:]))
                self.program.members.setdefault(name, {})
                self.classes.add(name)
                self.collect_members(brace + 1, close, name)
                self.scan(brace + 1, close, full, local)
                return close + 1
        return self.function(stmt, brace, end, cls, local)

    def class_name(self, rest):
        names = []
        for t in rest:
            if t.text in (":", "{"):
                break
            if t.text == "<":
                break
            if t.kind == "name" and t.text not in ("final", "alignas"):
                names.append(t.text)
        return names[-1] if names else None

    def base_names(self, rest):
        words = [t.text for t in rest]
        if ":" not in words:
            return []
        bases = []
        depth = 0
        for t in rest[words.index(":") + 1:]:
            if t.text == "<":
                depth += 1
            elif t.text == ">":
                depth -= 1
            elif t.kind == "name" and depth == 0 and \
                    t.text not in ("public", "private", "protected", "virtual", "std"):
                bases.append(t.text)
        return bases

    def collect_members(self, start, end, cls):
        """Data members' types: "CType* m_p;", "std::unique_ptr<CType> m_p{};"."""
        toks = self.tokens
        members = self.program.members[cls]
        i = stmt = start
        while i < end:
            t = toks[i].text
            if toks[i].kind == "name" and t in ("public", "private", "protected") and \
                    i + 1 < end and toks[i + 1].text == ":":
                i = stmt = i + 2
                continue
            if t in ("(", "["):
                i = matching(toks, i, end) + 1
                # A macro's call ends a declaration: DECLARE_MESSAGE_MAP() CType m_x;
                if t == "(" and i < end and toks[i].kind == "name" and \
                        toks[i].text not in TRAILERS:
                    stmt = i
                continue
            if t in (";", "=", "{"):
                decl = toks[stmt:i]
                words = [x.text for x in decl]
                if "(" not in words and len(decl) >= 2 and decl[-1].kind == "name" and \
                        words[0] not in ("using", "typedef", "friend", "class", "struct",
                                         "enum", "union"):
                    typ = type_of(decl[:-1])
                    if typ:
                        members[decl[-1].text] = typ
                    elem = element_of(decl[:-1])
                    if elem:
                        members[decl[-1].text + "[]"] = elem
                if t == "{":
                    i = matching(toks, i, end) + 1
                    # A function's body ends its declaration; a brace initializer does not.
                    if "(" in words or words[:1] in (["class"], ["struct"], ["enum"],
                                                      ["union"]):
                        stmt = i
                    continue
                while i < end and toks[i].text != ";":
                    if toks[i].text in ("{", "(", "["):
                        i = matching(toks, i, end)
                    i += 1
                i = stmt = i + 1
                continue
            i += 1

    def declarator(self, stmt, brace):
        """The '(' of a function's parameters in tokens[stmt:brace], and its name parts."""
        toks = self.tokens
        i = stmt
        while i < brace:
            t = toks[i]
            if t.text == "<" and i > stmt and toks[i - 1].kind == "name":
                after = skip_angles(toks, i, brace)
                if after < brace and toks[after].text == "(" and after > i + 1:
                    return after, self.name_parts(stmt, i - 1)
                i = after
                continue
            if t.text == "(":
                prev = toks[i - 1] if i > stmt else None
                if prev is not None and prev.kind == "name" and prev.text not in KEYWORDS:
                    return i, self.name_parts(stmt, i - 1)
                i = matching(toks, i, brace) + 1
                continue
            i += 1
        return None, None

    def name_parts(self, stmt, last):
        toks = self.tokens
        parts = [toks[last].text]
        j = last - 1
        if j >= stmt and toks[j].text == "~":
            parts[0] = "~" + parts[0]
            j -= 1
        while j - 1 >= stmt and toks[j].text == "::" and toks[j - 1].kind in ("name", "op"):
            if toks[j - 1].text == ">":                  # A<T>::f
                j = opening(toks, j - 1)
                if j < stmt + 1:
                    break
                parts.insert(0, toks[j - 1].text)
                j -= 2
                continue
            parts.insert(0, toks[j - 1].text)
            j -= 2
        return parts

    def function(self, stmt, brace, end, cls, local):
        toks = self.tokens
        close = matching(toks, brace, end)
        paren, parts = self.declarator(stmt, brace)
        if paren is None:
            return close + 1
        params_close = matching(toks, paren, brace + 1)
        # After the parameters: trailers, a trailing return type, a member-initializer list.
        k = params_close + 1
        body = brace
        while k < brace:
            w = toks[k].text
            if w == ":":
                body = self.after_init_list(k + 1, end)
                break
            if w == "(":
                k = matching(toks, k, brace) + 1
                continue
            if w == "=":
                return close + 1
            k += 1
        if toks[body].text != "{":
            return close + 1
        body_close = matching(toks, body, end)
        words = [t.text for t in toks[stmt:paren]]
        qualified = parts if len(parts) > 1 or not cls else cls.split("::") + parts
        if qualified[-1] in KEYWORDS or not self.walk:
            return body_close + 1
        owner = "::".join(qualified[:-1]) or None
        typ = type_of(toks[stmt:paren - (2 * (len(parts) - 1) + 1)])
        if typ:
            self.program.returns.setdefault(parts[-1], set()).add(typ)
        line = self.text.count("\n", 0, toks[paren - 1].offset) + 1
        fn = Function("::".join(qualified), self.path, line,
                      local or ("static" in words and owner is None))
        fn.params = toks[paren + 1:params_close + 1]
        fn.body = toks[params_close + 1:body_close]      # the initializer list's calls count
        self.program.functions.append(fn)
        return body_close + 1

    def after_init_list(self, k, end):
        """k follows the ':' of a member-initializer list: the index of the body's '{'."""
        toks = self.tokens
        while k < end:
            w = toks[k].text
            if w in ("(", "{"):
                k = matching(toks, k, end) + 1
                if k < end and toks[k].text == ",":
                    k += 1
                    continue
                if k < end and toks[k].text == "{":
                    return k
                continue
            if w == "<":
                k = skip_angles(toks, k, end)
                continue
            k += 1
        return end - 1

    def declaration(self, stmt, end, cls):
        """A declaration ending in ';': a function's declared return type, for g()->f()."""
        toks = self.tokens
        paren, parts = self.declarator(stmt, end)
        if paren is None or parts is None:
            return
        before = toks[stmt:paren - (2 * (len(parts) - 1) + 1)]
        typ = type_of(before)
        if typ:
            self.program.returns.setdefault(parts[-1].lstrip("~"), set()).add(typ)


def element_of(decl):
    """The element class of a container's declaration: 'std::vector<CDoc*>' -> CDoc,
    'CTypedPtrArray<CObArray, CData*>' -> CData, 'CView* m_views[4]' -> CView."""
    words = [t.text for t in decl]
    if "<" in words:
        names = [t.text for t in decl[words.index("<"):] if t.kind == "name" and
                 t.text not in NOT_TYPES and t.text not in HOLDERS and
                 t.text not in CONTAINERS]
        return names[-1] if names else None
    return type_of(decl)


def type_of(decl):
    """The class a declaration's type names: 'const CDoc*' -> CDoc, 'std::unique_ptr<CDoc>' ->
    CDoc, 'CGuardedPtr<CView>' -> CView, 'A::B' -> B; None for auto and containers."""
    names = []
    for t in decl:
        if t.kind == "name" and t.text not in NOT_TYPES:
            names.append(t.text)
        elif t.text in ("(", "=", ","):
            names = []
    while len(names) >= 2 and names[0] in HOLDERS:
        names = names[1:]
    if not names or names[0] in CONTAINERS or names[0] in HOLDERS:
        return None
    if len(names) >= 2 and "::" in [t.text for t in decl] and "<" not in [t.text for t in decl]:
        return names[-1]
    return names[0]


# ---- the body of a function: loops it starts, calls it makes, types of its names ----

CASTS = {"static_cast", "dynamic_cast", "reinterpret_cast", "const_cast", "DYNAMIC_DOWNCAST",
         "STATIC_DOWNCAST", "make_unique", "make_shared"}


def read_body(fn, program, classes):
    body = fn.body
    names = {t.text for t in body if t.kind == "name"}
    if names & PUMP_TAKE and names & PUMP_DISPATCH:
        fn.loops.add("PeekMessage/DispatchMessage")
    variables = fn.variables
    declare(fn.params, variables, program)
    declare(body, variables, program)
    n = len(body)
    for i, t in enumerate(body):
        if t.kind != "name" or t.text in KEYWORDS:
            continue
        nxt = body[i + 1].text if i + 1 < n else ""
        prev = body[i - 1].text if i > 0 else ""
        if nxt == "<" and (t.text in classes or t.text in CASTS or t.text in program.returns):
            after = skip_angles(body, i + 1, n)
            if t.text in ("make_unique", "make_shared") and after - i > 3:
                cls_name = body[after - 2].text
                if cls_name in classes:
                    fn.calls.append(Call(f"{cls_name}::{cls_name}", line=t.offset))
                continue
            nxt = body[after].text if after < n else ""
        # Constructors: new A(...), A name(...), A name;, A(...), A{...}
        if t.text in classes and prev != "::" and nxt != "::" and (
                prev == "new" or nxt in ("(", "{") or
                (i + 1 < n and body[i + 1].kind == "name" and i + 2 < n and
                 body[i + 2].text in ("(", "{", ";", "=", ","))):
            fn.calls.append(Call(f"{t.text}::{t.text}", line=t.offset))
            continue
        if nxt != "(":
            continue
        if t.text in QT_EXEC and (prev in (".", "->") or t.text == "exec"):
            fn.loops.add("exec")
            continue
        if prev == "::":
            qual = []
            j = i - 1
            while j - 1 >= 0 and body[j].text == "::" and body[j - 1].kind == "name":
                qual.insert(0, body[j - 1].text)
                j -= 2
            fn.calls.append(Call(t.text, qualifier="::".join(qual), line=t.offset))
        elif prev in (".", "->"):
            fn.calls.append(Call(t.text, receiver=receiver_type(body, i - 1, fn, program),
                                 line=t.offset))
        else:
            fn.calls.append(Call(t.text, line=t.offset))


def declare(tokens, variables, program):
    """Names declared in tokens with a class type: 'CDoc* doc', 'auto* v = new CView',
    'auto d = static_cast<CDoc*>(...)', 'auto* f = GetParentFrame()'."""
    n = len(tokens)
    for j in range(1, n):
        t = tokens[j]
        if t.kind != "name" or t.text in NOT_TYPES:
            continue
        nxt = tokens[j + 1].text if j + 1 < n else ""
        if nxt not in ("=", ";", "(", "{", ",", ")", ":", "[") or nxt == ":" and \
                j + 2 < n and tokens[j + 2].text == ":":
            continue
        # Walk back over '*', '&', 'const' to the type.
        k = j - 1
        while k >= 0 and tokens[k].text in ("*", "&", "&&", "const"):
            k -= 1
        if k < 0:
            continue
        start = k
        if tokens[k].text == ">":
            start = opening(tokens, k) - 1
        if start < 0 or tokens[start].kind != "name" or tokens[start].text in KEYWORDS:
            continue
        if start > 0 and tokens[start - 1].text in (".", "->"):
            continue
        while start - 2 >= 0 and tokens[start - 1].text == "::":
            start -= 2
        if tokens[start].text == "auto" or (k == start and tokens[k].text == "auto"):
            if nxt == "=":
                typ = initializer_type(tokens, j + 2, program)
                if typ:
                    variables[t.text] = typ
            continue
        typ = type_of(tokens[start:k + 1])
        if typ and typ not in NOT_TYPES:
            variables[t.text] = typ
        elem = element_of(tokens[start:k + 1])
        if elem:
            variables[t.text + "[]"] = elem


def initializer_type(tokens, i, program):
    n = len(tokens)
    if i >= n:
        return None
    t = tokens[i]
    if t.text == "new" and i + 1 < n:
        return tokens[i + 1].text
    if t.text in CASTS and i + 2 < n:
        if tokens[i + 1].text == "<":
            return tokens[i + 2].text
        if tokens[i + 1].text == "(":
            return tokens[i + 2].text
    if t.text == "std" and i + 4 < n and tokens[i + 2].text in CASTS and \
            tokens[i + 3].text == "<":
        return tokens[i + 4].text
    # g(...) or x->g(...): the declared return type of g.
    j = i
    while j + 1 < n and tokens[j + 1].text in (".", "->", "::") and j + 2 < n:
        j += 2
    if tokens[j].kind == "name" and j + 1 < n and tokens[j + 1].text == "(":
        types = program.returns.get(tokens[j].text)
        if types and len(types) == 1:
            return next(iter(types))
    return None


def receiver_type(body, dot, fn, program):
    """The declared type of what stands before body[dot] ('.' or '->'), '?' when unknown."""
    if dot == 0:
        return "?"
    before = body[dot - 1]
    if before.text == "this":
        return fn.cls or "?"
    if before.text == "]":
        # x[i]->f(): the element type of x.
        k = opening(body, dot - 1)
        if k > 0 and body[k - 1].kind == "name" and (k < 2 or body[k - 2].text not in
                                                      (".", "->", "::")):
            name = body[k - 1].text + "[]"
            if name in fn.variables:
                return fn.variables[name]
            if fn.cls:
                typ = member_type(program, fn.cls, name)
                if typ:
                    return typ
        return "?"
    if before.text == ")":
        # g(...)->f(): g's declared return type.
        k = opening(body, dot - 1)
        if k > 0 and body[k - 1].kind == "name":
            if body[k - 1].text in CASTS and k - 2 >= 0:
                return "?"
            if body[k - 1].text in program.bases:        # A(...).f(): a temporary A
                return body[k - 1].text
            types = program.returns.get(body[k - 1].text)
            if types and len(types) == 1:
                return next(iter(types))
        if k > 0 and body[k - 1].text == ">":            # static_cast<A*>(x)->f()
            m = k - 1
            while m >= 0 and body[m].text != "<":
                m -= 1
            if m > 0 and body[m - 1].text in CASTS and m + 1 < k:
                return body[m + 1].text
        return "?"
    if before.kind != "name":
        return "?"
    if dot - 2 >= 0 and body[dot - 2].text in (".", "->"):
        # a.m_b->f(): the member's type in a's class when a is this or a known variable.
        owner = receiver_type(body, dot - 2, fn, program)
        if owner != "?":
            typ = member_type(program, owner, before.text)
            if typ:
                return typ
        return "?"
    if dot - 2 >= 0 and body[dot - 2].text == "::":
        return "?"
    if before.text in fn.variables:
        return fn.variables[before.text]
    if fn.cls:
        typ = member_type(program, fn.cls, before.text)
        if typ:
            return typ
    return "?"


def member_type(program, cls, member):
    seen = set()
    todo = [cls]
    while todo:
        c = todo.pop()
        if c in seen:
            continue
        seen.add(c)
        members = program.members.get(c.rsplit("::", 1)[-1], {})
        if member in members:
            return members[member]
        todo.extend(program.bases.get(c, []))
    return None


# ---- the walk ----

class Graph:
    def __init__(self, program):
        self.program = program
        self.by_short = {}
        self.by_name = {}
        for fn in program.functions:
            self.by_short.setdefault(fn.short, []).append(fn)
            self.by_name.setdefault(fn.name, []).append(fn)
        classes = set(program.bases) | {fn.cls.rsplit("::", 1)[-1] for fn in program.functions
                                          if fn.cls}
        self.classes = classes
        self.derived = {}
        for cls, bases in program.bases.items():
            for b in bases:
                self.derived.setdefault(b, set()).add(cls.rsplit("::", 1)[-1])
        for fn in program.functions:
            if fn.cls:
                program.program_classes.add(fn.cls.rsplit("::", 1)[-1])
        for fn in program.functions:
            read_body(fn, program, classes)

    def bases_of(self, cls):
        out, todo = [], [cls]
        while todo:
            c = todo.pop()
            if c in out:
                continue
            out.append(c)
            todo.extend(self.program.bases.get(c, []))
        return out

    def below(self, cls):
        out, todo = set(), [cls]
        while todo:
            c = todo.pop()
            for d in self.derived.get(c, ()):
                if d not in out:
                    out.add(d)
                    todo.append(d)
        return out

    def methods(self, cls, name):
        """cls's name, its bases' and every override below it."""
        line = self.bases_of(cls) + sorted(self.below(cls))
        found = []
        for c in line:
            found += [f for f in self.by_short.get(name, [])
                      if f.cls and f.cls.rsplit("::", 1)[-1] == c.rsplit("::", 1)[-1]]
        return found

    def program_class(self, cls):
        return cls in self.program.program_classes

    def resolve(self, fn, call):
        name = call.name
        if call.qualifier is not None and call.receiver is None and "::" not in name:
            if call.qualifier == "":
                return [f for f in self.by_short.get(name, []) if f.cls is None and
                        (not f.local or f.path == fn.path)]
            cls = call.qualifier.rsplit("::", 1)[-1]
            exact = [f for f in self.by_short.get(name, [])
                     if f.cls and f.cls.rsplit("::", 1)[-1] == cls]
            if exact:
                return exact
            for base in self.bases_of(cls)[1:]:
                found = [f for f in self.by_short.get(name, [])
                         if f.cls and f.cls.rsplit("::", 1)[-1] == base]
                if found:
                    return found
            # A namespace's function, or a class of the framework.
            return [f for f in self.by_short.get(name, [])
                    if f.cls is None and (not f.local or f.path == fn.path)]
        if "::" in name:                                  # a constructor
            return self.by_name.get(name, [])
        if call.receiver is not None:
            if call.receiver == "?":
                return list(self.by_short.get(name, []))
            if self.program_class(call.receiver):
                return self.methods(call.receiver, name)
            return [f for f in self.by_short.get(name, [])
                    if f.cls and f.cls.rsplit("::", 1)[-1] in self.below(call.receiver)]
        if fn.cls:
            own = self.methods(fn.cls.rsplit("::", 1)[-1], name)
            if own:
                return own
        free = [f for f in self.by_short.get(name, []) if f.cls is None]
        same_file = [f for f in free if f.path == fn.path]
        if same_file:
            return same_file
        return [f for f in free if not f.local]

    def framework(self, fn, call):
        """The loop kind when the call is the framework's (a primitive), or the program's
        overrides it runs (a callback)."""
        name = call.name
        if "::" in name:
            return None, []
        if name in PRIMITIVES:
            return PRIMITIVES[name], []
        if name in CALLBACKS:
            # The overrides of the object it is called on (its own class's for a call without
            # a receiver, the receiver's declared type's) when they are that object's, else
            # every one (a document's views, a template's documents).
            owner = None
            if name in SAME_OBJECT and call.receiver not in (None, "?"):
                owner = call.receiver
            elif name in SAME_OBJECT and call.receiver is None and fn.cls:
                owner = fn.cls.rsplit("::", 1)[-1]
            targets = []
            for callback in CALLBACKS[name]:
                if owner is not None and (self.program_class(owner) or self.below(owner)):
                    targets += self.methods(owner, callback) if self.program_class(owner) \
                        else [f for f in self.by_short.get(callback, [])
                              if f.cls and f.cls.rsplit("::", 1)[-1] in self.below(owner)]
                else:
                    targets += self.by_short.get(callback, [])
            return None, targets
        return None, []

    def walk(self):
        """{function: (kinds it starts, {callee name: callee})} for every function that runs
        a loop."""
        callees = {}
        for fn in self.program.functions:
            edges = []
            for call in fn.calls:
                kind, via = self.framework(fn, call)
                if kind:
                    fn.loops.add(kind)
                for target in via:
                    edges.append((call.name, target))
                for target in self.resolve(fn, call):
                    if target is not fn:
                        edges.append((target.name, target))
            callees[fn] = edges
        loops = {fn for fn in self.program.functions if fn.loops}
        changed = True
        while changed:
            changed = False
            for fn, edges in callees.items():
                if fn not in loops and any(t in loops for _, t in edges):
                    loops.add(fn)
                    changed = True
        result = {}
        for fn in loops:
            via = sorted({label for label, t in callees[fn] if t in loops})
            result[fn] = (set(fn.loops), via)
        return result
