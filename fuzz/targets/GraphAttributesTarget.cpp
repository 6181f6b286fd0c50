#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzServices.h"
#include "fuzz/FuzzTarget.h"

#include "platform/win32/Registry.h"
#include "views/graph/GraphObjectAttributes.h"

#include <string>

namespace {

constexpr int kKind = 1;    // the kinds differ only in the file's name and first line

// Texts that write and read back unchanged: printable ASCII without a colon. A key's name
// (each ends in ": ") inside a value makes the value read back as that key, since the reader
// takes the first key it finds anywhere in a line; other bytes are written in the Windows
// code page when they fit, and those bytes may also be valid UTF-8, which the reader then
// takes them for.
bool TextsReadBack(const CGraphAttributeValues& v)
{
    for (const CString* text :
         {&v.mainTitleFont, &v.subTitleFont, &v.axisLabelFont, &v.legendFont, &v.annotation})
        for (int i = 0; i < text->GetLength(); ++i) {
            const char c = text->GetString()[i];
            if (c < 0x20 || c > 0x7E || c == ':')
                return false;
        }
    return true;
}

// The user's attribute file of a graph view that starts from the view's values.
std::string ReadAndWrite(const std::string& path, const void* bytes, std::size_t size,
                         CGraphAttributeValues& values)
{
    FuzzWriteFile(path, bytes, size);
    CGraphObjectAttributes attributes;
    attributes.m_values = CGraphAttributeValues::ViewDefaults(kKind);
    FUZZ_CHECK(attributes.Read(kKind));
    values = attributes.m_values;
    attributes.Write(kKind);
    return FuzzReadFile(path);
}

} // namespace

// A graph attribute file as a user may have edited it: read whatever it holds, written back;
// unless a text value names a key, what was written reads and writes back to the same bytes.
TORVELLAN_FUZZ_TARGET(graphattributes)
{
    FuzzInstallUnsyncedFileCalls();
    CFuzzUiServices& ui = FuzzUiServices();
    static const std::string path = [] {
        MakeFolders(AfxGetSettingsFolder().GetString());
        return std::string(CGraphObjectAttributes::GetUserFilePath(kKind).GetString());
    }();
    const int boxes = ui.m_boxes;
    CGraphAttributeValues values;
    const std::string first = ReadAndWrite(path, data, size, values);
    FUZZ_CHECK(ui.m_boxes == boxes);    // a readable file and a writable folder: no box
    if (!TextsReadBack(values))
        return 0;
    const std::string second = ReadAndWrite(path, first.data(), first.size(), values);
    FUZZ_CHECK(second == first);
    return 0;
}
