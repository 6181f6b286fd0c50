#include "fuzz/FuzzGrid.h"
#include "fuzz/FuzzTarget.h"

#include "grid/engine/GXFont.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/win32/PrivateProfile.h"
#include "platform/win32/Registry.h"

#include <string>
#include <vector>

namespace {

constexpr int kMostLookUps = 128;
constexpr int kMostStyleReads = 16;

// The names of a zero-separated list that ends in an empty name; checks its form.
std::vector<std::string> Names(const std::vector<char>& buffer, DWORD length)
{
    FUZZ_CHECK(length < buffer.size());
    std::vector<std::string> names;
    for (DWORD at = 0; at < length;) {
        const std::string name(buffer.data() + at);
        FUZZ_CHECK(at + name.size() < buffer.size());
        names.push_back(name);
        at += static_cast<DWORD>(name.size()) + 1;
    }
    return names;
}

// An application whose profile is its ".INI" file in the settings folder.
CWinApp& ProfileApp()
{
    static CWinApp* app = new CWinApp("FuzzProfile");
    return *app;
}

} // namespace

// An initialisation file: the profile functions read every section, key and number in it,
// and the grid reads its fonts, styles, styles map and properties from it as the
// application's profile.
TORVELLAN_FUZZ_TARGET(profile)
{
    FuzzGridSetUp();
    CWinApp& app = ProfileApp();
    // Held in memory: the same reader as the file's, without a file written and read again
    // for every one of the hundreds of look-ups below.
    const std::string file =
        std::string(AfxGetSettingsFolder().GetString()) + "/" + app.m_pszProfileName;
    AfxHoldPrivateProfile(file.c_str(), reinterpret_cast<const char*>(data), size);

    static std::vector<char> buffer(1 << 18);    // kept: zeroing it each input cost time
    const DWORD length = GetPrivateProfileString(nullptr, nullptr, nullptr, buffer.data(),
                                                 static_cast<DWORD>(buffer.size()), file.c_str());
    const std::vector<std::string> sections = Names(buffer, length);
    // Every look-up parses the whole text again: a file of a thousand keys would cost a
    // thousand times a short one. The first keys and sections reach every path.
    // Base styles and user attributes are read only with a styles map.
    static const CGXStylesMap* const lookUpMap = [] {
        auto* map = new CGXStylesMap;
        map->CreateDefaultBaseStyles();
        return map;
    }();
    int lookUps = 0;
    int styleReads = 0;
    for (const std::string& section : sections) {
        const DWORD keysLength =
            GetPrivateProfileString(section.c_str(), nullptr, nullptr, buffer.data(),
                                    static_cast<DWORD>(buffer.size()), file.c_str());
        for (const std::string& key : Names(buffer, keysLength)) {
            if (++lookUps > kMostLookUps)
                break;
            char value[64];
            const DWORD n = GetPrivateProfileString(section.c_str(), key.c_str(), "", value,
                                                    sizeof value, file.c_str());
            // A value ends at a zero byte of the line; the count ends there too.
            FUZZ_CHECK(n < sizeof value && value[n] == '\0');
            GetPrivateProfileInt(section.c_str(), key.c_str(), -7, file.c_str());
            CGXFont font;
            font.ReadProfile(section.c_str(), key.c_str());
        }
        if (++styleReads <= kMostStyleReads) {
            CGXStyle style;
            style.ReadProfile(section.c_str(), styleReads % 2 == 0 ? lookUpMap : nullptr);
        }
    }
    CGXStylesMap styles;
    styles.ReadProfile();
    CGXProperties properties;
    properties.AddDefaultUserProperties();
    properties.ReadProfile();
    return 0;
}
