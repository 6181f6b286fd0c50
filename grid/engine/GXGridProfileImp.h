#pragma once

#include "grid/engine/GXAbstractGridProfileImp.h"

// The profile feature, installed into the application data by GXInstallGridProfileImp: keeps
// fonts, styles and the base styles of a styles map in the application's profile (the
// registry under the application's key once SetRegistryKey was called, else its .ini file).
// A style is one section with an entry per included attribute, named after
// CGXStyle::kAttributeNames. A styles map keeps each base style in a section of its own, named
// after the style ("#<id>" for one named by a string resource, else its name):
// "<map section>\<entry>" in the registry, "<map section>.<entry>" in a file, where the map's
// section lists the entries ("<entry>=1") and only listed ones are read back.
// The grid properties keep their colours, switches, user properties, margins and distances in
// the properties' own section ("Grid").
class CGXGridProfileImp : public CGXAbstractGridProfileImp
{
public:
    void WriteStylesMap(const CGXStylesMap& stylesMap) override;
    void WriteFont(const CGXFont& font, LPCTSTR pszSection, LPCTSTR pszEntry) override;
    void WriteStyle(const CGXStyle& style, LPCTSTR pszSection,
                    const CGXStylesMap* pStylesMap) override;
    void WriteProperties(const CGXProperties& properties) override;
    BOOL ReadStylesMap(CGXStylesMap& stylesMap) override;
    BOOL ReadFont(CGXFont& font, LPCTSTR pszSection, LPCTSTR pszEntry) override;
    BOOL ReadStyle(CGXStyle& style, LPCTSTR pszSection, const CGXStylesMap* pStylesMap) override;
    BOOL ReadProperties(CGXProperties& properties) override;
};

// Makes the feature when the application data has none yet.
void GXInstallGridProfileImp();
