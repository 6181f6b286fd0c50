/*
 * Compiles formula text into an array of nodes linked by index, and turns such arrays back into
 * text, copies them and frees them. CompileExpression runs a recursive-descent CParser over tokens
 * from the shared scanner, builds the tree in a work buffer, and hands the caller an exactly sized
 * copy that owns its string texts and comment. Syntax errors travel as a thrown ParseError and end
 * up as a code and position in the engine state. The writer walks the same links the parser sets,
 * so a change to how a node kind uses nLink1, nLink2 or its union has to be made on both sides.
 */
#include "grid/formula/GXFormulaParser.h"

#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineNames.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaScanner.h"
#include "grid/formula/GXWorksheetFunctions.h"
#include "platform/core/Exception.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/TextCodec.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// Thrown by Fail to leave the recursive descent from any depth; CompileExpression catches it and
// turns it into a FALSE result, so it does not reach callers.
struct ParseError
{
    int nCode;
    int nPos;
};

class CParser
{
public:
    // BeginScan points the shared scanner at the text, so the text has to stay valid until parsing
    // is done. The parser does not own nodes; its creator supplies the buffer and frees the string
    // texts left in it after a failure.
    CParser(int hSheet, const char* text, GX_NODE* nodes) : m_nodes(nodes), m_hSheet(hSheet)
    {
        BeginScan(text);
    }

    void Parse(GX_COMPILED_FORMULA& out);

    GX_NODE* m_nodes;                       // GX_MAX_NODES of them
    // Nodes in use, from index 0. The clean-up after a failure relies on this count to find string
    // texts, so a node must be counted before it is given a text.
    int m_nNodes = 0;
    std::vector<std::string> m_names;       // texts of NAME nodes while parsing

private:
    const GX_TOKEN& Peek();
    const GX_TOKEN& PeekSecond();
    GX_TOKEN Take();
    GX_TOKEN Expect(int kind);
    // The position is that of the token at fault where one is at hand; otherwise callers pass
    // m_nLastPos, the position of the last token taken.
    [[noreturn]] void Fail(int code, int pos) { throw ParseError{code, pos}; }
    int NewNode(int kind);
    // Parentheses, braces and argument lists start a level where no ":" of a conditional is
    // pending; Leave gives back what Enter returned.
    int Enter(int pos)
    {
        // Counting comes before the test, so exactly GX_MAX_NESTING levels are accepted and the
        // next one fails. The limit also bounds the recursion through Expression. After a failure
        // nobody calls Leave, which is harmless because the parser is then discarded.
        if (++m_nDepth > GX_MAX_NESTING)
            Fail(280, pos);
        const int pending = m_nThenBranches;
        m_nThenBranches = 0;
        return pending;
    }
    void Leave(int pending)
    {
        --m_nDepth;
        m_nThenBranches = pending;
    }

    int Expression();
    int ConditionalTail(int condition);
    int Binary(int level);
    int Unary();
    int Power();
    int Postfix();
    int Primary();
    int RangeTail(int left);
    int RangeRight();
    int NameOperand(const GX_TOKEN& token);
    int FunctionCall(int nameNode, const CString& name, BOOL withParens);
    int ExtensionItem();
    static bool StartsOperand(int kind);

    int m_hSheet;
    // Lookahead queue: m_nLook says how many of the two slots hold tokens that were scanned but
    // not yet taken.
    GX_TOKEN m_look[2];
    int m_nLook = 0;
    int m_nLastPos = 0;
    int m_nDepth = 0;
    int m_nThenBranches = 0;        // conditionals whose ":" is still to come at this level
};

// Scans only when the queue is empty. The returned reference points into m_look, so the next Take
// changes what it refers to; code that needs a token for longer must hold the copy that Take
// returns. Scan errors arrive here as ordinary tokens and raise nothing until a rule consumes
// them.
const GX_TOKEN& CParser::Peek()
{
    if (m_nLook == 0) {
        m_look[0] = ScanToken();
        m_nLook = 1;
    }
    return m_look[0];
}

const GX_TOKEN& CParser::PeekSecond()
{
    Peek();
    if (m_nLook == 1) {
        m_look[1] = ScanToken();
        m_nLook = 2;
    }
    return m_look[1];
}

GX_TOKEN CParser::Take()
{
    Peek();
    GX_TOKEN t = m_look[0];
    // The second slot moves up even if it was not filled. That does no harm, because m_nLook then
    // drops to 0 and the next Peek scans over the stale token.
    m_look[0] = m_look[1];
    --m_nLook;
    m_nLastPos = t.nPos;
    return t;
}

GX_TOKEN CParser::Expect(int kind)
{
    GX_TOKEN t = Take();
    if (t.nKind == GX_TOK_ERROR)
        Fail(t.nError, t.nPos);
    // The code for a missing token is 231 plus the token kind, so the numeric values of the GX_TOK
    // constants are part of the error codes; renumbering them changes what is reported. A scan
    // error keeps its own code instead.
    if (t.nKind != kind)
        Fail(231 + kind, t.nPos);
    return t;
}

// Indexes are stored in SHORT links throughout, so GX_MAX_NODES has to stay within the range of a
// SHORT. A full buffer gives 280, the same code as nesting that is too deep.
int CParser::NewNode(int kind)
{
    if (m_nNodes >= GX_MAX_NODES)
        Fail(280, m_nLastPos);
    GX_NODE& n = m_nodes[m_nNodes];
    // The shared buffer still holds nodes of earlier compilations, with text pointers that now
    // belong to other records. Without this reset, a failure before the new text is set could free
    // one of them.
    n = GX_NODE{};
    n.dwFlags = static_cast<DWORD>(kind);
    return m_nNodes++;
}

// Tells whether a token can follow "%" as a right operand, which makes the "%" a modulo. Signs,
// "!" and "~" are left out on purpose of the grammar: after "%" they are read as the next
// operator, not as the start of an operand.
bool CParser::StartsOperand(int kind)
{
    switch (kind) {
    case GX_TOK_HASH: case GX_TOK_LPAREN: case GX_TOK_CELLNAME: case GX_TOK_NAME:
    case GX_TOK_FUNCNAME: case GX_TOK_STRING: case GX_TOK_NUMBER: case GX_TOK_HEXNUMBER:
    case GX_TOK_ERRLITERAL:
        return true;
    default:
        return false;
    }
}

// Reads, in this order: "=", the expression, an optional ";" with a constraint, an optional "\"
// with a comma-separated list of references, an optional comment, and the end. FormulaToText
// writes the parts in the same order.
void CParser::Parse(GX_COMPILED_FORMULA& out)
{
    const GX_TOKEN& first = Peek();
    // The scanner joins "==" into one token, so a doubled "=" at the start would otherwise be
    // reported as a missing "=". Position 1 points at the second character.
    if (first.nKind == GX_TOK_EQEQ && first.nPos == 0)
        Fail(274, 1);
    Expect(GX_TOK_EQUAL);
    out.nRoot = static_cast<SHORT>(Expression());
    if (Peek().nKind == GX_TOK_SEMICOLON) {
        Take();
        out.nConstraint = static_cast<SHORT>(Expression());
    }
    if (Peek().nKind == GX_TOK_BACKSLASH) {
        Take();
        int previous = ExtensionItem();
        out.nExtension = static_cast<SHORT>(previous);
        while (Peek().nKind == GX_TOK_COMMA) {
            Take();
            const int item = ExtensionItem();
            // List items are chained through nLink1, which cell, range and name nodes do not need
            // for operands. With "\A1,B1" nExtension holds the node of A1, and that node's nLink1
            // leads to B1.
            m_nodes[previous].nLink1 = static_cast<SHORT>(item);
            previous = item;
        }
    }
    if (Peek().nKind == GX_TOK_COMMENT) {
        GX_TOKEN t = Take();
        // The copy goes into the result at once, so that CompileExpression can free it if the
        // check for the end of the text fails below.
        out.pszComment = EngineStrDup(t.strValue.GetString());
    }
    // Tokens that no rule wanted stop here. A scan error after a complete operand, for example,
    // only made the operator loops return, and is reported now with its own code.
    GX_TOKEN end = Take();
    if (end.nKind == GX_TOK_ERROR)
        Fail(end.nError, end.nPos);
    if (end.nKind != GX_TOK_END)
        Fail(231 + GX_TOK_END, end.nPos);
}

// Accepts a cell, a cell range or a defined name, but no operators or calls. The two corners of a
// range are merged into a single node here without making a node for the second one, unlike
// RangeTail, which has to give one back.
int CParser::ExtensionItem()
{
    GX_TOKEN t = Take();
    if (t.nKind == GX_TOK_ERROR)
        Fail(t.nError, t.nPos);
    if (t.nKind == GX_TOK_CELLNAME) {
        GX_ENGINE_RANGE range;
        if (!ParseCellReference(t.strValue.GetString(), range))
            Fail(226, t.nPos);
        const int left = NewNode(GX_NODE_CELL);
        m_nodes[left].u.range = range;
        const int kind = Peek().nKind;
        if (kind == GX_TOK_COLON || kind == GX_TOK_DOTDOT || kind == GX_TOK_DOT) {
            Take();
            GX_TOKEN r = Expect(GX_TOK_CELLNAME);
            GX_ENGINE_RANGE second;
            if (!ParseCellReference(r.strValue.GetString(), second))
                Fail(226, r.nPos);
            GX_ENGINE_RANGE& merged = m_nodes[left].u.range;
            // The second reference was parsed as a range of its own, so its first corner becomes
            // the second corner of the merged range. Its absolute marks move in the same way, from
            // the ROW1 and COL1 flags to the ROW2 and COL2 flags, after the old second-corner
            // flags are cleared.
            SetRangeRow2(merged, RangeRow1(second));
            SetRangeCol2(merged, RangeCol1(second));
            merged.w2 &= ~(GX_RANGE_SINGLE | GX_RANGE_ROW2_ABS | GX_RANGE_COL2_ABS);
            if (second.w2 & GX_RANGE_ROW1_ABS) merged.w2 |= GX_RANGE_ROW2_ABS;
            if (second.w2 & GX_RANGE_COL1_ABS) merged.w2 |= GX_RANGE_COL2_ABS;
            NormalizeRange(merged);
            m_nodes[left].dwFlags = (m_nodes[left].dwFlags & ~GX_NODE_KIND_MASK) | GX_NODE_RANGE;
        }
        return left;
    }
    if (t.nKind == GX_TOK_NAME) {
        GX_RANGE_NAME* entry = FindRangeNameEntry(m_hSheet, t.strValue.GetString(), nullptr);
        if (entry == nullptr)
            Fail(281, t.nPos);
        const int node = NewNode((entry->range.w2 & GX_RANGE_SINGLE) ? GX_NODE_NAMED_CELL
                                                                      : GX_NODE_NAMED_RANGE);
        // The node points at the name entry and does not own it; freeing or copying the formula
        // leaves the entry alone.
        m_nodes[node].u.pName = entry;
        return node;
    }
    Fail(231 + GX_TOK_CELLNAME, t.nPos);
}

int CParser::Expression()
{
    return ConditionalTail(Binary(0));
}

// A conditional takes two nodes, because three operands do not fit in two links. The operator
// holds the condition in nLink1 and the extension node in nLink2; the extension holds the then and
// else branches and points back to the operator. The else branch recurses, so "a?b:c?d:e" groups
// as "a?b:(c?d:e)".
int CParser::ConditionalTail(int condition)
{
    if (Peek().nKind != GX_TOK_QUESTION)
        return condition;
    Take();
    const int op = NewNode(GX_NODE_OPERATOR);
    m_nodes[op].u.nOperator = GX_OP_COND;
    m_nodes[op].nLink1 = static_cast<SHORT>(condition);
    const int ext = NewNode(GX_NODE_EXTENSION);
    m_nodes[ext].u.nCondOperator = static_cast<SHORT>(op);
    m_nodes[op].nLink2 = static_cast<SHORT>(ext);
    // While the then branch is parsed, RangeTail must know that a ":" may belong to this
    // conditional. The count drops again before the ":" is consumed, so the else branch is not
    // affected by it.
    ++m_nThenBranches;
    const int thenBranch = Expression();
    --m_nThenBranches;
    Expect(GX_TOK_COLON);
    const int elseBranch = ConditionalTail(Binary(0));
    m_nodes[ext].nLink1 = static_cast<SHORT>(thenBranch);
    m_nodes[ext].nLink2 = static_cast<SHORT>(elseBranch);
    return op;
}

// Binary levels from logical-or (0) to multiplicative (9).
int CParser::Binary(int level)
{
    if (level > 9)
        return Unary();
    int left = Binary(level + 1);
    for (;;) {
        const int kind = Peek().nKind;
        int op = -1;
        switch (level) {
        case 0: if (kind == GX_TOK_OROR) op = GX_OP_OR; break;
        case 1: if (kind == GX_TOK_ANDAND) op = GX_OP_AND; break;
        case 2: if (kind == GX_TOK_BAR) op = GX_OP_BITOR; break;
        case 3: if (kind == GX_TOK_CARET) op = GX_OP_BITXOR; break;
        case 4: if (kind == GX_TOK_AMP) op = GX_OP_CONCAT; break;
        case 5:
            // Inside an expression a single "=" compares, just as "==" does. Both become GX_OP_EQ,
            // so the writer gives back "==" for either.
            if (kind == GX_TOK_EQEQ || kind == GX_TOK_EQUAL) op = GX_OP_EQ;
            else if (kind == GX_TOK_NE) op = GX_OP_NE;
            break;
        case 6:
            if (kind == GX_TOK_LT) op = GX_OP_LT;
            else if (kind == GX_TOK_GT) op = GX_OP_GT;
            else if (kind == GX_TOK_LE) op = GX_OP_LE;
            else if (kind == GX_TOK_GE) op = GX_OP_GE;
            break;
        case 7:
            if (kind == GX_TOK_SHL) op = GX_OP_SHL;
            else if (kind == GX_TOK_SHR) op = GX_OP_SHR;
            break;
        case 8:
            if (kind == GX_TOK_PLUS) op = GX_OP_ADD;
            else if (kind == GX_TOK_MINUS) op = GX_OP_SUB;
            break;
        case 9:
            if (kind == GX_TOK_STAR) op = GX_OP_MUL;
            else if (kind == GX_TOK_SLASH) op = GX_OP_DIV;
            else if (kind == GX_TOK_PERCENT) op = GX_OP_MOD;
            break;
        default: break;
        }
        if (op < 0)
            return left;
        Take();
        const int node = NewNode(GX_NODE_OPERATOR);
        m_nodes[node].u.nOperator = op;
        m_nodes[node].nLink1 = static_cast<SHORT>(left);
        const int right = Binary(level + 1);
        m_nodes[node].nLink2 = static_cast<SHORT>(right);
        left = node;
    }
}

// A prefix operator covers a whole power, so "-2**2" is "-(2**2)". Its operand is stored in nLink2
// and nLink1 stays unused, which the writer relies on.
int CParser::Unary()
{
    int op = -1;
    switch (Peek().nKind) {
    case GX_TOK_PLUS: op = GX_OP_PLUS; break;
    case GX_TOK_MINUS: op = GX_OP_NEG; break;
    case GX_TOK_BANG: op = GX_OP_NOT; break;
    case GX_TOK_TILDE: op = GX_OP_BITNOT; break;
    default: return Power();
    }
    Take();
    const int node = NewNode(GX_NODE_OPERATOR);
    m_nodes[node].u.nOperator = op;
    const int next = Peek().nKind;
    // Two prefix operators in a row are refused: "--1" fails at the second sign, while "-(-1)" is
    // accepted because the parentheses start a new expression.
    if (next == GX_TOK_PLUS || next == GX_TOK_MINUS || next == GX_TOK_BANG || next == GX_TOK_TILDE)
        Fail(274, Peek().nPos);
    m_nodes[node].nLink2 = static_cast<SHORT>(Power());
    return node;
}

// Powers group from the left: "2**3**2" is "(2**3)**2", which is 64 and not 512. The exponent
// comes from Postfix, which takes no sign, so a negative exponent has to be written as "2**(-1)".
int CParser::Power()
{
    int left = Postfix();
    while (Peek().nKind == GX_TOK_POWER) {
        Take();
        const int node = NewNode(GX_NODE_OPERATOR);
        m_nodes[node].u.nOperator = GX_OP_POW;
        m_nodes[node].nLink1 = static_cast<SHORT>(left);
        m_nodes[node].nLink2 = static_cast<SHORT>(Postfix());
        left = node;
    }
    return left;
}

int CParser::Postfix()
{
    int operand = Primary();
    // The token after "%" decides its meaning. In "7%3" a number follows, so the loop stops and
    // Binary makes a modulo; in "50%-3" a sign follows, so this is a percent sign and the minus
    // becomes a subtraction. The loop also accepts repeated percent signs.
    while (Peek().nKind == GX_TOK_PERCENT && !StartsOperand(PeekSecond().nKind)) {
        Take();
        const int node = NewNode(GX_NODE_OPERATOR);
        m_nodes[node].u.nOperator = GX_OP_PERCENT;
        m_nodes[node].nLink2 = static_cast<SHORT>(operand);
        operand = node;
    }
    return operand;
}

int CParser::Primary()
{
    GX_TOKEN t = Take();
    switch (t.nKind) {
    case GX_TOK_ERROR:
        Fail(t.nError, t.nPos);
    case GX_TOK_HASH: {
        const int node = NewNode(GX_NODE_RELATIVE);
        // An index of -1 marks an expression that was not given; the writer tests for it. In the
        // braces the column comes first and the row second, and the row may be omitted.
        m_nodes[node].u.rel.nRowExpr = -1;
        m_nodes[node].u.rel.nColExpr = -1;
        if (Peek().nKind == GX_TOK_LBRACE) {
            const int pending = Enter(Peek().nPos);
            Take();
            m_nodes[node].u.rel.nColExpr = static_cast<SHORT>(Expression());
            if (Peek().nKind == GX_TOK_COMMA) {
                Take();
                m_nodes[node].u.rel.nRowExpr = static_cast<SHORT>(Expression());
            }
            Expect(GX_TOK_RBRACE);
            Leave(pending);
        }
        return node;
    }
    case GX_TOK_LPAREN: {
        const int pending = Enter(t.nPos);
        const int inner = Expression();
        Expect(GX_TOK_RPAREN);
        Leave(pending);
        // Parentheses get no node of their own. The flag on the inner root is what brings them
        // back in the text, as the writer does not work out precedence: without it "(1+2)*3" would
        // be written as "1+2*3".
        m_nodes[inner].dwFlags |= GX_NODE_PAREN;
        return inner;
    }
    case GX_TOK_CELLNAME: {
        GX_ENGINE_RANGE range;
        if (!ParseCellReference(t.strValue.GetString(), range))
            Fail(226, t.nPos);
        const int node = NewNode(GX_NODE_CELL);
        m_nodes[node].u.range = range;
        return RangeTail(node);
    }
    case GX_TOK_NAME:
        return RangeTail(NameOperand(t));
    case GX_TOK_FUNCNAME: {
        const int node = NewNode(GX_NODE_NAME);
        const BOOL parens = Peek().nKind == GX_TOK_LPAREN;
        return RangeTail(FunctionCall(node, t.strValue, parens));
    }
    case GX_TOK_STRING: {
        CString text;
        UnescapeStringLiteral(text, t.strValue.GetString());
        // The node is made before the text is copied. If the node limit were hit after the copy,
        // no counted node would hold the text and it would not be freed.
        const int node = NewNode(GX_NODE_STRING);
        m_nodes[node].u.pszText = EngineStrDup(text.GetString());
        return node;
    }
    case GX_TOK_NUMBER: {
        // errno has to be cleared first, since a successful conversion may leave an old ERANGE in
        // place. Overflow fails with 282; a result below DBL_MIN that was flagged as out of range
        // becomes plain zero.
        errno = 0;
        char* end = nullptr;
        double value = StrToDoubleC(t.strValue.GetString(), &end);
        if (!std::isfinite(value))
            Fail(282, t.nPos);
        if (errno == ERANGE && std::fabs(value) < DBL_MIN)
            value = 0.0;
        const int node = NewNode(GX_NODE_NUMBER);
        m_nodes[node].u.dNumber = value;
        return node;
    }
    case GX_TOK_HEXNUMBER: {
        DWORD bits = 0;
        for (const char* p = t.strValue.GetString(); *p != '\0'; ++p) {
            const char c = *p;
            // Setting bit 0x20 turns an upper-case letter into lower case, so "F" and "f" both
            // give 15. For "1F" bits goes from 1 to 1 * 16 + 15 = 31. No character is checked
            // here; the scanner must pass hexadecimal digits only.
            const DWORD digit = (c >= '0' && c <= '9') ? static_cast<DWORD>(c - '0')
                                                       : static_cast<DWORD>((c | 0x20) - 'a' + 10);
            bits = (bits << 4) | digit;         // more than eight digits keep the low 32 bits
        }
        const int node = NewNode(GX_NODE_NUMBER);
        // The 32 bits are read as a signed number: "FFFFFFFF" gives -1, which the writer puts out
        // as "(-1)".
        m_nodes[node].u.dNumber = static_cast<double>(static_cast<std::int32_t>(bits));
        m_nodes[node].dwFlags |= GX_NODE_HEX;
        return node;
    }
    case GX_TOK_ERRLITERAL: {
        const int node = NewNode(GX_NODE_OPERATOR);
        m_nodes[node].u.nOperator = GX_OP_ERROR;
        return node;
    }
    default:
        Fail(274, t.nPos);
    }
}

// Decides between a call and a defined name by whether "(" follows. The token must not be a
// reference into the lookahead queue, because Peek and Take change the queue while the token is
// still in use; the callers pass their own copies.
int CParser::NameOperand(const GX_TOKEN& t)
{
    const int node = NewNode(GX_NODE_NAME);
    if (Peek().nKind == GX_TOK_LPAREN)
        return FunctionCall(node, t.strValue, TRUE);
    GX_RANGE_NAME* entry = FindRangeNameEntry(m_hSheet, t.strValue.GetString(), nullptr);
    if (entry == nullptr)
        Fail(281, t.nPos);
    m_nodes[node].dwFlags = static_cast<DWORD>(
        (entry->range.w2 & GX_RANGE_SINGLE) ? GX_NODE_NAMED_CELL : GX_NODE_NAMED_RANGE);
    m_nodes[node].u.pName = entry;
    return node;
}

// Turns the name node into a call. Arguments are parsed first and chained afterwards, since their
// conversions are known only once the function has been looked up and matched to the argument
// count. Errors found after the list point at the last token taken, normally the closing
// parenthesis.
int CParser::FunctionCall(int nameNode, const CString& name, BOOL withParens)
{
    std::vector<int> args;
    if (withParens) {
        const GX_TOKEN open = Take();
        const int pending = Enter(open.nPos);
        if (Peek().nKind != GX_TOK_RPAREN) {
            args.push_back(Expression());
            while (Peek().nKind == GX_TOK_COMMA) {
                Take();
                args.push_back(Expression());
            }
        }
        Expect(GX_TOK_RPAREN);
        Leave(pending);
    }
    // This test must come before the matching below, as match has room for GX_MAX_ARGUMENTS
    // entries.
    if (args.size() > GX_MAX_ARGUMENTS)
        Fail(229, m_nLastPos);
    std::string upper(name.GetString());
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    GX_FUNCTION_ENTRY* entry = LookupWorksheetFunction(upper.c_str());
    if (entry == nullptr)
        Fail(227, m_nLastPos);
    GX_ARG_MATCH match[GX_MAX_ARGUMENTS];
    const int code = MatchFunctionArguments(entry, static_cast<int>(args.size()), match);
    if (code != 0)
        Fail(code, m_nLastPos);
    // Builds a chain of argument nodes: nLink1 is the argument's expression, nLink2 the next
    // argument, and nPrev the one before, or the name node for the first. For "SUM(A1,B1)" the
    // name node links to the argument for A1, and that one to the argument for B1.
    int previous = nameNode;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const int arg = NewNode(GX_NODE_ARG);
        m_nodes[arg].nLink1 = static_cast<SHORT>(args[i]);
        m_nodes[arg].u.arg.nPrev = static_cast<SHORT>(previous);
        m_nodes[arg].u.arg.nConversion = match[i].nConversion;
        if (match[i].bUnevaluated)
            m_nodes[arg].dwFlags |= GX_NODE_UNEVALUATED;
        if (previous == nameNode)
            m_nodes[nameNode].nLink2 = static_cast<SHORT>(arg);
        else
            m_nodes[previous].nLink2 = static_cast<SHORT>(arg);
        previous = arg;
    }
    // The flag goes on the root of the second argument's expression, not on its argument node. The
    // entry's name is compared, so the case typed in the formula does not matter.
    if (std::strcmp(entry->pszName, "XVALUE") == 0 && args.size() >= 2)
        m_nodes[args[1]].dwFlags |= GX_NODE_NOT_INPUT;
    // The kind changes together with the union member that goes with it. Until this point the node
    // stays a plain name, which FreeNodeTexts skips if something above fails.
    m_nodes[nameNode].dwFlags = (m_nodes[nameNode].dwFlags & ~GX_NODE_KIND_MASK) | GX_NODE_FUNCTION;
    m_nodes[nameNode].u.pFunction = entry;
    return nameNode;
}

int CParser::RangeTail(int left)
{
    const int kind = Peek().nKind;
    if (kind != GX_TOK_COLON && kind != GX_TOK_DOTDOT && kind != GX_TOK_DOT)
        return left;
    // In a conditional's then branch a ":" that no range side follows ends the branch, so
    // "=D1>0?D1:-D1" reads as a conditional.
    if (kind == GX_TOK_COLON && m_nThenBranches > 0) {
        // A cell, name or function name after the ":" makes it a range even in a then branch. To
        // choose between two cells, the first needs parentheses, as in "=D1>0?(D1):E1", because a
        // parenthesised operand is not offered a range tail.
        const int next = PeekSecond().nKind;
        if (next != GX_TOK_CELLNAME && next != GX_TOK_NAME && next != GX_TOK_FUNCNAME)
            return left;
    }
    Take();
    const int right = RangeRight();
    if (NodeKind(m_nodes[left]) == GX_NODE_CELL && NodeKind(m_nodes[right]) == GX_NODE_CELL) {
        // The right node is given back below by lowering the count, which is valid only if it is
        // the newest node; otherwise a different node would be dropped.
        if (right != m_nNodes - 1)
            Fail(228, m_nLastPos);
        GX_ENGINE_RANGE& merged = m_nodes[left].u.range;
        const GX_ENGINE_RANGE second = m_nodes[right].u.range;
        SetRangeRow2(merged, RangeRow1(second));
        SetRangeCol2(merged, RangeCol1(second));
        merged.w2 &= ~(GX_RANGE_SINGLE | GX_RANGE_ROW2_ABS | GX_RANGE_COL2_ABS);
        if (second.w2 & GX_RANGE_ROW1_ABS) merged.w2 |= GX_RANGE_ROW2_ABS;
        if (second.w2 & GX_RANGE_COL1_ABS) merged.w2 |= GX_RANGE_COL2_ABS;
        NormalizeRange(merged);
        m_nodes[left].dwFlags = (m_nodes[left].dwFlags & ~GX_NODE_KIND_MASK) | GX_NODE_RANGE;
        --m_nNodes;
        return left;
    }
    // With a name or a function call on either side the corners are not merged here, so the range
    // stays an operator node with both sides as operands.
    const int node = NewNode(GX_NODE_OPERATOR);
    m_nodes[node].u.nOperator = GX_OP_RANGE;
    m_nodes[node].nLink1 = static_cast<SHORT>(left);
    m_nodes[node].nLink2 = static_cast<SHORT>(right);
    return node;
}

// Parses the right side of a range without looking for another range tail, so ranges do not chain.
// A function name needs its parentheses here, whereas Primary also takes one without them.
int CParser::RangeRight()
{
    GX_TOKEN t = Take();
    if (t.nKind == GX_TOK_ERROR)
        Fail(t.nError, t.nPos);
    if (t.nKind == GX_TOK_CELLNAME) {
        GX_ENGINE_RANGE range;
        if (!ParseCellReference(t.strValue.GetString(), range))
            Fail(226, t.nPos);
        const int node = NewNode(GX_NODE_CELL);
        m_nodes[node].u.range = range;
        return node;
    }
    if (t.nKind == GX_TOK_NAME)
        return NameOperand(t);
    if (t.nKind == GX_TOK_FUNCNAME && Peek().nKind == GX_TOK_LPAREN)
        return FunctionCall(NewNode(GX_NODE_NAME), t.strValue, TRUE);
    Fail(275, t.nPos);
}

// String nodes are the only kind whose text belongs to the node array. Name and function nodes
// point at entries kept elsewhere and must not be freed.
void FreeNodeTexts(GX_NODE* nodes, int count)
{
    for (int i = 0; i < count; ++i)
        if (NodeKind(nodes[i]) == GX_NODE_STRING)
            EngineFree(nodes[i].u.pszText);
}

} // namespace

// On success the record owns its nodes, string texts and comment, to be released with
// FreeCompiledFormulaContents. On a syntax error it returns FALSE with an empty record, and the
// engine state holds the code and position. The old contents of the record are overwritten without
// being freed, so the caller has to release them first.
BOOL CompileExpression(int hSheet, const char* text, GX_COMPILED_FORMULA* record)
try {
    *record = GX_COMPILED_FORMULA{};
    GX_ENGINE_STATE* state = GetEngineState();
    // One node buffer serves every compilation; a nested one (a function set compiling while
    // it is asked for a name) takes its own.
    static GX_NODE s_nodes[GX_MAX_NODES];
    static bool s_inUse = false;
    std::unique_ptr<GX_NODE[]> own;
    GX_NODE* nodes = s_nodes;
    if (s_inUse) {
        own = std::make_unique<GX_NODE[]>(GX_MAX_NODES);
        nodes = own.get();
    }
    // Puts the flag back to its earlier value on every way out, exceptions included. A nested
    // compilation therefore restores true, not false, and the outer one keeps its claim on the
    // shared buffer.
    struct CInUse
    {
        bool& flag;
        bool was;
        ~CInUse() { flag = was; }
    } inUse{s_inUse, s_inUse};
    s_inUse = true;
    auto parser = std::make_optional<CParser>(hSheet, text, nodes);
    GX_COMPILED_FORMULA result;
    try {
        parser->Parse(result);
    } catch (const ParseError& e) {
        // Before the hand-over, the texts belong to the nodes in the work buffer, so each failure
        // path has to free them and the comment itself.
        FreeNodeTexts(parser->m_nodes, parser->m_nNodes);
        EngineFree(result.pszComment);
        state->m_bFailed = 1;
        state->m_nErrorCode = e.nCode;
        state->m_nErrorPos = e.nPos;
        return FALSE;
    } catch (...) {
        FreeNodeTexts(parser->m_nodes, parser->m_nNodes);
        EngineFree(result.pszComment);
        throw;
    }
    try {
        result.pNodes = static_cast<GX_NODE*>(
            EngineAlloc(sizeof(GX_NODE) * static_cast<std::size_t>(parser->m_nNodes)));
    } catch (...) {
        FreeNodeTexts(parser->m_nodes, parser->m_nNodes);
        EngineFree(result.pszComment);
        throw;
    }
    // A bytewise copy moves ownership of the string texts to the record. From here on the work
    // buffer holds stale pointers, and freeing its texts would break the new record.
    std::memcpy(static_cast<void*>(result.pNodes), parser->m_nodes,
                sizeof(GX_NODE) * static_cast<std::size_t>(parser->m_nNodes));
    result.nNodes = static_cast<SHORT>(parser->m_nNodes);
    *record = result;
    state->m_bFailed = 0;
    state->m_nErrorCode = 0;
    state->m_nErrorPos = 0;
    return TRUE;
} catch (const std::bad_alloc&) {
    // Standard containers and strings fail like every engine allocation.
    AfxThrowMemoryException();
}

namespace {

const char* OperatorText(int op)
{
    // Indexed by operator value, so the entries must follow the order of the GX_OP constants, with
    // GX_OP_ERROR last. "+" and "-" occur twice because the binary and prefix forms are separate
    // operators.
    static const char* const texts[] = {"+", "-", "+", "-", "*", "/", "**", "%", "&&", "||", "!",
                                        "&", "|", "^", "~", "<<", ">>", "==", "!=", "<", ">",
                                        "<=", ">=", "?", "..", "%", "??"};
    return op >= 0 && op <= GX_OP_ERROR ? texts[op] : "";
}

// A function name written without "@" must scan back as one name.
bool NeedsAt(const char* name)
{
    GX_PARSE_STATE* st = GetParseState();
    const char* text = st->m_pszText;
    // BeginScan overwrites the shared scanner state. It is saved and put back so that a scan
    // already under way can continue after the name has been tested.
    const int length = st->m_nLength, offset = st->m_nOffset, pos = st->m_nPos;
    BeginScan(name);
    GX_TOKEN t = ScanToken();
    st->m_pszText = text;
    st->m_nLength = length;
    st->m_nOffset = offset;
    st->m_nPos = pos;
    // Comparing the whole text also catches a name of which the scanner takes only the first part.
    return !(t.nKind == GX_TOK_NAME && t.strValue == name);
}

// Appends the text of a subtree. A negative index writes nothing, which covers absent operands.
// The depth of a proper tree cannot exceed its number of nodes, so the depth limit only takes
// effect if links run in a circle.
void WriteNode(const GX_NODE* nodes, int index, std::string& out, int depth)
{
    if (index < 0 || depth > 4 * GX_MAX_NODES)
        return;
    const GX_NODE& n = nodes[index];
    const bool paren = (n.dwFlags & GX_NODE_PAREN) != 0;
    if (paren) out += '(';
    switch (NodeKind(n)) {
    case GX_NODE_OPERATOR: {
        const int op = n.u.nOperator;
        if (op == GX_OP_PLUS || op == GX_OP_NEG || op == GX_OP_NOT || op == GX_OP_BITNOT) {
            out += OperatorText(op);
            WriteNode(nodes, n.nLink2, out, depth + 1);
        } else if (op == GX_OP_PERCENT) {
            WriteNode(nodes, n.nLink2, out, depth + 1);
            out += '%';
        } else if (op == GX_OP_ERROR) {
            out += "??";
        } else if (op == GX_OP_COND) {
            WriteNode(nodes, n.nLink1, out, depth + 1);
            out += '?';
            // "?" before an error literal would scan as "??" and "?": keep them apart.
            const std::size_t branch = out.size();
            WriteNode(nodes, n.nLink2, out, depth + 1);
            if (branch < out.size() && out[branch] == '?')
                out.insert(branch, 1, ' ');
        } else if (op == GX_OP_RANGE) {
            // ".." after a name or cell would scan as part of one long name ("A1..x").
            WriteNode(nodes, n.nLink1, out, depth + 1);
            out += ':';
            WriteNode(nodes, n.nLink2, out, depth + 1);
        } else {
            WriteNode(nodes, n.nLink1, out, depth + 1);
            out += OperatorText(op);
            WriteNode(nodes, n.nLink2, out, depth + 1);
        }
        break;
    }
    case GX_NODE_EXTENSION:
        WriteNode(nodes, n.nLink1, out, depth + 1);
        out += ':';
        WriteNode(nodes, n.nLink2, out, depth + 1);
        break;
    case GX_NODE_NUMBER: {
        const CString text = FormatDoubleC('g', 14, n.u.dNumber);
        // A negative literal (only hexadecimal makes one) needs parentheses to read back.
        const bool wrap = n.u.dNumber < 0 && !paren;
        if (wrap) out += '(';
        out += text.GetString();
        if (wrap) out += ')';
        break;
    }
    case GX_NODE_STRING: {
        CString escaped;
        EscapeStringLiteral(escaped, n.u.pszText, TRUE);
        out += '"';
        out += escaped.GetString();
        out += '"';
        break;
    }
    case GX_NODE_NAMED_CELL:
    case GX_NODE_NAMED_RANGE:
        out += n.u.pName != nullptr ? n.u.pName->pszName : "";
        break;
    case GX_NODE_NAME:
        out += n.u.pszText != nullptr ? n.u.pszText : "";
        break;
    case GX_NODE_FUNCTION: {
        const char* name = n.u.pFunction->pszName;
        if (name[0] != '@' && NeedsAt(name))
            out += '@';
        out += name;
        if (n.nLink2 < 0) {
            out += "()";
            break;
        }
        out += '(';
        // Follows the argument chain through nLink2 and writes the expression under each nLink1;
        // the argument nodes themselves are never passed to WriteNode.
        for (int arg = n.nLink2; arg >= 0; arg = nodes[arg].nLink2) {
            if (arg != n.nLink2) out += ',';
            WriteNode(nodes, nodes[arg].nLink1, out, depth + 1);
        }
        out += ')';
        break;
    }
    case GX_NODE_RELATIVE:
        out += '#';
        if (n.u.rel.nColExpr >= 0) {
            out += '{';
            WriteNode(nodes, n.u.rel.nColExpr, out, depth + 1);
            if (n.u.rel.nRowExpr >= 0) {
                out += ',';
                WriteNode(nodes, n.u.rel.nRowExpr, out, depth + 1);
            }
            out += '}';
        }
        break;
    // Cell and range nodes end up here, since their union holds the range to be formatted.
    default:
        out += FormatCellReference(n.u.range);
        break;
    }
    if (paren) out += ')';
}

// A text that is too long is shortened to GX_FORMULA_TEXT_SIZE - 1 bytes and not reported as an
// error, so the result for a very large formula may be incomplete.
CString CutText(const std::string& text)
{
    return Utf8CutToBytes(CString(text.data(), static_cast<int>(text.size())),
                          GX_FORMULA_TEXT_SIZE - 1);
}

} // namespace

void ExpressionToText(int, const GX_NODE* nodes, int index, CString& out)
{
    std::string text;
    WriteNode(nodes, index, text, 0);
    out = CutText(text);
}

// Gives an empty text for a null record or one without a root, so callers need not test for an
// empty cell formula.
void FormulaToText(int, const GX_COMPILED_FORMULA* record, CString& out)
{
    std::string text;
    if (record != nullptr && record->nRoot >= 0) {
        text += '=';
        WriteNode(record->pNodes, record->nRoot, text, 0);
        if (record->nConstraint >= 0) {
            text += ';';
            WriteNode(record->pNodes, record->nConstraint, text, 0);
        }
        if (record->nExtension >= 0) {
            text += '\\';
            // Items are written here and not through WriteNode, because nLink1 is the link to the
            // next item in this list, not an operand.
            for (int item = record->nExtension; item >= 0; item = record->pNodes[item].nLink1) {
                if (item != record->nExtension) text += ',';
                const GX_NODE& n = record->pNodes[item];
                if (NodeKind(n) == GX_NODE_NAMED_CELL || NodeKind(n) == GX_NODE_NAMED_RANGE)
                    text += n.u.pName->pszName;
                else if (NodeKind(n) == GX_NODE_OPERATOR)
                    text += "??";               // a reference that left the sheet
                else
                    text += FormatCellReference(n.u.range);
            }
        }
        if (record->pszComment != nullptr) {
            text += "//";
            text += record->pszComment;
        }
    }
    out = CutText(text);
}

// Makes a deep copy that the caller releases with FreeCompiledFormula. String texts and the
// comment are duplicated; links stay valid as they are, being indexes into the array, and name and
// function entries are shared with the source. The source must not be null.
GX_COMPILED_FORMULA* CopyCompiledFormula(const GX_COMPILED_FORMULA* record)
{
    auto* copy = static_cast<GX_COMPILED_FORMULA*>(EngineAlloc(sizeof(GX_COMPILED_FORMULA)));
    *copy = GX_COMPILED_FORMULA{};
    try {
        copy->nRoot = record->nRoot;
        copy->nConstraint = record->nConstraint;
        copy->nExtension = record->nExtension;
        if (record->nNodes > 0) {
            copy->pNodes = static_cast<GX_NODE*>(
                EngineAlloc(sizeof(GX_NODE) * static_cast<std::size_t>(record->nNodes)));
            std::memcpy(static_cast<void*>(copy->pNodes), record->pNodes,
                        sizeof(GX_NODE) * static_cast<std::size_t>(record->nNodes));
            // After the bytewise copy the string nodes still point at the source's texts. They are
            // cleared before nNodes is set, so that if a later duplication fails, the clean-up
            // frees the new texts and not those of the source.
            for (int i = 0; i < record->nNodes; ++i)
                if (NodeKind(copy->pNodes[i]) == GX_NODE_STRING)
                    copy->pNodes[i].u.pszText = nullptr;
            copy->nNodes = record->nNodes;
            for (int i = 0; i < record->nNodes; ++i)
                if (NodeKind(copy->pNodes[i]) == GX_NODE_STRING)
                    copy->pNodes[i].u.pszText = EngineStrDup(record->pNodes[i].u.pszText);
        }
        copy->nNodes = record->nNodes;
        if (record->pszComment != nullptr)
            copy->pszComment = EngineStrDup(record->pszComment);
    } catch (...) {
        // Only the strings copied so far belong to the copy.
        FreeCompiledFormula(copy);
        throw;
    }
    return copy;
}

// Empties a record but keeps the record itself, which suits one held by value. The texts go before
// the array, because their pointers are stored in it, and the final reset lets the record be
// filled again.
void FreeCompiledFormulaContents(GX_COMPILED_FORMULA* record)
{
    if (record == nullptr)
        return;
    if (record->pNodes != nullptr)
        FreeNodeTexts(record->pNodes, record->nNodes);
    EngineFree(record->pNodes);
    EngineFree(record->pszComment);
    *record = GX_COMPILED_FORMULA{};
}

// For records whose own memory came from EngineAlloc, such as those from CopyCompiledFormula. A
// record on the stack or inside another object needs FreeCompiledFormulaContents instead.
void FreeCompiledFormula(GX_COMPILED_FORMULA* record)
{
    if (record == nullptr)
        return;
    FreeCompiledFormulaContents(record);
    EngineFree(record);
}
