#pragma once

// The scalar types, constants and checks of the Windows API with the widths the design relies
// on: LONG and DWORD are 32 bits wide (never `long`), WPARAM/LPARAM pointer-sized.

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = int;
using UINT = unsigned int;
using BOOL = int;
using CHAR = char;
using TCHAR = char;
using WCHAR = char16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORDLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using SIZE_T = std::size_t;
using HRESULT = LONG;
using COLORREF = DWORD;

using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using PVOID = void*;

using HANDLE = void*;

// The framework's POSITION: an opaque cursor into a list or map.
struct __POSITION;
using POSITION = __POSITION*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAKEWORD(low, high) \
    static_cast<WORD>(static_cast<BYTE>(low) | (static_cast<WORD>(static_cast<BYTE>(high)) << 8))
#define MAKELONG(low, high)                                      \
    static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(low)) | \
                      (static_cast<DWORD>(static_cast<WORD>(high)) << 16))
#define LOWORD(l) static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff)
#define HIWORD(l) static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff)
#define LOBYTE(w) static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff)
#define HIBYTE(w) static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff)

#define _countof(array) (sizeof(array) / sizeof((array)[0]))

// ASSERT is for what only a bug can cause; it stays active in every build of ours, so tests
// catch broken invariants. Bytes from files, wires and users are checked, never asserted.
[[noreturn]] void AfxAssertFailedLine(const char* file, int line, const char* expression);

#define ASSERT(f)                                           \
    do {                                                    \
        if (!(f))                                           \
            AfxAssertFailedLine(__FILE__, __LINE__, #f);    \
    } while (0)
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(p) ASSERT((p) != nullptr)
#define UNUSED_ALWAYS(x) static_cast<void>(x)
