#pragma once

#include "platform/core/LocaleInfo.h"
#include "platform/core/SafeArray.h"
#include "platform/core/Types.h"

class CArchive;

// Automation variants, as far as this program holds them: the scalar types below, the empty
// and null variants, and byte vectors (VT_ARRAY | VT_UI1). A scalar stays in the variant
// itself; a byte vector is the variant's own array, copied by VariantCopy and destroyed by
// VariantClear.
using VARIANT_BOOL = SHORT;
using SCODE = LONG;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE
{
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BOOL = 11,
    VT_UI1 = 17,
    VT_ARRAY = 0x2000,
};

constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);

struct tagVARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union
    {
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SAFEARRAY* parray;
    };
};
using VARIANT = tagVARIANT;
using VARIANTARG = tagVARIANT;
using LPVARIANT = VARIANT*;
using LPCVARIANT = const VARIANT*;

// An empty variant with its value bytes zeroed.
void VariantInit(VARIANTARG* pvarg);
// Empties the variant, destroying a byte vector it holds. DISP_E_BADVARTYPE (variant
// unchanged) for a type this program lacks; DISP_E_ARRAYISLOCKED, unchanged, while its array
// is locked.
HRESULT VariantClear(VARIANTARG* pvarg);
// Clears the destination, then copies the source (a byte vector with its own copy of the
// bytes). DISP_E_BADVARTYPE for an unknown type, E_OUTOFMEMORY when the copy fails.
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);

// The automation conversion of a text (UTF-8) to a double with the separators of `lcid` from
// the locale service: blanks, a sign, digits with thousands separators between them, the
// decimal separator and more digits, an exponent ('e', a sign, digits), blanks. S_OK;
// DISP_E_TYPEMISMATCH when the text is no such number, DISP_E_OVERFLOW when it is beyond a
// double, E_INVALIDARG for a NULL argument or a locale the service does not know.
HRESULT VarR8FromStr(LPCSTR strIn, LCID lcid, ULONG dwFlags, double* pdblOut);

// The framework's owning wrapper of a VARIANT: clears itself when destroyed or assigned.
class COleVariant : public tagVARIANT
{
public:
    COleVariant() { VariantInit(this); }
    COleVariant(const VARIANT& varSrc);
    COleVariant(const COleVariant& varSrc);
    // vtSrc VT_I4 (default) or VT_BOOL (non-zero gives VARIANT_TRUE).
    COleVariant(LONG lSrc, VARTYPE vtSrc = VT_I4);
    // vtSrc VT_I2 (default) or VT_BOOL.
    COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);
    COleVariant(BYTE nSrc);
    COleVariant(float fltSrc);
    COleVariant(double dblSrc);
    ~COleVariant();

    COleVariant& operator=(const VARIANT& varSrc);
    COleVariant& operator=(const COleVariant& varSrc);

    // Same type and same value (VT_EMPTY and VT_NULL compare by type alone; byte vectors by
    // lower bound and bytes).
    BOOL operator==(const VARIANT& varSrc) const;
    BOOL operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }

    void Clear();
    operator LPVARIANT() { return this; }
    operator LPCVARIANT() const { return this; }
};

// Archive form: the type as a WORD, then the value little-endian at its own width (nothing for
// VT_EMPTY and VT_NULL); a byte vector as a DWORD byte count and the bytes (its lower bound is
// not kept: it reads back as 0). Loading an unknown type throws CArchiveException generic, a
// count beyond the bytes that remain CArchiveException endOfFile.
CArchive& operator<<(CArchive& ar, const COleVariant& varSrc);
CArchive& operator>>(CArchive& ar, COleVariant& varSrc);
