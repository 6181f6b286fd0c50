#include "fuzz/FuzzTarget.h"

#include "platform/ui/controls/Rtf.h"

// RTF from a clipboard or a cell value: the reader ends with no more text than the input had
// bytes, and what the writer makes of it reads back as the same document.
TORVELLAN_FUZZ_TARGET(rtf)
{
    const CRtfDocument doc = Rtf::Read(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(!doc.paragraphs.empty());
    std::size_t characters = doc.paragraphs.size() - 1;
    for (const CRtfParagraph& p : doc.paragraphs)
        for (const CRtfRun& r : p.runs)
            characters += r.text.size();
    FUZZ_CHECK(characters <= size);
    const std::string written = Rtf::Write(doc);
    for (const char c : written)
        FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
    const CRtfDocument back = Rtf::Read(written);
    FUZZ_CHECK(Rtf::PlainText(back) == Rtf::PlainText(doc));
    return 0;
}
