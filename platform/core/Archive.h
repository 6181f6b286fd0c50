#pragma once

#include "platform/core/ArchiveException.h"
#include "platform/core/File.h"

#include <bit>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CDocument;

// The framework's binary archive over a file, byte for byte as the Windows program writes it:
// little-endian primitives, length-prefixed strings, counts, and objects with class tags and
// back-references, so existing documents, clipboard blocks and grid states read and re-save
// unchanged. Reading checks every count and length against the bytes that remain and throws
// CArchiveException instead of trusting them. One archive works in one direction.
class CArchive
{
public:
    enum Mode : UINT
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
        bNoByteSwap = 4,
    };

    // lpBuf: a caller's buffer in the framework; this archive always keeps its own.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Flushes a storing archive that was not closed (unless bNoFlushOnDelete); an error there
    // cannot be reported, so callers that need the outcome call Close.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0 ? TRUE : FALSE; }
    BOOL IsStoring() const { return (m_nMode & load) == 0 ? TRUE : FALSE; }
    BOOL IsByteSwapping() const { return FALSE; }
    // Loading: nothing is left in the archive's buffer.
    BOOL IsBufferEmpty() const { return m_nBufCur == m_nBufMax ? TRUE : FALSE; }
    CFile* GetFile() const { return m_pFile; }

    // The schema of the object being read, once: the next call gives (UINT)-1.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Raw bytes. Read returns the bytes actually read: fewer only at the end, no exception.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    // Storing: writes what the buffer holds to the file. Loading: gives back to the file what
    // was read ahead, so the file stands where the archive's reading stopped.
    void Flush();
    void Close();
    // Ends the archive without writing the buffer or reporting errors.
    void Abort();

    // Text lines through the file-text codec. WriteString writes the text as it stands (no
    // line end added); ReadString reads up to "\n", dropping the LF or CR LF.
    void WriteString(LPCTSTR lpsz);
    BOOL ReadString(CString& rString);
    // At most nMax bytes of text, NUL-terminated after them (the buffer holds nMax + 1),
    // without the line end; nullptr at the end. A longer line comes in pieces, cut between
    // characters.
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

    // Objects with their class: null, a new class record, a known class, or a back-reference.
    // An object is known by its address for the life of the archive: writing it again, or
    // writing another object at its address, gives a back-reference. So a written object must
    // stay alive and unchanged until the archive ends.
    void WriteObject(const CObject* pOb);
    // Always a new object record (its class, then the object), never a back-reference, and
    // the object is not remembered: for parts that are values of their owner (a style's font,
    // its attribute map), which may be temporaries or change between writes.
    void WriteNewObject(const CObject* pOb);

    // Reading, each index remembers the class of the object read under it and who holds it.
    // A back-reference is checked against that class, never by calling the object.
    //
    // The framework's contract: a new object belongs to the caller, and a back-reference to
    // an object a caller holds gives the same pointer, so a caller keeps what it read alive
    // until the archive ends. A back-reference to an object that the archive or an owner
    // holds throws badIndex.
    //
    // Objects read inside objects nest at most kMaxObjectNesting deep (the program's own files
    // nest a handful); a deeper one throws CArchiveException (generic) before the stack runs
    // out.
    static constexpr UINT kMaxObjectNesting = 64;
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    // For a reader that only copies the value: a new object is held, and deleted, by the
    // archive when it is closed, aborted or destroyed. A back-reference gives the object
    // when the archive or a caller holds it, else throws badIndex. Never delete the result.
    const CObject* ReadObjectForValue(const CRuntimeClass* pClassRefRequested);
    // For a reader that adopts or stores the object: it belongs to the caller alone, so a
    // back-reference to any object throws badIndex.
    CObject* ReadObjectToOwn(const CRuntimeClass* pClassRefRequested);
    // Gives an object an index without writing it, so later references to it become
    // back-references (storing), or makes it known under the next index (loading).
    void MapObject(const CObject* pOb);
    // Storing: takes the index the reader gives the object written next, without remembering
    // the object. For a writer that streams many objects whole through one scratch object,
    // which nothing refers back to: the same address then never becomes a back-reference.
    void MapNewObject();

    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr,
                             UINT* pSchema = nullptr, DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);

    // Element counts: a WORD, or 0xFFFF and a DWORD. Every element takes at least one byte,
    // so reading a count larger than the bytes that remain throws endOfFile.
    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    // Tuning of the framework's maps; these maps need none.
    void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128);
    void SetLoadParams(UINT nGrowBy = 1024);

    // Inline: a style or a table writes one small field after another, so each field goes
    // straight into the buffer while it has room.
    CArchive& operator<<(BYTE by) { return WriteLittleEndian(by, 1); }
    CArchive& operator<<(WORD w) { return WriteLittleEndian(w, 2); }
    CArchive& operator<<(LONG l) { return WriteLittleEndian(static_cast<DWORD>(l), 4); }
    CArchive& operator<<(DWORD dw) { return WriteLittleEndian(dw, 4); }
    CArchive& operator<<(LONGLONG dwdw)
    {
        return WriteLittleEndian(static_cast<ULONGLONG>(dwdw), 8);
    }
    CArchive& operator<<(ULONGLONG dwdw) { return WriteLittleEndian(dwdw, 8); }
    CArchive& operator<<(float f) { return WriteLittleEndian(std::bit_cast<std::uint32_t>(f), 4); }
    CArchive& operator<<(double d)
    {
        return WriteLittleEndian(std::bit_cast<std::uint64_t>(d), 8);
    }
    CArchive& operator<<(short s) { return WriteLittleEndian(static_cast<WORD>(s), 2); }
    CArchive& operator<<(char ch) { return WriteLittleEndian(static_cast<BYTE>(ch), 1); }
    CArchive& operator<<(signed char ch) { return WriteLittleEndian(static_cast<BYTE>(ch), 1); }
    CArchive& operator<<(bool b) { return WriteLittleEndian(b ? 1 : 0, 1); }

    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(LONG& l);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(LONGLONG& dwdw);
    CArchive& operator>>(ULONGLONG& dwdw);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(short& s);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(signed char& ch);
    CArchive& operator>>(bool& b);

    // The bytes left to read, buffer included, when the file can tell its length.
    bool GetRemainingBytes(ULONGLONG& remaining) const;

    CDocument* m_pDocument;
    CString m_strFileName;
    UINT m_nObjectSchema;

private:
    // Who holds an object read from the archive.
    enum class Holder { caller, archive, owner };

    // One slot of the loading index: index 0 is null; others are classes or objects.
    struct LoadEntry
    {
        enum class Kind { null, cls, object } kind;
        void* pointer;
        UINT schema;                         // classes: the schema the archive holds for them
        const CRuntimeClass* pClass = nullptr;    // objects: their class when read
        Holder holder = Holder::caller;
    };

    void CheckStoring() const;
    void CheckLoading() const;
    void ReadExactly(void* lpBuf, UINT nCount);
    CArchive& WriteLittleEndian(ULONGLONG value, UINT nBytes)
    {
        if (m_pFile != nullptr && IsStoring() && nBytes <= m_buffer.size() - m_nBufCur) {
            BYTE* out = m_buffer.data() + m_nBufCur;
            for (UINT i = 0; i < nBytes; ++i)
                out[i] = static_cast<BYTE>(value >> (8 * i));
            m_nBufCur += nBytes;
            return *this;
        }
        WriteLittleEndianSlow(value, nBytes);
        return *this;
    }
    // Checks the direction and flushes a full buffer on the way.
    void WriteLittleEndianSlow(ULONGLONG value, UINT nBytes);
    ULONGLONG ReadLittleEndian(UINT nBytes);
    void WriteBuffer();
    // A length or count read from the archive that the rest of it cannot hold ends the read.
    void CheckAvailable(ULONGLONG nBytes) const;
    // The next index for a class or object; throws when the archive holds too many.
    DWORD NextMapIndex();
    CObject* ReadObjectHeldBy(const CRuntimeClass* pClassRefRequested, Holder holder);
    // Deletes the objects read for their value; their slots become null.
    void DeleteHeldObjects() noexcept;

    friend CArchive& operator>>(CArchive& ar, CString& string);

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    std::size_t m_nBufCur;     // loading: next byte; storing: bytes held
    std::size_t m_nBufMax;     // loading: bytes held
    DWORD m_nMapCount;
    UINT m_nObjectNesting = 0;    // objects being read right now, one inside the other
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
};

CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

// The framework's string form: the length of the written bytes as BYTE (below 255), else 0xFF
// and a WORD (below 0xFFFE), else 0xFF 0xFFFF and a DWORD; then the bytes. Reading also takes
// the Unicode form (0xFF 0xFFFE, the length again, UTF-16LE text) of Unicode programs.
CArchive& operator<<(CArchive& ar, const CString& string);
CArchive& operator<<(CArchive& ar, LPCSTR lpsz);    // as a CString, not as a bool
CArchive& operator>>(CArchive& ar, CString& string);
