#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The benchmark's baseline: an interpreter as plain as they come for the subset the benchmark
// sheet uses (numbers, cell references, + - * / % > ?: and parentheses). A recursive-descent
// parser turns a text into a vector of nodes; cells live in a hash map keyed by row and column.
struct CReferenceNode
{
    char op;                // 'n' number, 'c' cell, '-' with b < 0 negate, else the operator
    double number;
    int row;
    int col;
    int a;
    int b;
    int c;
};

using CReferenceFormula = std::vector<CReferenceNode>;

// Parses "=..." of the subset; the root is the last node.
CReferenceFormula ParseReferenceFormula(const std::string& text);

class CReferenceSheet
{
public:
    static std::uint64_t Key(int row, int col)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 16)
             | static_cast<std::uint32_t>(col);
    }

    void SetNumber(int row, int col, double value) { m_cells[Key(row, col)] = value; }
    double Get(int row, int col) const
    {
        auto it = m_cells.find(Key(row, col));
        return it == m_cells.end() ? 0.0 : it->second;
    }
    void AddFormula(int row, int col, CReferenceFormula formula)
    {
        m_formulas.push_back({row, col, std::move(formula)});
    }
    // Computes every formula once, in the order they were added.
    void Evaluate();

private:
    double Eval(const CReferenceFormula& f, int index) const;

    struct Entry
    {
        int row;
        int col;
        CReferenceFormula formula;
    };
    std::unordered_map<std::uint64_t, double> m_cells;
    std::vector<Entry> m_formulas;
};
