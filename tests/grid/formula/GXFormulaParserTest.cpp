/*
 * Compiles formula texts into node arrays and checks the result from three sides: the text written
 * back from the nodes, the shape of the tree, and the error code with its position. Compile and
 * Tree both turn the outcome into a plain string, so that a table of inputs and expected strings
 * can drive most tests. The compiled formula owns memory, and both helpers read what they need
 * from it before they free it. A failed compile leaves its reason in the shared engine state,
 * which has to be read before the next compile.
 */
#include "tests/grid/formula/EngineFixture.h"

#include "platform/core/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using formula_test::EngineTest;

class FormulaParserTest : public EngineTest
{
protected:
    // The written-back form, or "error code@position".
    std::string Compile(const std::string& text)
    {
        GX_COMPILED_FORMULA f;
        if (!CompileExpression(m_hSheet, text.c_str(), &f)) {
            EXPECT_EQ(f.pNodes, nullptr);
            EXPECT_EQ(f.nRoot, -1);
            // CompileExpression only answers yes or no; the reason is in the engine state.
            // Positions are offsets from zero with the "=" at 0, so "=(1+2" reports 5, the end of
            // the text.
            const GX_ENGINE_STATE* st = GetEngineState();
            EXPECT_EQ(st->m_bFailed, 1);
            return "error " + std::to_string(st->m_nErrorCode) + "@" + std::to_string(st->m_nErrorPos);
        }
        CString out;
        FormulaToText(m_hSheet, &f, out);
        FreeCompiledFormulaContents(&f);
        return out.GetString();
    }

    // The node tree in prefix form: op(code)[left,right], numbers, refs.
    std::string Tree(const std::string& text)
    {
        GX_COMPILED_FORMULA f;
        if (!CompileExpression(m_hSheet, text.c_str(), &f))
            return "error";
        const std::string tree = Node(f.pNodes, f.nRoot);
        FreeCompiledFormulaContents(&f);
        return tree;
    }

    // Links are indices into the same node array, and a negative one means no operand, printed as
    // "-". A one-operand operator keeps its operand in nLink2: "=-2" gives op3(-,2) and "=5%"
    // gives op25(-,5).
    static std::string Node(const GX_NODE* nodes, int i)
    {
        if (i < 0) return "-";
        const GX_NODE& n = nodes[i];
        switch (NodeKind(n)) {
        case GX_NODE_OPERATOR:
            return "op" + std::to_string(n.u.nOperator) + "(" + Node(nodes, n.nLink1) + ","
                 + Node(nodes, n.nLink2) + ")";
        // A conditional has three operands but a node has two links, so its right link leads to an
        // extension node that holds both branches.
        case GX_NODE_EXTENSION:
            return "ext(" + Node(nodes, n.nLink1) + "," + Node(nodes, n.nLink2) + ")";
        case GX_NODE_NUMBER: {
            char b[32];
            std::snprintf(b, sizeof b, "%g", n.u.dNumber);
            return b;
        }
        case GX_NODE_RELATIVE:
            return "rel(" + Node(nodes, n.u.rel.nColExpr) + "," + Node(nodes, n.u.rel.nRowExpr) + ")";
        default:
            return FormatCellReference(n.u.range);
        }
    }
};

TEST_F(FormulaParserTest, WrittenForms)
{
    struct Case { const char* text; const char* written; };
    const Case cases[] = {
        {"=1 + 2", "=1+2"}, {"=0x10", "=16"}, {"=0xFFFFFFFF", "=(-1)"}, {"=1.", "=1"},
        {"=.5", "=0.5"}, {"=1e20", "=1e+20"}, {"=1e-5", "=1e-05"},
        {"=123456789012345678", "=1.2345678901235e+17"}, {"=A1:B2", "=A1..B2"},
        {"=A1.B2", "=A1..B2"}, {"=$B$2..A1", "=A1..$B$2"}, {"=(1+2)*3", "=(1+2)*3"},
        {"=1e-400", "=0"}, {"=1e-310", "=0"}, {"=0x123456789", "=591751049"},     // low 32 bits: 0x23456789
        {"=1<>2", "=1!=2"}, {"=1=2", "=1==2"}, {"=1 #and# 0", "=1&&0"}, {"=#not#1", "=!1"},
        {"=5%", "=5%"}, {"=5%3", "=5%3"}, {"=5%(3)", "=5%(3)"}, {"=7%-3", "=7%-3"},
        {"=#", "=#"}, {"=#{1,2}", "=#{1,2}"}, {"=#{1}", "=#{1}"},
        {"=\"a\\tb\"", "=\"a\\tb\""}, {"=\"a\\\\\"", "=\"a\\134\""},
        {"=1?2:3?4:5", "=1?2:3?4:5"}, {"=D1>0?D1:-D1", "=D1>0?D1:-D1"},
        {"=1?A1:2", "=1?A1:2"}, {"=1? ??:2", "=1? ??:2"}, {"=??? ??:2", "=??? ??:2"}, {"=1?(A1):B1", "=1?(A1):B1"}, {"=1?(A1:B1):2", "=1?(A1..B1):2"}, {"=(1?2:3)?4:5", "=(1?2:3)?4:5"}, {"=??", "=??"},
        {"=1;A1>0", "=1;A1>0"}, {"=A1\\B1,C1:D2", "=A1\\B1,C1..D2"}, {"=A1//note", "=A1//note"},
        {"=-0xFFFFFFFF", "=-(-1)"}, {"=2**0x80000000", "=2**(-2147483648)"},
        {"=1-0xFFFFFFFF", "=1-(-1)"}, {"=(0xFFFFFFFF)", "=(-1)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compile(c.text), c.written) << c.text;
        // The written form compiles to itself.
        EXPECT_EQ(Compile(c.written), c.written) << c.text;
    }
}

TEST_F(FormulaParserTest, Errors)
{
    struct Case { std::string text; const char* error; };
    // In "=1?A1:B1" the colon is taken into the range A1:B1, so the missing ":" is reported at the
    // end, position 8. An unknown function is reported at its closing parenthesis, 10 in
    // "=MYFUNC(A1)".
    const Case cases[] = {
        {"1+2", "error 253@0"}, {"=", "error 274@1"}, {"=(1+2", "error 250@5"},
        {"=1+2)", "error 271@4"}, {"=A1+", "error 274@4"}, {"=1E5", "error 271@2"},
        {"=A1?B1", "error 232@6"}, {"=\"abc", "error 223@1"}, {"=A9999999", "error 226@1"},
        {"=FAO1", "error 281@1"}, {"=A1..1", "error 281@1"}, {"=A1:1", "error 275@4"},
        {"=--1", "error 274@2"}, {"=!!1", "error 274@2"}, {"=2**-1", "error 274@4"},
        {"=#{1", "error 252@4"}, {"=@F(1", "error 250@5"}, {"=1e999", "error 282@1"},
        {"==1", "error 274@1"}, {"=MYFUNC(A1)", "error 227@10"}, {"=@MYCONST", "error 227@1"},
        {"=x", "error 281@1"}, {"=1 2", "error 271@3"}, {"=1?A1:B1", "error 232@8"},
        {"=1?(A1:-1):2", "error 275@7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compile(c.text), c.error) << c.text;
}

TEST_F(FormulaParserTest, Grouping)
{
    struct Case { const char* text; const char* tree; };
    // Equal operators group from the left, even "**": 2**3**2 is (2**3)**2. Only "?:" groups from
    // the right. "%" is a remainder when an operand follows and a postfix sign when none does.
    const Case cases[] = {
        {"=1+2*3", "op0(1,op4(2,3))"},
        {"=2**3**2", "op6(op6(2,3),2)"},
        {"=-2**2", "op3(-,op6(2,2))"},
        {"=1?2:3?4:5", "op23(1,ext(2,op23(3,ext(4,5))))"},
        {"=5%", "op25(-,5)"}, {"=5%3", "op7(5,3)"}, {"=5%(3)", "op7(5,3)"},
        {"=#{1,2}", "rel(1,2)"}, {"=#", "rel(-,-)"},
        {"=1-2-3", "op1(op1(1,2),3)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tree(c.text), c.tree) << c.text;
}

TEST_F(FormulaParserTest, NodeLimit)
{
    // "=1+1+...+1" with 100 literals is 199 nodes; a postfix "%" makes 200, "+??" makes 201.
    std::string sum = "=1";
    // The first literal is already in the text, so 99 rounds give 100 literals and 99 operators,
    // 199 nodes.
    for (int i = 1; i < 100; ++i) sum += "+1";
    EXPECT_EQ(Compile(sum + "%").substr(0, 3), "=1+");
    EXPECT_EQ(Compile(sum + "+??"), "error 280@201");       // "??" at 201 asks for node 201
}

TEST_F(FormulaParserTest, NestingLimit)
{
    auto nested = [](int depth) {
        return "=" + std::string(static_cast<std::size_t>(depth), '(') + "1"
             + std::string(static_cast<std::size_t>(depth), ')');
    };
    // Nested parentheses are written back as a single pair, so 256 levels come out as "=(1)".
    EXPECT_EQ(Compile(nested(256)), "=(1)");
    EXPECT_EQ(Compile(nested(257)), "error 280@257");       // the 257th "(" is at 257
    EXPECT_EQ(Compile(nested(100000)), "error 280@257");
    std::string braces = "=#{";
    for (int i = 0; i < 300; ++i) braces += "#{";
    EXPECT_EQ(Compile(braces).substr(0, 9), "error 280");
}

TEST_F(FormulaParserTest, AWrittenFormBeyondItsBufferIsCutBetweenCharacters)
{
    // Two literals of 150 two-byte characters, the first after an "x": byte 510 of the written
    // form is the first byte of a character, so a plain cut at 511 would split it.
    std::string literal;
    for (int i = 0; i < 150; ++i) literal += "\xC3\xA9";
    GX_COMPILED_FORMULA f;
    const std::string formula = "=\"x" + literal + "\"&\"" + literal + "\"";
    ASSERT_TRUE(CompileExpression(m_hSheet, formula.c_str(), &f));
    CString text;
    FormulaToText(m_hSheet, &f, text);
    // The second literal's text starts at byte 306, so its characters start at even offsets. The
    // one at 510 needs bytes 510 and 511, which no longer fit, and is dropped whole.
    EXPECT_EQ(text.GetLength(), 510);
    EXPECT_TRUE(IsValidUtf8(text));
    FreeCompiledFormulaContents(&f);
}

TEST_F(FormulaParserTest, CopyKeepsStringsAndComment)
{
    GX_COMPILED_FORMULA f;
    ASSERT_TRUE(CompileExpression(m_hSheet, "=\"abc\"&\"def\"//c", &f));
    GX_COMPILED_FORMULA* copy = CopyCompiledFormula(&f);
    // The original is freed before the copy is written, so a copy that shared its strings or
    // comment would read freed memory here.
    FreeCompiledFormulaContents(&f);
    CString text;
    FormulaToText(m_hSheet, copy, text);
    EXPECT_STREQ(text.GetString(), "=\"abc\"&\"def\"//c");
    // The copy was handed out as a pointer and goes back through FreeCompiledFormula; f lives on
    // the stack, so only its contents were freed.
    FreeCompiledFormula(copy);
}

} // namespace
