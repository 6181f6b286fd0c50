/*
 * Stores, copies, compares, archives and parses tagged values, where the type tag decides which
 * union member is live. VariantClear and VariantCopy do the ownership work for byte vectors, and
 * COleVariant sends its copying, assignment and destruction through them. Both read the
 * destination's old tag, so a variant must be initialised before it is cleared or copied into.
 * Loading from an archive fills a temporary and assigns it last, so a load that throws leaves the
 * target as it was. VarR8FromStr stands apart: it turns localised text into C form and converts
 * that.
 */
#include "platform/core/OleVariant.h"

#include "platform/core/Archive.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

namespace {

// The match is on the exact tag: 0x2000 | 17 = 0x2011 passes, while VT_ARRAY alone or with another
// element type does not. Clearing and copying ask here before they touch the union.
bool IsKnownType(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_BOOL:
    case VT_UI1: case VT_ARRAY | VT_UI1:
        return true;
    default:
        return false;
    }
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Steps over `separator` at p when it is there (an empty separator is never there).
bool Skip(const char*& p, const CString& separator)
{
    const int length = separator.GetLength();
    // strncmp stops at the text's terminating zero, so a separator longer than the rest of the
    // text simply fails to match. A separator of several bytes is matched whole, and p moves only
    // on a match.
    if (length == 0 || std::strncmp(p, separator.GetString(), static_cast<std::size_t>(length)) != 0)
        return false;
    p += length;
    return true;
}

bool SameBytes(const SAFEARRAY* a, const SAFEARRAY* b)
{
    // Two null arrays are equal, but a null array differs from an empty one.
    if (a == nullptr || b == nullptr)
        return a == b;
    const ULONG count = a->rgsabound[0].cElements;
    return a->rgsabound[0].lLbound == b->rgsabound[0].lLbound &&
           count == b->rgsabound[0].cElements &&
           (count == 0 || std::memcmp(a->pvData, b->pvData, count) == 0);
}

// Reads `count` bytes into a new vector. Without a known length the bytes come in slices, so
// a count far beyond a short stream fails at its end instead of allocating it all.
SAFEARRAY* ReadBytes(CArchive& ar, DWORD count)
{
    ULONGLONG remaining = 0;
    // With a known length, an excessive count is refused before any memory is taken for it.
    if (ar.GetRemainingBytes(remaining) && count > remaining)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    std::vector<BYTE> bytes;
    constexpr DWORD kSlice = 1u << 16;
    for (DWORD done = 0; done < count;) {
        // A count of 150000 is read as slices of 65536, 65536 and 18928 bytes.
        const DWORD slice = std::min(kSlice, count - done);
        bytes.resize(done + slice);
        if (ar.Read(bytes.data() + done, slice) != slice)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        done += slice;
    }
    // The array is made only after the whole read has succeeded, so a read that throws leaves no
    // array to free.
    SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, count);
    if (psa == nullptr)
        AfxThrowMemoryException();
    if (count > 0)
        std::memcpy(psa->pvData, bytes.data(), count);
    return psa;
}

}    // namespace

void VariantInit(VARIANTARG* pvarg)
{
    ASSERT(pvarg != nullptr);
    // This overwrites a held array pointer without freeing it, so it is for fresh or already
    // emptied variants.
    std::memset(static_cast<void*>(pvarg), 0, sizeof(VARIANTARG));
    pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* pvarg)
{
    ASSERT(pvarg != nullptr);
    if (!IsKnownType(pvarg->vt))
        return DISP_E_BADVARTYPE;
    if (pvarg->vt == (VT_ARRAY | VT_UI1)) {
        // A null array counts as destroyed. The tag is reset only after this succeeds, so a
        // refused destroy leaves the variant intact.
        const HRESULT hr = SafeArrayDestroy(pvarg->parray);
        if (hr != S_OK)
            return hr;
    }
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc)
{
    ASSERT(pvargDest != nullptr && pvargSrc != nullptr);
    if (!IsKnownType(pvargSrc->vt))
        return DISP_E_BADVARTYPE;
    // A self-copy must leave here, since clearing the destination would empty the source too.
    if (pvargDest == pvargSrc)
        return S_OK;
    // The source's array is copied first: a destination that held it cannot lose it.
    SAFEARRAY* copy = nullptr;
    // A null array skips SafeArrayCopy, which rejects null, and is copied as null.
    if (pvargSrc->vt == (VT_ARRAY | VT_UI1) && pvargSrc->parray != nullptr) {
        const HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy);
        if (hr != S_OK)
            return hr;
    }
    const HRESULT hr = VariantClear(pvargDest);
    if (hr != S_OK) {
        // The destination could not be cleared and keeps its value, so the unused copy is dropped.
        // It is unlocked or null, and both can be destroyed.
        VERIFY(SafeArrayDestroy(copy) == S_OK);
        return hr;
    }
    // This also copies the source's array pointer, which must then be replaced by the copy, or
    // both variants would free the same array.
    std::memcpy(static_cast<void*>(pvargDest), pvargSrc, sizeof(VARIANTARG));
    if (pvargSrc->vt == (VT_ARRAY | VT_UI1))
        pvargDest->parray = copy;
    return S_OK;
}

COleVariant::COleVariant(const VARIANT& varSrc)
{
    // VariantCopy clears its destination first and would otherwise read an indeterminate tag.
    VariantInit(this);
    VERIFY(VariantCopy(this, &varSrc) == S_OK);
}

// Without this constructor the implicit one would share the array pointer between two owners. The
// cast selects the VARIANT overload.
COleVariant::COleVariant(const COleVariant& varSrc) : COleVariant(static_cast<const VARIANT&>(varSrc))
{
}

COleVariant::COleVariant(LONG lSrc, VARTYPE vtSrc)
{
    ASSERT(vtSrc == VT_I4 || vtSrc == VT_BOOL);
    VariantInit(this);
    vt = vtSrc;
    // Any non-zero value is stored as -1 (5 becomes -1), so true values made here compare equal in
    // operator==, which compares the raw shorts.
    if (vtSrc == VT_BOOL)
        boolVal = lSrc != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    else
        lVal = lSrc;
}

COleVariant::COleVariant(short nSrc, VARTYPE vtSrc)
{
    ASSERT(vtSrc == VT_I2 || vtSrc == VT_BOOL);
    VariantInit(this);
    vt = vtSrc;
    if (vtSrc == VT_BOOL)
        boolVal = nSrc != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    else
        iVal = nSrc;
}

COleVariant::COleVariant(BYTE nSrc)
{
    VariantInit(this);
    vt = VT_UI1;
    bVal = nSrc;
}

COleVariant::COleVariant(float fltSrc)
{
    VariantInit(this);
    vt = VT_R4;
    fltVal = fltSrc;
}

COleVariant::COleVariant(double dblSrc)
{
    VariantInit(this);
    vt = VT_R8;
    dblVal = dblSrc;
}

COleVariant::~COleVariant()
{
    Clear();
}

COleVariant& COleVariant::operator=(const VARIANT& varSrc)
{
    // A failed copy leaves the old value in place.
    VERIFY(VariantCopy(this, &varSrc) == S_OK);
    return *this;
}

COleVariant& COleVariant::operator=(const COleVariant& varSrc)
{
    // Without the cast this would call itself without end.
    return *this = static_cast<const VARIANT&>(varSrc);
}

BOOL COleVariant::operator==(const VARIANT& varSrc) const
{
    // Nothing is converted for the comparison: a VT_I2 of 5 differs from a VT_I4 of 5.
    if (vt != varSrc.vt)
        return FALSE;
    switch (vt) {
    case VT_EMPTY: case VT_NULL: return TRUE;
    case VT_I2: return iVal == varSrc.iVal;
    case VT_I4: return lVal == varSrc.lVal;
    case VT_R4: return fltVal == varSrc.fltVal;
    case VT_R8: return dblVal == varSrc.dblVal;
    case VT_BOOL: return boolVal == varSrc.boolVal;
    case VT_UI1: return bVal == varSrc.bVal;
    case VT_ARRAY | VT_UI1: return SameBytes(parray, varSrc.parray) ? TRUE : FALSE;
    default: return FALSE;
    }
}

void COleVariant::Clear()
{
    VERIFY(VariantClear(this) == S_OK);
}

CArchive& operator<<(CArchive& ar, const COleVariant& varSrc)
{
    // The tag goes first because the reader needs it to choose the width of what follows.
    ar << static_cast<WORD>(varSrc.vt);
    switch (varSrc.vt) {
    case VT_EMPTY: case VT_NULL: break;
    case VT_I2: ar << static_cast<short>(varSrc.iVal); break;
    case VT_I4: ar << static_cast<LONG>(varSrc.lVal); break;
    case VT_R4: ar << varSrc.fltVal; break;
    case VT_R8: ar << varSrc.dblVal; break;
    case VT_BOOL: ar << static_cast<short>(varSrc.boolVal); break;
    case VT_UI1: ar << static_cast<BYTE>(varSrc.bVal); break;
    case VT_ARRAY | VT_UI1: {
        const SAFEARRAY* psa = varSrc.parray;
        // A null array is written like an empty one: count 0 and no bytes.
        const DWORD count = psa != nullptr ? psa->rgsabound[0].cElements : 0;
        ar << count;
        if (count > 0)
            ar.Write(psa->pvData, count);
        break;
    }
    default: ASSERT(!"a variant of a type this program never makes"); break;
    }
    return ar;
}

CArchive& operator>>(CArchive& ar, COleVariant& varSrc)
{
    WORD type = 0;
    ar >> type;
    // The tag stays VT_EMPTY while the value is read, so if a read throws, the destructor finds
    // nothing to release.
    COleVariant value;
    switch (type) {
    case VT_EMPTY: case VT_NULL: break;
    case VT_I2: { short v = 0; ar >> v; value.iVal = v; break; }
    case VT_I4: { LONG v = 0; ar >> v; value.lVal = v; break; }
    case VT_R4: { float v = 0; ar >> v; value.fltVal = v; break; }
    case VT_R8: { double v = 0; ar >> v; value.dblVal = v; break; }
    case VT_BOOL: { short v = 0; ar >> v; value.boolVal = v; break; }
    case VT_UI1: { BYTE v = 0; ar >> v; value.bVal = v; break; }
    case VT_ARRAY | VT_UI1: { DWORD n = 0; ar >> n; value.parray = ReadBytes(ar, n); break; }
    default: AfxThrowArchiveException(CArchiveException::genericException);
    }
    // Set only now that the matching member is filled; from here on the temporary owns its array.
    value.vt = type;
    varSrc = value;
    return ar;
}

HRESULT VarR8FromStr(LPCSTR strIn, LCID lcid, ULONG dwFlags, double* pdblOut)
{
    if (strIn == nullptr || pdblOut == nullptr)
        return E_INVALIDARG;
    CString decimalSep;
    CString thousandSep;
    // The service knows no user overrides, so LOCALE_NOUSEROVERRIDE in dwFlags changes nothing.
    static_cast<void>(dwFlags);
    ILocaleInfo* service = GetLocaleInfoService();
    // An empty decimal separator is refused, but an empty thousands separator is accepted and then
    // never matches in Skip.
    if (service == nullptr || !service->GetInfo(lcid, LOCALE_SDECIMAL, decimalSep) ||
        !service->GetInfo(lcid, LOCALE_STHOUSAND, thousandSep) || decimalSep.IsEmpty()) {
        return E_INVALIDARG;
    }

    // The number is rewritten in the C form ("-1234.5e3") for the C runtime's conversion.
    std::string c;
    // With ',' for thousands and '.' for decimals, " -1,234.5e3 " is rewritten as "-1234.5e3" and
    // gives -1234500.
    const char* p = strIn;
    while (IsBlank(*p))
        ++p;
    if (*p == '-' || *p == '+')
        c += *p++;
    // Counts digits on both sides of the decimal separator, so "5." and ".5" pass while "." or a
    // lone sign does not.
    int digits = 0;
    for (;;) {
        if (IsDigit(*p)) {
            c += *p++;
            ++digits;
            continue;
        }
        // A thousands separator only between digits: "1,234" but not ",5" or "1,".
        const char* after = p;
        // The trial pointer keeps p in front of a separator that no digit follows, leaving it for
        // the checks below. Group sizes are not checked: "1,2,3" reads as 123.
        if (digits > 0 && Skip(after, thousandSep) && IsDigit(*after)) {
            p = after;
            continue;
        }
        break;
    }
    if (Skip(p, decimalSep)) {
        c += '.';
        while (IsDigit(*p)) {
            c += *p++;
            ++digits;
        }
    }
    if (digits == 0)
        return DISP_E_TYPEMISMATCH;
    if (*p == 'e' || *p == 'E') {
        c += 'e';
        ++p;
        if (*p == '-' || *p == '+')
            c += *p++;
        // An exponent mark needs at least one digit: "1e" and "1e+" are refused.
        if (!IsDigit(*p))
            return DISP_E_TYPEMISMATCH;
        while (IsDigit(*p))
            c += *p++;
    }
    while (IsBlank(*p))
        ++p;
    // Anything left over refuses the whole text, so "12abc" does not pass as 12.
    if (*p != '\0')
        return DISP_E_TYPEMISMATCH;

    const double value = StrToDoubleC(c.c_str(), nullptr);
    // Words such as "inf" were refused above for lack of digits, so an infinity here means a
    // number too large, such as "1e999".
    if (std::isinf(value))
        return DISP_E_OVERFLOW;
    *pdblOut = value;
    return S_OK;
}
