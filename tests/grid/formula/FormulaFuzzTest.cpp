/*
 * Builds random formulas from a small grammar and sends each through a round trip: compile, write
 * as text, compile that text, write again. The two written texts must agree, and for unmutated
 * formulas the two values as well. Expr and Operand call each other with a growing depth, which
 * ends the nesting, and Formula adds the optional tails. Every random choice is drawn from m_rng,
 * which the test seeds once, so adding, removing or reordering a draw changes what a known seed
 * produces.
 */
#include "tests/grid/formula/EngineFixture.h"
#include "tests/grid/formula/TestFunctions.h"

#include "grid/formula/GXEngineNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

using formula_test::CTestFunctions;
using formula_test::EngineTest;

// Generated formulas over every token kind; mutations of their bytes. Replay a failure with
// TORVELLAN_FORMULA_SEED=<seed shown>.
class FormulaFuzzTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        CTestFunctions::Install();
        Sheet()->nRecalcMethod = 1;
        // Gives -2, -1, 0 in row 1, then 1 to 3 and 4 to 6, so references meet negative, zero and
        // positive numbers.
        for (int row = 1; row <= 3; ++row)
            for (int col = 0; col < 3; ++col)
                ASSERT_TRUE(SetEngineCellNumber(m_hSheet, row, col, row * 3 + col - 5));
        ASSERT_TRUE(SetEngineCellText(m_hSheet, 4, 0, "text"));
        // A4 and B4 are in the list of references, so operands also meet a text and an error.
        ASSERT_TRUE(SetFormula("B4", "=1/0"));
        ASSERT_TRUE(DefineRangeName(m_hSheet, "x", Ref("B2")));
        ASSERT_TRUE(DefineRangeName(m_hSheet, "rng", MakeEngineRange(1, 0, 2, 1)));
        RecalcSheet(m_hSheet);
    }

    // Returns 0 to n - 1; n must be above zero, because it is the divisor.
    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

    std::string Number()
    {
        std::string digits;
        const int n = 1 + Pick(6);
        for (int i = 0; i < n; ++i) digits += static_cast<char>('0' + Pick(10));
        switch (Pick(6)) {
        // Reuses up to three leading digits as the fraction: "4821" becomes "4821." or "4821.482".
        // With at most nine digits in all, "%.14g" writes the number without rounding.
        case 0: return digits + "." + digits.substr(0, static_cast<std::size_t>(Pick(4)));
        case 1: return "." + digits;
        case 2: return digits + "e" + (Pick(2) ? "-" : "+") + std::to_string(Pick(30));
        // Cuts one to eight digits from the pattern: start 0 and length 8 give 0x80000000, just
        // above the signed 32-bit range, and start 6 and length 4 give 0x00FF.
        case 3: return "0x" + std::string("80000000FFff1a").substr(static_cast<std::size_t>(Pick(8)), 1 + static_cast<std::size_t>(Pick(8)));
        default: return digits;
        }
    }

    std::string String()
    {
        std::string s = "\"";
        const int n = Pick(8);
        for (int i = 0; i < n; ++i) {
            switch (Pick(5)) {
            case 0: s += "\\" + std::string(1, "\"\\abfnrtvxq0"[Pick(12)]); break;
            case 1: s += "\\" + std::to_string(Pick(8)) + std::to_string(Pick(8)); break;
            default: {
                // Byte 0 is left out, as the formula is passed on as a C string and would end
                // there.
                char c = static_cast<char>(1 + Pick(255));
                // A bare quote would close the literal and a bare backslash would start an escape;
                // both are made only by the cases above.
                if (c == '"' || c == '\\') c = 'q';
                s += c;
            }
            }
        }
        return s + "\"";
    }

    std::string Reference()
    {
        static const char* const refs[] = {"A1", "$B$2", "c3", "B$1", "$A2", "A1:B2", "A1..C3",
                                           "B3.A1", "x", "rng", "A4", "B4", "Z9", "#",
                                           "#{1}", "#{-4,-3}", "A1:x", "@F1(1)"};
        return refs[Pick(static_cast<int>(sizeof refs / sizeof refs[0]))];
    }

    std::string Operand(int depth)
    {
        // From depth 4 on only the first four cases, which do not recurse, can be picked. This is
        // what bounds the formula.
        switch (Pick(depth > 3 ? 4 : 9)) {
        case 0: return Number();
        case 1: return String();
        case 2: return Reference();
        case 3: return "??";
        case 4: return "(" + Expr(depth + 1) + ")";
        case 5: return "@TWO(" + Expr(depth + 1) + "," + Expr(depth + 1) + ")";
        case 6: return "sum(" + Expr(depth + 1) + "," + Reference() + ")";
        case 7: return "#{" + Expr(depth + 1) + "," + Expr(depth + 1) + "}";
        default: return Pick(2) ? "UNEV(" + Expr(depth + 1) + ")" : "@TEXT";
        }
    }

    std::string Expr(int depth)
    {
        static const char* const binary[] = {"+", "-", "*", "/", "%", "&", "|", "^", "&&", "||",
                                             "<<", ">>", "==", "=", "!=", "<>", "<", ">", "<=",
                                             ">=", "**", " #AND# ", "#or#", " .. "};
        static const char* const unary[] = {"+", "-", "!", "~", "#NOT#"};
        std::string e;
        if (Pick(5) == 0)
            e = unary[Pick(5)];
        e += Operand(depth);
        if (Pick(6) == 0)
            e += "%";
        const int more = depth > 3 ? 0 : Pick(3);
        // Operands are joined without parentheses, so the written form has to keep the grouping
        // that precedence gave.
        for (int i = 0; i < more; ++i)
            e += std::string(binary[Pick(static_cast<int>(sizeof binary / sizeof binary[0]))]) + Operand(depth + 1);
        if (depth < 3 && Pick(8) == 0)
            e += "?" + Expr(depth + 1) + ":" + Expr(depth + 1);
        return e;
    }

    std::string Formula()
    {
        // The tails have a fixed order: second expression, backslash list, note. The blanks go in
        // at index 1, right behind the equals sign.
        std::string f = "=" + Expr(0);
        if (Pick(6) == 0) f += ";" + Expr(1);
        if (Pick(8) == 0) f += "\\A1,B2:C3,rng";
        if (Pick(8) == 0) f += "//note " + std::to_string(Pick(100));
        if (Pick(10) == 0) f.insert(1, " \t\n");
        return f;
    }

    std::string Mutate(std::string t)
    {
        const int edits = 1 + Pick(3);
        // An erase can empty the text, and Pick(0) would then divide by zero, hence the second
        // condition.
        for (int i = 0; i < edits && !t.empty(); ++i) {
            const std::size_t at = static_cast<std::size_t>(Pick(static_cast<int>(t.size())));
            switch (Pick(4)) {
            case 0: t[at] = static_cast<char>(1 + Pick(255)); break;
            case 1: t.erase(at, 1); break;
            case 2: t.insert(at, 1, static_cast<char>(1 + Pick(255))); break;
            // Doubles a piece of up to five bytes: "=A1+2" at 1 with length 2 becomes "=A1A1+2".
            // Length 0 leaves the text as it was.
            default: t.insert(at, t.substr(at, static_cast<std::size_t>(Pick(6)))); break;
            }
        }
        return t;
    }

    // Value of a compiled formula at E5, as text for comparison.
    std::string Value(const GX_COMPILED_FORMULA& f)
    {
        GX_EVAL_VALUE v = EvaluateCellFormula(m_hSheet, 5, 4, f.pNodes, f.nRoot);
        std::string out;
        char buffer[64];
        switch (v.nKind) {
        case GX_EVAL_NUMBER:
            // Seventeen digits tell any two different doubles apart, so comparing the texts
            // compares the numbers exactly.
            std::snprintf(buffer, sizeof buffer, "number %.17g", v.u.dNumber);
            out = buffer;
            break;
        case GX_EVAL_TEXT: out = std::string("text ") + v.u.pszText; break;
        case GX_EVAL_ERROR: out = "error " + std::to_string(v.u.error.nCode); break;
        case GX_EVAL_CELLREF:
        case GX_EVAL_RANGE: out = std::string("ref ") + FormatCellReference(v.u.range); break;
        default: out = "kind " + std::to_string(v.nKind); break;
        }
        // Comes last, since the text case copies from memory that the value still holds.
        FreeEvalValue(v);
        return out;
    }

    // The checks every text must pass; returns whether it compiled. Mutations may make
    // literals of more than 14 digits, which "%.14g" rounds: their values are not compared.
    bool Check(const std::string& t, bool compareValues)
    {
        GX_COMPILED_FORMULA f;
        if (!CompileExpression(m_hSheet, t.c_str(), &f)) {
            // Read at once, before another compilation can replace them. A position equal to the
            // text's length is accepted: it is the end of the text.
            const int code = GetEngineState()->m_nErrorCode, pos = GetEngineState()->m_nErrorPos;
            EXPECT_TRUE(code == 223 || (code >= 225 && code <= 284)) << t << " code " << code;
            EXPECT_TRUE(pos >= 0 && pos <= static_cast<int>(t.size())) << t << " pos " << pos;
            return false;
        }
        CString p;
        FormulaToText(m_hSheet, &f, p);
        GX_COMPILED_FORMULA g;
        if (!CompileExpression(m_hSheet, p.GetString(), &g)) {
            ADD_FAILURE() << "written form does not compile: [" << t << "] -> [" << p.GetString()
                          << "] error " << GetEngineState()->m_nErrorCode << "@"
                          << GetEngineState()->m_nErrorPos;
            // Only f is freed, as g did not compile. The result is still true because it tells
            // whether t compiled.
            FreeCompiledFormulaContents(&f);
            return true;
        }
        CString again;
        FormulaToText(m_hSheet, &g, again);
        // Compared with the first written form and not with t, whose spelling the writer need not
        // keep.
        EXPECT_STREQ(again.GetString(), p.GetString()) << "from " << t;
        if (compareValues) {
            EXPECT_EQ(Value(f), Value(g)) << t << " -> " << p.GetString();
        }
        FreeCompiledFormulaContents(&f);
        FreeCompiledFormulaContents(&g);
        return true;
    }

    std::mt19937 m_rng;
};

TEST_F(FormulaFuzzTest, GeneratedAndMutatedFormulas)
{
    const char* env = std::getenv("TORVELLAN_FORMULA_SEED");
    const unsigned seed = env != nullptr ? static_cast<unsigned>(std::strtoul(env, nullptr, 10))
                                         : std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (TORVELLAN_FORMULA_SEED)");
    m_rng.seed(seed);
    int compiled = 0;
    // Stops at the first failure, so the report is about one formula and its mutations.
    for (int i = 0; i < 4000 && !HasFailure(); ++i) {
        std::string t = Formula();
        if (t.size() > 200)
            continue;
        compiled += Check(t, true) ? 1 : 0;
        // Each mutation starts again from t, so edits do not pile up over the three rounds.
        for (int m = 0; m < 3; ++m)
            Check(Mutate(t), false);
    }
    if (!HasFailure()) {
        // Checked only after a full run, as stopping early would leave the count low. Mutated
        // texts are not counted.
        EXPECT_GT(compiled, 1000) << "the generator should make many formulas that compile";
    }
}

} // namespace
