/*
 * Stores a chart's numbered properties in three maps, for ints, texts and arrays, with 64
 * annotations beside them. An id decides where a value goes: annotation attributes reach the
 * annotation chosen by 2977, a few ints are kept per working axis, and an array id's element type
 * picks the vector it fills. Getters fall back to the views' defaults or to zero, so reading an
 * unset id is normal. The order of sets matters: 2977 and 3006 redirect later calls, and 2115 and
 * 2120 must be stored before SetArrayRange.
 */
#include "platform/graph/GraphProperties.h"

#include <algorithm>
#include <cstring>

namespace {

// Properties that feed the views' saved attributes read, before they are set, as the views'
// own defaults, so saving from a fresh component writes what the views would.
const std::pair<int, int> kIntDefaults[] = {
    {2335, static_cast<int>(0xFF0000FFu)},    // graph foreground
    {2340, static_cast<int>(0xFFFFFFFFu)},    // graph background
    {2325, static_cast<int>(0xFF000000u)},    // desk foreground
    {2320, static_cast<int>(0xFFC0C0C0u)},    // desk background
    {2943, 3},                                // border type
    {2672, 1},                                // quick style
    {2435, 1},                                // font size step
    {3100, 3},                                // grid attributes
    {2450, 1}, {2455, 1}, {2490, 1}, {2530, 1},
    {2425, 1},                                // numeric precision
};
// These ids read as "Arial" until a text is set; the renderer takes its title, subtitle, axis and
// legend faces from them.
const int kTextDefaultIds[] = {2445, 2485, 2525, 2631};

// Ids kept once per working axis (3006).
bool PerWorkingAxis(int id)
{
    return id == 3130 || id == 3286 || id == 3225;
}

// 3006 and 2977 are selectors: storing one changes which axis or annotation the later calls read
// and write.
constexpr int kWorkingAxis = 3006;
constexpr int kCurrentAnnotation = 2977;
constexpr int kAnnotationVisible = 2968;
constexpr int kAnnotationText = 2954;
constexpr int kAnnotationPlacement = 2961;
constexpr int kAnnotationSwatch = 2963;
constexpr int kAnnotationTextColor = 2964;

// Copies the bytes because the caller's untyped pointer need not be aligned for an int.
std::int32_t ReadInt(const void* p)
{
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

// The whole set is made up front, so a clamped annotation index is in range from the first call.
CGraphProperties::CGraphProperties() : m_annotations(kAnnotations) {}

// Decides which vector of a CArray an id uses. An id without a case here is refused by the array
// setters and by GetElement, so a new array property starts with a case in this switch.
GraphElementType CGraphProperties::ElementTypeOf(int id)
{
    switch (id) {
    case 2140:
        return GraphElementType::Float;
    case 3013: case 3268: case 3213: case 3055: case 3060: case 3245: case 3250:
        return GraphElementType::Double;
    case 2190: case 3258: case 3216: case 3217: case 3270: case 3271: case 3222:
        return GraphElementType::Int;
    case 2130: case 2125: case 2670:
        return GraphElementType::Text;
    default:
        return GraphElementType::None;
    }
}

// With "aé" (bytes 61 C3 A9) and a limit of 2, the byte at the cut is A9, a continuation, so n
// drops to 1 and only "a" is kept. A text within the limit is returned whole.
std::size_t CGraphProperties::CutLength(const std::string& text, std::size_t maxBytes)
{
    std::size_t n = std::min(text.size(), maxBytes);
    // A UTF-8 continuation byte at the cut means the cut would split a character.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

int CGraphProperties::IntKey(int id) const
{
    if (!PerWorkingAxis(id))
        return id;
    // Moves the id into a block of its own per axis: 3130 on working axis 2 is kept under 303130.
    // The lookup of 3006 goes through IntKey again but ends there, since 3006 is not itself kept
    // per axis.
    return id + 100000 * (1 + std::clamp(GetInt(kWorkingAxis), 0, 15));
}

CGraphAnnotation& CGraphProperties::CurrentAnnotation()
{
    // An index out of range lands on the nearest end, so 70 edits annotation 63 and −5 edits
    // annotation 0.
    return m_annotations[static_cast<std::size_t>(
        std::clamp(GetInt(kCurrentAnnotation), 0, kAnnotations - 1))];
}

void CGraphProperties::SetInt(int id, int value)
{
    switch (id) {
    case kAnnotationVisible: CurrentAnnotation().visible = value; break;
    case kAnnotationPlacement: CurrentAnnotation().placement = value; break;
    case kAnnotationSwatch: CurrentAnnotation().swatchColor = value; break;
    case kAnnotationTextColor: CurrentAnnotation().textColor = value; break;
    default: break;
    }
    m_ints[IntKey(id)] = value;
}

int CGraphProperties::GetInt(int id) const
{
    // The current index is itself read through GetInt. Using 0 when that very id is asked for is
    // what ends the recursion.
    const CGraphAnnotation& a = m_annotations[static_cast<std::size_t>(std::clamp(
        id == kCurrentAnnotation ? 0 : GetInt(kCurrentAnnotation), 0, kAnnotations - 1))];
    // These four come from the current annotation, so setting 2977 changes what they read without
    // another set.
    switch (id) {
    case kAnnotationVisible: return a.visible;
    case kAnnotationPlacement: return a.placement;
    case kAnnotationSwatch: return a.swatchColor;
    case kAnnotationTextColor: return a.textColor;
    default: break;
    }
    const auto it = m_ints.find(IntKey(id));
    if (it != m_ints.end())
        return it->second;
    // Defaults are matched by the plain id, not by the per-axis key.
    for (const auto& [key, value] : kIntDefaults)
        if (key == id)
            return value;
    return 0;
}

void CGraphProperties::SetString(int id, const char* text)
{
    // A null text is stored as an empty one. It counts as set, so a face id then reads empty
    // rather than "Arial".
    m_strings[id] = text != nullptr ? text : "";
}

std::string CGraphProperties::GetString(int id) const
{
    const auto it = m_strings.find(id);
    if (it != m_strings.end())
        return it->second;
    if (std::find(std::begin(kTextDefaultIds), std::end(kTextDefaultIds), id) !=
        std::end(kTextDefaultIds))
        return "Arial";
    return {};
}

// Creates the entry on first use. An entry left empty reads the same as one never set.
CGraphProperties::CArray* CGraphProperties::ArrayOf(int id)
{
    if (ElementTypeOf(id) == GraphElementType::None)
        return nullptr;
    return &m_arrays[id];
}

// Looks up without creating, so reads leave the map as it was.
const CGraphProperties::CArray* CGraphProperties::FindArray(int id) const
{
    const auto it = m_arrays.find(id);
    return it != m_arrays.end() ? &it->second : nullptr;
}

bool CGraphProperties::SetArray(int id, const void* first, int count)
{
    CArray* a = ArrayOf(id);
    // A count of 0 is accepted even with a null pointer and empties the array.
    if (a == nullptr || count < 0 || (count > 0 && first == nullptr))
        return false;
    const auto n = static_cast<std::size_t>(count);
    // assign keeps the capacity, so setting a series again no larger allocates nothing.
    switch (ElementTypeOf(id)) {
    case GraphElementType::Float: {
        const auto* p = static_cast<const float*>(first);
        a->floats.assign(p, p + n);
        break;
    }
    case GraphElementType::Double: {
        const auto* p = static_cast<const double*>(first);
        a->doubles.assign(p, p + n);
        break;
    }
    case GraphElementType::Int: {
        const auto* p = static_cast<const std::int32_t*>(first);
        a->ints.assign(p, p + n);
        break;
    }
    case GraphElementType::Text: {
        // One text of `count` labels, each ended by a tab; a missing tail reads as empty.
        a->texts.assign(n, std::string());
        const char* p = static_cast<const char*>(first);
        // For "A\tB" and a count of 3 the labels become "A", "B" and "". Labels past the count are
        // ignored, and a text without a further tab ends the loop.
        for (std::size_t i = 0; i < n && p != nullptr && *p != '\0'; ++i) {
            const char* tab = std::strchr(p, '\t');
            const std::size_t len = tab != nullptr ? static_cast<std::size_t>(tab - p)
                                                   : std::strlen(p);
            a->texts[i].assign(p, len);
            p = tab != nullptr ? tab + 1 : nullptr;
        }
        break;
    }
    case GraphElementType::None:
        return false;
    }
    return true;
}

bool CGraphProperties::SetOne(int id, std::size_t index, const void* value, bool grow)
{
    CArray* a = ArrayOf(id);
    if (a == nullptr || value == nullptr)
        return false;
    auto place = [&](auto& v, auto element) {
        if (index >= v.size()) {
            if (!grow)
                return false;
            // Growing fills the gap with zeros or empty texts: setting index 5 of an empty array
            // gives six elements.
            v.resize(index + 1);
        }
        v[index] = element;
        return true;
    };
    switch (ElementTypeOf(id)) {
    case GraphElementType::Float: {
        float f;
        std::memcpy(&f, value, sizeof f);
        return place(a->floats, f);
    }
    case GraphElementType::Double: {
        double d;
        std::memcpy(&d, value, sizeof d);
        return place(a->doubles, d);
    }
    case GraphElementType::Int:
        return place(a->ints, ReadInt(value));
    case GraphElementType::Text:
        return place(a->texts, std::string(static_cast<const char*>(value)));
    case GraphElementType::None:
        break;
    }
    return false;
}

bool CGraphProperties::SetElement(int id, int index, const void* value)
{
    // A wild index would make the component allocate without bound.
    if (index < 0 || index >= kMaxElements)
        return false;
    return SetOne(id, static_cast<std::size_t>(index), value, true);
}

bool CGraphProperties::SetArrayRange(int id, int subset, int point, const void* value)
{
    // The annotation text is no array: only position 0, 0 is accepted, and it goes to the current
    // annotation.
    if (id == kAnnotationText) {
        if (subset != 0 || point != 0 || value == nullptr)
            return false;
        CurrentAnnotation().text = static_cast<const char*>(value);
        return true;
    }
    const int subsets = Subsets();
    const int points = Points();
    if (subset < 0 || point < 0 || subset >= subsets || point >= points)
        return false;
    // Values lie subset after subset: with 24 points, subset 2 and point 5 give index 53. The
    // stride is the point count at the time of the call, so changing 2120 later does not move what
    // is stored.
    const auto index = static_cast<std::size_t>(subset) * static_cast<std::size_t>(points) +
                       static_cast<std::size_t>(point);
    if (index >= static_cast<std::size_t>(kMaxElements) * 64)
        return false;
    return SetOne(id, index, value, true);
}

// The buffer must hold one element of the id's type: 4 bytes for an int or float, 8 for a double,
// up to 256 for a text. An element never set still answers true and reads as zero or empty.
bool CGraphProperties::GetElement(int id, int index, void* buffer) const
{
    if (buffer == nullptr || index < 0)
        return false;
    const auto i = static_cast<std::size_t>(index);
    const CArray* a = FindArray(id);
    switch (ElementTypeOf(id)) {
    case GraphElementType::Float: {
        const float f = a != nullptr && i < a->floats.size() ? a->floats[i] : 0.0f;
        std::memcpy(buffer, &f, sizeof f);
        return true;
    }
    case GraphElementType::Double: {
        const double d = a != nullptr && i < a->doubles.size() ? a->doubles[i] : 0.0;
        std::memcpy(buffer, &d, sizeof d);
        return true;
    }
    case GraphElementType::Int: {
        std::int32_t v = a != nullptr && i < a->ints.size() ? a->ints[i] : 0;
        if ((a == nullptr || i >= a->ints.size()) && id == 3270 && index == 0)
            v = 3;    // the views' default point type
        std::memcpy(buffer, &v, sizeof v);
        return true;
    }
    case GraphElementType::Text: {
        const std::string text = a != nullptr && i < a->texts.size() ? a->texts[i] : "";
        const std::size_t n = CutLength(text, kMaxStringBytes);
        std::memcpy(buffer, text.data(), n);
        static_cast<char*>(buffer)[n] = '\0';
        return true;
    }
    case GraphElementType::None:
        break;
    }
    return false;
}

// Returns a reference, so an unset id needs a lasting empty vector to refer to. Such a reference
// does not see a later set; fetch it again after changing properties.
const std::vector<float>& CGraphProperties::Floats(int id) const
{
    static const std::vector<float> none;
    const CArray* a = FindArray(id);
    return a != nullptr ? a->floats : none;
}

const std::vector<double>& CGraphProperties::Doubles(int id) const
{
    static const std::vector<double> none;
    const CArray* a = FindArray(id);
    return a != nullptr ? a->doubles : none;
}

const std::vector<std::int32_t>& CGraphProperties::Ints(int id) const
{
    static const std::vector<std::int32_t> none;
    const CArray* a = FindArray(id);
    return a != nullptr ? a->ints : none;
}

const std::vector<std::string>& CGraphProperties::Texts(int id) const
{
    static const std::vector<std::string> none;
    const CArray* a = FindArray(id);
    return a != nullptr ? a->texts : none;
}

int CGraphProperties::Subsets() const
{
    // A negative count reads as 0, so loops over subsets do not run.
    return std::max(0, GetInt(2115));
}

int CGraphProperties::Points() const
{
    return std::max(0, GetInt(2120));
}
