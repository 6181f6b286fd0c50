#pragma once

// The numbered properties of one graph component: ints, texts and typed arrays, with the
// defaults the views expect of properties never set. Owned by the component window; the
// renderer reads the arrays in place, so a series is held once.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

enum class GraphElementType { None, Int, Float, Double, Text };

// One legend entry (annotation); the component keeps 64 and edits the current one.
struct CGraphAnnotation
{
    int visible = 0;
    std::string text;
    int placement = 0;               // 3 left edge, 4 centred, 5 ending at the right edge
    std::int32_t swatchColor = 0;
    std::int32_t textColor = 0;
};

class CGraphProperties
{
public:
    static constexpr int kAnnotations = 64;
    static constexpr int kMaxElements = 1 << 20;
    // What GraphGetString copies at most, before its NUL.
    static constexpr int kMaxStringBytes = 255;

    CGraphProperties();

    static GraphElementType ElementTypeOf(int id);
    // The longest prefix of `text` of at most `maxBytes` that ends on a character boundary.
    static std::size_t CutLength(const std::string& text, std::size_t maxBytes);

    void SetInt(int id, int value);
    int GetInt(int id) const;
    void SetString(int id, const char* text);
    std::string GetString(int id) const;
    // Each answers false when it stored nothing (unnamed array, index out of reach).
    bool SetArray(int id, const void* first, int count);
    bool SetElement(int id, int index, const void* value);
    bool SetArrayRange(int id, int subset, int point, const void* value);
    bool GetElement(int id, int index, void* buffer) const;

    // In-place views of the arrays; empty when never set.
    const std::vector<float>& Floats(int id) const;
    const std::vector<double>& Doubles(int id) const;
    const std::vector<std::int32_t>& Ints(int id) const;
    const std::vector<std::string>& Texts(int id) const;
    bool HasDouble(int id) const { return !Doubles(id).empty(); }

    const CGraphAnnotation& Annotation(int index) const { return m_annotations[index]; }

    int Subsets() const;
    int Points() const;

private:
    struct CArray
    {
        std::vector<std::int32_t> ints;
        std::vector<float> floats;
        std::vector<double> doubles;
        std::vector<std::string> texts;
    };

    CArray* ArrayOf(int id);
    const CArray* FindArray(int id) const;
    CGraphAnnotation& CurrentAnnotation();
    int IntKey(int id) const;
    bool SetOne(int id, std::size_t index, const void* value, bool grow);

    std::map<int, int> m_ints;
    std::map<int, std::string> m_strings;
    std::map<int, CArray> m_arrays;
    std::vector<CGraphAnnotation> m_annotations;
};
