/*
 * Turns primitives, strings, counts and object graphs into a little-endian byte stream and back,
 * through one buffer in front of a CFile. The direction is fixed at construction, and the shared
 * buffer indices mean "bytes held" when storing but "next byte" and "bytes held" when loading.
 * Classes and new objects draw numbers from one counter, so writer and reader must take an index
 * at the same points in the stream; otherwise later back-references name the wrong slot. Storing
 * looks indices up by address, loading by position in an array that also records who holds each
 * object. Close reports a failed last write, which the destructor swallows.
 */
#include "platform/core/Archive.h"

#include "platform/core/Endian.h"
#include "platform/core/TextCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Object and class tags of the archive format.
constexpr WORD kNullTag = 0;
// With this bit set a tag names a class, without it an object. Indices from 0x7FFF up need the
// long form: 0x7FFF itself is the marker for that form, and 0x8000 | 0x7FFF would read as
// kNewClassTag.
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;     // a DWORD index follows
constexpr DWORD kBigClassTag = 0x80000000u;
// Indices stay below this bound, so bit 31 of a long index is free to carry kBigClassTag.
constexpr DWORD kMaxMapCount = 0x3FFFFFFEu;

// Strings whose length the file cannot vouch for are read in pieces of this size, so a length
// field of gigabytes meets the end of the file before it meets the allocator.
constexpr std::size_t kStringChunk = 64 * 1024;

// Must stay above one byte: Read sends requests as large as the buffer straight to the file, and
// the piecewise ReadString can give a byte back only if it came through the buffer.
constexpr std::size_t kMinBufferSize = 128;

// Picks the shortest UTF-8 form by range and puts six bits in each trailing byte: 0x20AC becomes
// E2 82 AC and 0x1F600 becomes F0 9F 98 80. It does not reject surrogates; Utf16LeToUtf8 replaces
// them before calling.
void AppendUtf8CodePoint(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// The string form's length prefix.
void WriteStringLength(CArchive& ar, std::size_t length)
{
    // 254 is the last length that fits the single byte, since 0xFF announces the WORD. A length of
    // 255 is written FF FF 00, and 300 is written FF 2C 01.
    if (length < 0xFF) {
        ar << static_cast<BYTE>(length);
    } else {
        ar << static_cast<BYTE>(0xFF);
        // The bound is 0xFFFE and not 0xFFFF because the reader takes a WORD of 0xFFFE as the mark
        // of UTF-16 text. A length of 65534 therefore already goes out as FF, FF FF, FE FF 00 00.
        if (length < 0xFFFE) {
            ar << static_cast<WORD>(length);
        } else {
            ar << static_cast<WORD>(0xFFFF);
            ar << static_cast<DWORD>(length);
        }
    }
}

// UTF-16LE code units to UTF-8; a surrogate without its partner becomes U+FFFD.
CString Utf16LeToUtf8(const std::string& bytes)
{
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&bytes](std::size_t i) {
        return static_cast<char32_t>(
            ReadU16LE(reinterpret_cast<const BYTE*>(bytes.data()) + 2 * i));
    };
    std::string out;
    out.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        // A high surrogate in the last unit has no partner to look at, so the bound check comes
        // before the second unit is fetched.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra increment skips the low half, which would otherwise be seen
                // again as a lone surrogate.
                AppendUtf8CodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8CodePoint(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
    return CString(std::move(out));
}

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* /*lpBuf*/)
    : m_pDocument(nullptr), m_strFileName(pFile != nullptr ? pFile->GetFilePath() : CString()),
      m_nObjectSchema(static_cast<UINT>(-1)), m_pFile(pFile), m_nMode(nMode),
      m_buffer(std::max<std::size_t>(nBufSize > 0 ? static_cast<std::size_t>(nBufSize) : 0,
                                     kMinBufferSize)),
      m_nBufCur(0), m_nBufMax(0), m_nMapCount(1)
{
    ASSERT(pFile != nullptr);
    // Slot 0 stands for null, which matches the counter starting at 1. While loading, the next
    // index equals the array's size, so a tag's index can be used directly as an array position.
    m_loadArray.push_back({LoadEntry::Kind::null, nullptr, 0});
}

CArchive::~CArchive()
{
    // Runs before the file check, so objects held for value readers are deleted even when the
    // archive has no file.
    DeleteHeldObjects();
    if (m_pFile == nullptr)
        return;
    if (m_nMode & bNoFlushOnDelete) {
        Abort();
        return;
    }
    try {
        Close();
    } catch (CException* e) {
        // A destructor cannot throw; callers that need the outcome call Close themselves.
        e->Delete();
    }
}

UINT CArchive::GetObjectSchema()
{
    const UINT schema = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return schema;
}

void CArchive::CheckStoring() const
{
    ASSERT(m_pFile != nullptr);
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
}

void CArchive::CheckLoading() const
{
    ASSERT(m_pFile != nullptr);
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        // The file is asked for more only once the buffer is used up, which keeps the bytes in
        // order. With a 4096-byte buffer holding 100 unread bytes, a request for 10000 copies
        // those 100 first and then reads the other 9900 directly into the caller's memory.
        if (m_nBufCur == m_nBufMax) {
            const UINT wanted = nMax - done;
            if (wanted >= m_buffer.size()) {
                // A large block goes straight to the caller.
                const UINT n = m_pFile->Read(out + done, wanted);
                // A short read is not yet the end; the loop goes on until the file returns zero
                // bytes.
                if (n == 0)
                    break;
                done += n;
                continue;
            }
            m_nBufCur = 0;
            m_nBufMax = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
            if (m_nBufMax == 0)
                break;
        }
        const std::size_t take = std::min<std::size_t>(nMax - done, m_nBufMax - m_nBufCur);
        std::memcpy(out + done, m_buffer.data() + m_nBufCur, take);
        m_nBufCur += take;
        done += static_cast<UINT>(take);
    }
    return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    // An empty vector's data() may be null, and memcpy must not be given a null pointer even for a
    // length of zero.
    if (nMax == 0)
        return;
    // Held bytes go out first so that the order in the file is kept. With 4000 of 4096 bytes held,
    // a block of 96 still fits, one of 200 flushes the 4000 and is then buffered, and one of 5000
    // flushes and goes directly to the file.
    if (nMax > m_buffer.size() - m_nBufCur) {
        WriteBuffer();
        if (nMax >= m_buffer.size()) {
            m_pFile->Write(lpBuf, nMax);
            return;
        }
    }
    std::memcpy(m_buffer.data() + m_nBufCur, lpBuf, nMax);
    m_nBufCur += nMax;
}

void CArchive::WriteBuffer()
{
    if (m_nBufCur == 0)
        return;
    const auto count = static_cast<UINT>(m_nBufCur);
    // Emptied before the write: if the file throws, the Close made by the destructor finds nothing
    // held and does not send the same block a second time.
    m_nBufCur = 0;
    m_pFile->Write(m_buffer.data(), count);
}

void CArchive::Flush()
{
    ASSERT(m_pFile != nullptr);
    if (IsStoring()) {
        WriteBuffer();
        return;
    }
    // The file stands past what the reader has consumed. After a read-ahead of 4096 bytes of which
    // 100 were used, it is moved back by 3996. Nothing unread means no seek.
    const std::size_t unread = m_nBufMax - m_nBufCur;
    m_nBufCur = 0;
    m_nBufMax = 0;
    if (unread != 0)
        m_pFile->Seek(-static_cast<LONGLONG>(unread), CFile::current);
}

void CArchive::Close()
{
    DeleteHeldObjects();
    if (m_pFile == nullptr)
        return;
    // The file pointer is cleared after the flush, so when the flush throws, the archive still has
    // its file and a later Close or the destructor goes through this path again.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    DeleteHeldObjects();
    m_pFile = nullptr;
    m_nBufCur = 0;
    m_nBufMax = 0;
}

void CArchive::SetStoreParams(UINT /*nHashSize*/, UINT /*nBlockSize*/)
{
    // The index map grows by itself.
}

void CArchive::SetLoadParams(UINT /*nGrowBy*/)
{
    // The index array grows by itself.
}

bool CArchive::GetRemainingBytes(ULONGLONG& remaining) const
{
    if (m_pFile == nullptr)
        return false;
    ULONGLONG length = 0;
    ULONGLONG position = 0;
    try {
        length = m_pFile->GetLength();
        position = m_pFile->GetPosition();
    } catch (CException* e) {
        // A stream that cannot tell its length: the reader then meets the end instead.
        e->Delete();
        return false;
    }
    // The file's position already counts the bytes read ahead, so the unread part of the buffer is
    // added back. With a length of 10000, a position of 4096 and 100 bytes consumed, that is 5904
    // + 3996 = 9900.
    remaining = (length > position ? length - position : 0) + (m_nBufMax - m_nBufCur);
    return true;
}

void CArchive::CheckAvailable(ULONGLONG nBytes) const
{
    // Short strings and counts are mostly settled here, without asking the file for its length and
    // position each time.
    if (IsLoading() && nBytes <= m_nBufMax - m_nBufCur)
        return;
    ULONGLONG remaining = 0;
    // When the length cannot be told, this check passes, and a false length shows up later as a
    // failed ReadExactly.
    if (GetRemainingBytes(remaining) && nBytes > remaining)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

void CArchive::ReadExactly(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

// Shifting makes the result independent of the host's byte order: the WORD 0x1234 is stored as 34
// 12. nBytes may be at most 8, the size of the local array. Going through Write brings the
// direction check and the flush that the inline path leaves out.
void CArchive::WriteLittleEndianSlow(ULONGLONG value, UINT nBytes)
{
    BYTE bytes[8];
    for (UINT i = 0; i < nBytes; ++i)
        bytes[i] = static_cast<BYTE>(value >> (8 * i));
    Write(bytes, nBytes);
}

ULONGLONG CArchive::ReadLittleEndian(UINT nBytes)
{
    CheckLoading();
    BYTE bytes[8];
    // Throws endOfFile on a short read, so a value is never assembled from bytes that were not
    // read.
    ReadExactly(bytes, nBytes);
    ULONGLONG value = 0;
    for (UINT i = 0; i < nBytes; ++i)
        value |= static_cast<ULONGLONG>(bytes[i]) << (8 * i);
    return value;
}

CArchive& CArchive::operator>>(BYTE& by)
{
    by = static_cast<BYTE>(ReadLittleEndian(1));
    return *this;
}

CArchive& CArchive::operator>>(WORD& w)
{
    w = static_cast<WORD>(ReadLittleEndian(2));
    return *this;
}

CArchive& CArchive::operator>>(LONG& l)
{
    // Narrowed to an unsigned 32-bit value first, so the stored bytes FF FF FF FF come back as -1.
    l = static_cast<LONG>(static_cast<DWORD>(ReadLittleEndian(4)));
    return *this;
}

CArchive& CArchive::operator>>(DWORD& dw)
{
    dw = static_cast<DWORD>(ReadLittleEndian(4));
    return *this;
}

CArchive& CArchive::operator>>(LONGLONG& dwdw)
{
    dwdw = static_cast<LONGLONG>(ReadLittleEndian(8));
    return *this;
}

CArchive& CArchive::operator>>(ULONGLONG& dwdw)
{
    dwdw = ReadLittleEndian(8);
    return *this;
}

CArchive& CArchive::operator>>(float& f)
{
    // The bit pattern is carried over, not the numeric value; a numeric cast from the integer
    // would give a different number.
    f = std::bit_cast<float>(static_cast<std::uint32_t>(ReadLittleEndian(4)));
    return *this;
}

CArchive& CArchive::operator>>(double& d)
{
    d = std::bit_cast<double>(static_cast<std::uint64_t>(ReadLittleEndian(8)));
    return *this;
}

CArchive& CArchive::operator>>(short& s)
{
    s = static_cast<short>(static_cast<WORD>(ReadLittleEndian(2)));
    return *this;
}

CArchive& CArchive::operator>>(char& ch)
{
    ch = static_cast<char>(static_cast<BYTE>(ReadLittleEndian(1)));
    return *this;
}

CArchive& CArchive::operator>>(signed char& ch)
{
    ch = static_cast<signed char>(static_cast<BYTE>(ReadLittleEndian(1)));
    return *this;
}

CArchive& CArchive::operator>>(bool& b)
{
    b = ReadLittleEndian(1) != 0;
    return *this;
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // 0xFFFF is the escape to the DWORD, so 65535 itself needs the longer form: FF FF, then FF FF
    // 00 00. A count of 70000 is written FF FF 70 11 01 00. The DWORD escapes to eight bytes by
    // the same rule.
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (dwCount < 0xFFFFFFFFu) {
        *this << static_cast<DWORD>(dwCount);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFFu);
    *this << static_cast<ULONGLONG>(dwCount);
}

DWORD_PTR CArchive::ReadCount()
{
    WORD word = 0;
    *this >> word;
    ULONGLONG count = word;
    if (word == 0xFFFF) {
        DWORD dword = 0;
        *this >> dword;
        count = dword;
        if (dword == 0xFFFFFFFFu)
            *this >> count;
    }
    // Every element takes at least one byte: a count the rest cannot hold is not believed.
    CheckAvailable(count);
    return static_cast<DWORD_PTR>(count);
}

void CArchive::WriteString(LPCTSTR lpsz)
{
    if (lpsz == nullptr)
        return;
    const std::vector<BYTE> bytes = FileTextEncode(CString(lpsz));
    Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL CArchive::ReadString(CString& rString)
{
    std::string line;
    bool any = false;
    char ch = 0;
    while (Read(&ch, 1) == 1) {
        any = true;
        if (ch == '\n')
            break;
        line.push_back(ch);
    }
    // FALSE means that not a single byte was left. An empty line has at least its LF, so it
    // returns TRUE with an empty string.
    if (!any) {
        rString.Empty();
        return FALSE;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    rString = FileTextDecode(reinterpret_cast<const BYTE*>(line.data()), line.size());
    return TRUE;
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax)
{
    ASSERT(lpsz != nullptr);
    // One byte read through the buffer can always be given back to it.
    auto nextByte = [this](int& value) {
        char ch = 0;
        if (Read(&ch, 1) != 1)
            return false;
        value = static_cast<BYTE>(ch);
        return true;
    };
    // Valid just after nextByte succeeded: that byte was taken from the buffer, so the index is at
    // least 1 and the byte is still in place.
    auto unread = [this] { --m_nBufCur; };

    // Windows-1252 text grows when decoded: each byte above ASCII is budgeted at three bytes
    // of UTF-8, and a character that does not fit is left for the next call, never cut.
    constexpr std::size_t kWorstDecodedBytes = 3;
    std::string raw;
    std::size_t worst = 0;
    bool any = false;
    bool endOfLine = false;
    int c = 0;
    // The budget counts decoded bytes, not bytes read. ASCII costs one, so nMax plain characters
    // fill a piece exactly. With nMax 0 nothing is read and the result is nullptr.
    while (worst < nMax && nextByte(c)) {
        any = true;
        if (c == '\n') {
            endOfLine = true;
            break;
        }
        if (c < 0x80) {
            raw.push_back(static_cast<char>(c));
            ++worst;
            continue;
        }
        const auto length = static_cast<std::size_t>(Utf8SequenceLength(static_cast<BYTE>(c)));
        // The whole character must fit in the worst case. With nMax 6 and "a" already taken, a
        // lead byte of a two-byte sequence needs 1 + 2 * 3 = 7, so it goes back and starts the
        // next piece. The first character is taken regardless, or a small buffer would return
        // empty pieces without end.
        if (!raw.empty() && worst + length * kWorstDecodedBytes > nMax) {
            unread();
            break;
        }
        raw.push_back(static_cast<char>(c));
        worst += kWorstDecodedBytes;
        for (std::size_t i = 1; i < length && nextByte(c); ++i) {
            // Not a continuation byte, so the sequence is broken off here and this byte is given
            // back to be read as a character of its own, which may be the line end.
            if ((c & 0xC0) != 0x80) {
                unread();
                break;
            }
            raw.push_back(static_cast<char>(c));
            worst += kWorstDecodedBytes;
        }
    }
    if (!any)
        return nullptr;
    // A CR is dropped when its LF was read in the same call; at the end of a full piece it stays
    // part of the text.
    if (endOfLine && !raw.empty() && raw.back() == '\r')
        raw.pop_back();
    CString text = FileTextDecode(reinterpret_cast<const BYTE*>(raw.data()), raw.size());
    // Only a buffer too small for one character gets here with more than fits.
    if (static_cast<std::size_t>(text.GetLength()) > nMax)
        text = Utf8CutToBytes(text, nMax);
    std::memcpy(lpsz, text.GetString(), static_cast<std::size_t>(text.GetLength()));
    lpsz[text.GetLength()] = '\0';
    return lpsz;
}

DWORD CArchive::NextMapIndex()
{
    if (m_nMapCount >= kMaxMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    return m_nMapCount++;
}

void CArchive::MapObject(const CObject* pOb)
{
    if (IsStoring()) {
        if (pOb != nullptr && m_storeMap.find(pOb) == m_storeMap.end())
            m_storeMap.emplace(pOb, NextMapIndex());
        return;
    }
    NextMapIndex();
    if (pOb == nullptr) {
        m_loadArray.push_back({LoadEntry::Kind::null, nullptr, 0});
        return;
    }
    // A mapped object counts as held by the caller: later references through ReadObject or
    // ReadObjectForValue give this pointer, while ReadObjectToOwn refuses it.
    m_loadArray.push_back({LoadEntry::Kind::object, const_cast<CObject*>(pOb), 0,
                           pOb->GetRuntimeClass(), Holder::caller});
}

// Belongs after the WriteClass for the object, as in WriteNewObject. A new class record takes an
// index before its object does, and the other order would number the class differently from the
// reader.
void CArchive::MapNewObject()
{
    CheckStoring();
    NextMapIndex();
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    CheckStoring();
    ASSERT(pClassRef != nullptr);
    if (pClassRef->m_wSchema == 0xFFFFu)
        AfxThrowNotSupportedException();    // the class has no archive form

    const auto known = m_storeMap.find(pClassRef);
    if (known == m_storeMap.end()) {
        *this << kNewClassTag;
        pClassRef->Store(*this);
        // The class takes its index once its record is written. If the first thing written is an
        // object of a new class, the class gets 1 and the object 2; a second object of that class
        // starts with tag 0x8001 and gets 3, and a reference to the first object is just 0x0002.
        m_storeMap.emplace(pClassRef, NextMapIndex());
        return;
    }
    const DWORD index = known->second;
    if (index < kBigObjectTag) {
        *this << static_cast<WORD>(kClassTag | index);
    } else {
        *this << kBigObjectTag;
        *this << static_cast<DWORD>(kBigClassTag | index);
    }
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema,
                                   DWORD* pObTag)
{
    CheckLoading();
    if (pClassRefRequested != nullptr && pClassRefRequested->m_wSchema == 0xFFFFu)
        AfxThrowNotSupportedException();    // only classes with a schema can be read

    WORD tag = 0;
    *this >> tag;
    DWORD obTag = 0;
    // Both forms end up with the class flag in bit 31. The short tag 0x8005 becomes 0x80000005,
    // while 0x0002 stays 2 and names an object. A null tag becomes index 0, the null slot.
    if (tag == kBigObjectTag)
        *this >> obTag;
    else
        obTag = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & 0x7FFFu);

    if (!(obTag & kBigClassTag)) {
        // An object reference where a class was wanted.
        if (pObTag == nullptr)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef = nullptr;
    UINT schema = 0;
    // Tested on the raw tag, because widening has turned 0xFFFF into a class reference with index
    // 0x7FFF.
    if (tag == kNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &schema);
        if (pClassRef == nullptr)
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        // The flag is not part of the version number, so it is masked off before comparing. A
        // versionable class accepts a different stored schema, and its Serialize can learn which
        // through GetObjectSchema; for other classes the two must be equal.
        const UINT expected = pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA;
        if (expected != schema && !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
            AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
        NextMapIndex();
        m_loadArray.push_back({LoadEntry::Kind::cls, pClassRef, schema});
    } else {
        const DWORD index = obTag & ~kBigClassTag;
        // The index must name a class read before, not an object or a slot not yet filled.
        if (index >= m_loadArray.size() || m_loadArray[index].kind != LoadEntry::Kind::cls)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        pClassRef = static_cast<CRuntimeClass*>(m_loadArray[index].pointer);
        schema = m_loadArray[index].schema;
    }

    if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);

    // A caller that does not ask for the schema finds it through GetObjectSchema instead, which is
    // how SerializeClass passes it on when loading.
    if (pSchema != nullptr)
        *pSchema = schema;
    else
        m_nObjectSchema = schema;
    if (pObTag != nullptr)
        *pObTag = obTag;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

void CArchive::WriteObject(const CObject* pOb)
{
    CheckStoring();
    if (pOb == nullptr) {
        *this << kNullTag;
        return;
    }
    const auto known = m_storeMap.find(pOb);
    if (known != m_storeMap.end()) {
        const DWORD index = known->second;
        if (index < kBigObjectTag) {
            *this << static_cast<WORD>(index);
        } else {
            *this << kBigObjectTag;
            *this << index;
        }
        return;
    }
    // The class goes first because the reader must create the object before it can read its data,
    // and it numbers a new class ahead of the object.
    WriteClass(pOb->GetRuntimeClass());
    // The index is taken before the object's data, so references to the object from inside
    // it (itself, or a cycle back to it) become back-references.
    m_storeMap.emplace(pOb, NextMapIndex());
    const_cast<CObject*>(pOb)->Serialize(*this);
}

void CArchive::WriteNewObject(const CObject* pOb)
{
    CheckStoring();
    if (pOb == nullptr) {
        *this << kNullTag;
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    // The reader gives every new object an index, so this one takes its index too; nothing
    // refers back to it.
    NextMapIndex();
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    return ReadObjectHeldBy(pClassRefRequested, Holder::caller);
}

const CObject* CArchive::ReadObjectForValue(const CRuntimeClass* pClassRefRequested)
{
    return ReadObjectHeldBy(pClassRefRequested, Holder::archive);
}

CObject* CArchive::ReadObjectToOwn(const CRuntimeClass* pClassRefRequested)
{
    return ReadObjectHeldBy(pClassRefRequested, Holder::owner);
}

CObject* CArchive::ReadObjectHeldBy(const CRuntimeClass* pClassRefRequested, Holder holder)
{
    UINT schema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &schema, &obTag);

    if (pClassRef == nullptr) {
        // The size check guards against indices not given out yet. A class slot is refused too,
        // since its pointer is not a CObject and must not be returned as one.
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].kind == LoadEntry::Kind::cls)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        const LoadEntry& entry = m_loadArray[obTag];
        // Covers the null tag as well as slots cleared after a failed read or by
        // DeleteHeldObjects. It comes before the class check because such slots have no class
        // recorded.
        if (entry.kind == LoadEntry::Kind::null)
            return nullptr;
        // The class recorded when the object was read: its holder may have deleted it since.
        if (pClassRefRequested != nullptr && !entry.pClass->IsDerivedFrom(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        // No object gets two owners, and none is handed out that its holder may have deleted:
        // only what callers keep alive until the end, or what the archive holds, is shared.
        bool shared = false;
        switch (holder) {
        case Holder::caller: shared = entry.holder == Holder::caller; break;
        case Holder::archive: shared = entry.holder != Holder::owner; break;
        case Holder::owner: shared = false; break;
        }
        if (!shared)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        return static_cast<CObject*>(entry.pointer);
    }

    // Checked before the object is created, so there is nothing to clean up. With 64 objects being
    // read, one inside the other, the next new one throws; back-references and nulls do not count.
    if (m_nObjectNesting >= kMaxObjectNesting)
        AfxThrowArchiveException(CArchiveException::generic, m_strFileName);
    CObject* pOb = pClassRef->CreateObject();
    if (pOb == nullptr)
        AfxThrowMemoryException();
    // Kept as a position and not as a reference, because objects read inside this one append to
    // the array and may move its elements.
    const std::size_t slot = m_loadArray.size();
    try {
        NextMapIndex();
        // Entered before Serialize runs, matching the point where WriteObject takes the index, so
        // a part that refers back to this object finds it.
        m_loadArray.push_back({LoadEntry::Kind::object, pOb, 0, pClassRef, holder});
    } catch (...) {
        delete pOb;
        throw;
    }

    // Objects read inside this one set the schema for themselves. Restoring it afterwards lets the
    // outer object still get its own schema when it asks after reading a part.
    const UINT savedSchema = m_nObjectSchema;
    m_nObjectSchema = schema;
    ++m_nObjectNesting;
    try {
        pOb->Serialize(*this);
        --m_nObjectNesting;
    } catch (...) {
        --m_nObjectNesting;
        // Nobody holds the half-read object but its own parts: it goes, and its slot with it,
        // before the failure travels on.
        m_loadArray[slot] = {LoadEntry::Kind::null, nullptr, 0};
        m_nObjectSchema = savedSchema;
        delete pOb;
        throw;
    }
    m_nObjectSchema = savedSchema;
    return pOb;
}

// Called by Close, Abort and the destructor, possibly in turn on one archive. Each deleted
// object's slot becomes null, so a repeated call does not delete it again. Objects held by callers
// or owners are left alone.
void CArchive::DeleteHeldObjects() noexcept
{
    // In the reverse of the reading order, as nested objects are taken down.
    for (auto it = m_loadArray.rbegin(); it != m_loadArray.rend(); ++it) {
        if (it->kind != LoadEntry::Kind::object || it->holder != Holder::archive)
            continue;
        delete static_cast<CObject*>(it->pointer);
        *it = {LoadEntry::Kind::null, nullptr, 0};
    }
}

CObject* AfxReadObjectForOperator(CArchive& ar, const CRuntimeClass* pClassRefRequested)
{
    return ar.ReadObject(pClassRefRequested);
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

// No class is asked for, so an object of any readable class is accepted and the caller must check
// what it got. A new object belongs to the caller, as with ReadObject.
CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator<<(CArchive& ar, const CString& string)
{
    // Plain ASCII is its own written form in either encoding: most strings of a grid or a
    // document skip the encoder and its copy.
    const std::string& text = string.str();
    // The prefix counts encoded bytes, which for ASCII equal the text's own size. Other text must
    // be encoded first, because its written length is not known before that.
    if (IsAsciiText(text.data(), text.size())) {
        WriteStringLength(ar, text.size());
        ar.Write(text.data(), static_cast<UINT>(text.size()));
        return ar;
    }
    const std::vector<BYTE> bytes = FileTextEncode(string);
    WriteStringLength(ar, bytes.size());
    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return ar;
}

CArchive& operator<<(CArchive& ar, LPCSTR lpsz)
{
    return ar << CString(lpsz);
}

CArchive& operator>>(CArchive& ar, CString& string)
{
    // BYTE, then 0xFF + WORD, then 0xFFFF + DWORD (then 0xFFFFFFFF + ULONGLONG); a WORD 0xFFFE
    // instead of a length marks UTF-16 text, whose length follows in the same form.
    bool unicode = false;
    ULONGLONG length = 0;
    BYTE byteLength = 0;
    ar >> byteLength;
    length = byteLength;
    if (byteLength == 0xFF) {
        WORD wordLength = 0;
        ar >> wordLength;
        // The second length starts again with a BYTE. For example FF FE FF 03 41 00 42 00 43 00 is
        // a UTF-16 string of three units, "ABC".
        if (wordLength == 0xFFFE) {
            unicode = true;
            ar >> byteLength;
            length = byteLength;
            if (byteLength == 0xFF)
                ar >> wordLength;
        }
        // byteLength now belongs to whichever length was read last, so both encodings share this
        // step. After a short UTF-16 length it is not 0xFF, and the marker left in wordLength is
        // not mistaken for a length.
        if (byteLength == 0xFF) {
            length = wordLength;
            if (wordLength == 0xFFFF) {
                DWORD dwordLength = 0;
                ar >> dwordLength;
                length = dwordLength;
                if (dwordLength == 0xFFFFFFFFu)
                    ar >> length;
            }
        }
    }

    const ULONGLONG unitSize = unicode ? 2 : 1;
    // UTF-16 lengths count units of two bytes. Without this check a length of 2^63 would double to
    // 0 and pass as an empty string.
    if (length > std::numeric_limits<ULONGLONG>::max() / unitSize)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    const ULONGLONG byteCount = length * unitSize;
    ar.CheckAvailable(byteCount);

    std::string bytes;
    for (ULONGLONG done = 0; done < byteCount;) {
        const auto chunk = static_cast<std::size_t>(std::min<ULONGLONG>(byteCount - done,
                                                                        kStringChunk));
        // Grown piece by piece as the data arrives, so the size asked for is at most one chunk
        // ahead of what has really been read.
        bytes.resize(static_cast<std::size_t>(done) + chunk);
        ar.ReadExactly(bytes.data() + done, static_cast<UINT>(chunk));
        done += chunk;
    }
    string = unicode ? Utf16LeToUtf8(bytes)
                     : FileTextDecode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    return ar;
}
