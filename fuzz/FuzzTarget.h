#pragma once

#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One fuzz target is one function over the input bytes. Built with the fuzzing engine it is
// the engine's entry point; built for replay it is registered under its name, and the replay
// test feeds it every kept input of fuzz/corpus/<name>/ and fuzz/crashes/<name>/.
using FuzzTargetFunction = int (*)(const std::uint8_t* data, std::size_t size);

// Replay only: feeds every kept input of the target to it (tests/fuzz/FuzzReplayTest.cpp).
void FuzzReplayKeptInputs(const char* name, FuzzTargetFunction function);

// What must hold after a read failed: the engine aborts (a finding); replay throws, so the
// test names the input.
[[noreturn]] void FuzzFail(const char* what, const char* file, int line);

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition))                                                                      \
            FuzzFail(#condition, __FILE__, __LINE__);                                          \
    } while (0)

#if defined(TORVELLAN_FUZZ_ENGINE)
#define TORVELLAN_FUZZ_TARGET(name)                                                            \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
#include <gtest/gtest.h>
#define TORVELLAN_FUZZ_TARGET(name)                                                            \
    static int FuzzTarget_##name(const std::uint8_t* data, std::size_t size);                  \
    TEST(FuzzReplay, name) { FuzzReplayKeptInputs(#name, FuzzTarget_##name); }                 \
    static int FuzzTarget_##name(const std::uint8_t* data, std::size_t size)
#endif

// A loading archive over a copy of the input (CMemFile wants a writable buffer).
class CFuzzLoadingArchive
{
public:
    CFuzzLoadingArchive(const std::uint8_t* data, std::size_t size)
        : m_bytes(data, data + size),
          m_file(m_bytes.empty() ? nullptr : m_bytes.data(), static_cast<UINT>(m_bytes.size())),
          m_archive(&m_file, CArchive::load)
    {
    }
    CArchive& Archive() { return m_archive; }

private:
    std::vector<BYTE> m_bytes;
    CMemFile m_file;
    CArchive m_archive;
};

// The bytes a storing function writes through an archive, into out (whose room is kept for
// the next input). The file starts in a buffer kept for the whole run: a memory file grows in
// small steps, and copying a large image at every step cost more than the readers themselves.
template <class StoreFunction>
void FuzzStore(StoreFunction store, std::vector<BYTE>& out)
{
    static std::vector<BYTE> room(1 << 20);
    CMemFile file;
    file.Attach(room.data(), static_cast<UINT>(room.size()), 1 << 16);
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    out.resize(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), static_cast<UINT>(out.size()));
}

template <class StoreFunction>
std::vector<BYTE> FuzzStoredBytes(StoreFunction store)
{
    std::vector<BYTE> bytes;
    FuzzStore(store, bytes);
    return bytes;
}
