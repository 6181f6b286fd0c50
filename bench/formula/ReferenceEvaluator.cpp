/*
 * Parses formula texts into flat node vectors and computes them against the sheet's stored cells.
 * Each grammar level calls the next tighter one and appends its own node after its operands, so
 * children have lower indices than their parent and the root ends up last. Evaluate starts from
 * that last node and Eval follows the child indices down. Results go back into the same cell map
 * that references read, so a formula sees the results of those added before it.
 */
#include "bench/formula/ReferenceEvaluator.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

class CReferenceParser
{
public:
    explicit CReferenceParser(const std::string& text) : m_text(text) {}

    CReferenceFormula Parse()
    {
        Expect('=');
        Expr();
        // Spaces are not skipped, so "=1 +2" stops after the 1 and throws here.
        if (m_pos != m_text.size())
            throw std::runtime_error("trailing text in " + m_text);
        return std::move(m_nodes);
    }

private:
    // The zero at the end matches no operator, digit or letter, so the loops below stop there
    // without a bounds check of their own.
    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    void Expect(char c)
    {
        if (Peek() != c)
            throw std::runtime_error(std::string("expected ") + c + " in " + m_text);
        ++m_pos;
    }
    int Add(CReferenceNode n)
    {
        m_nodes.push_back(n);
        return static_cast<int>(m_nodes.size()) - 1;
    }

    int Expr()
    {
        const int cond = Compare();
        if (Peek() != '?')
            return cond;
        ++m_pos;
        // Both branches recurse into Expr, so 1?2:0?3:4 groups as 1?2:(0?3:4).
        const int a = Expr();
        Expect(':');
        const int b = Expr();
        return Add({'?', 0, 0, 0, cond, a, b});
    }
    int Compare()
    {
        int left = Sum();
        while (Peek() == '>') {
            ++m_pos;
            const int right = Sum();
            left = Add({'>', 0, 0, 0, left, right, -1});
        }
        return left;
    }
    int Sum()
    {
        // Folding into left makes the operators group from the left: 7-2-1 becomes (7-2)-1 = 4.
        int left = Product();
        while (Peek() == '+' || Peek() == '-') {
            const char op = m_text[m_pos++];
            const int right = Product();
            left = Add({op, 0, 0, 0, left, right, -1});
        }
        return left;
    }
    int Product()
    {
        int left = Unary();
        while (Peek() == '*' || Peek() == '/' || Peek() == '%') {
            const char op = m_text[m_pos++];
            const int right = Unary();
            left = Add({op, 0, 0, 0, left, right, -1});
        }
        return left;
    }
    int Unary()
    {
        if (Peek() == '-') {
            ++m_pos;
            const int operand = Unary();
            // The b of -1 is how Eval tells a negation from a subtraction.
            return Add({'-', 0, 0, 0, operand, -1, -1});
        }
        return Primary();
    }
    int Primary()
    {
        const char c = Peek();
        if (c == '(') {
            ++m_pos;
            const int inner = Expr();
            Expect(')');
            return inner;
        }
        if (c >= '0' && c <= '9') {
            char* end = nullptr;
            const double value = std::strtod(m_text.c_str() + m_pos, &end);
            m_pos = static_cast<std::size_t>(end - m_text.c_str());
            return Add({'n', value, 0, 0, -1, -1, -1});
        }
        if (c >= 'A' && c <= 'Z') {
            // Letters count as digits 1 to 26: AB gives 1*26+2 = 28, stored zero-based as 27,
            // while the row stays as written.
            int col = 0;
            while (Peek() >= 'A' && Peek() <= 'Z')
                col = col * 26 + (m_text[m_pos++] - 'A' + 1);
            int row = 0;
            while (Peek() >= '0' && Peek() <= '9')
                row = row * 10 + (m_text[m_pos++] - '0');
            return Add({'c', 0, row, col - 1, -1, -1, -1});
        }
        throw std::runtime_error("unexpected text in " + m_text);
    }

    // Held by reference: the text must outlive the parser.
    const std::string& m_text;
    std::size_t m_pos = 0;
    CReferenceFormula m_nodes;
};

} // namespace

CReferenceFormula ParseReferenceFormula(const std::string& text)
{
    return CReferenceParser(text).Parse();
}

double CReferenceSheet::Eval(const CReferenceFormula& f, int index) const
{
    const CReferenceNode& n = f[static_cast<std::size_t>(index)];
    switch (n.op) {
    case 'n': return n.number;
    case 'c': return Get(n.row, n.col);
    // Only the chosen branch is computed.
    case '?': return Eval(f, n.a) != 0.0 ? Eval(f, n.b) : Eval(f, n.c);
    case '-':
        if (n.b < 0) return -Eval(f, n.a);
        return Eval(f, n.a) - Eval(f, n.b);
    case '+': return Eval(f, n.a) + Eval(f, n.b);
    case '*': return Eval(f, n.a) * Eval(f, n.b);
    case '/': return Eval(f, n.a) / Eval(f, n.b);
    case '>': return Eval(f, n.a) > Eval(f, n.b) ? 1.0 : 0.0;
    case '%': {
        // Both sides lose their fraction first and the result takes the sign of the left one: -7.9
        // % 3 is -7 % 3 = -1.
        const auto a = static_cast<std::int32_t>(std::trunc(Eval(f, n.a)));
        const auto b = static_cast<std::int32_t>(std::trunc(Eval(f, n.b)));
        return static_cast<double>(a % b);
    }
    default: return 0.0;
    }
}

void CReferenceSheet::Evaluate()
{
    for (const Entry& e : m_formulas)
        m_cells[Key(e.row, e.col)] = Eval(e.formula, static_cast<int>(e.formula.size()) - 1);
}
