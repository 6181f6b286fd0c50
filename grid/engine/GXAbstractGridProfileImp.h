#pragma once

#include "platform/core/Types.h"

class CGXFont;
class CGXProperties;
class CGXStyle;
class CGXStylesMap;

// The interface of the profile feature (application data slot m_pGridProfileImp): the forms
// in which styles maps, fonts and styles are kept in the application's profile. Without it
// nothing is written and every read reports FALSE. The operations are in slot order.
class CGXAbstractGridProfileImp
{
public:
    virtual ~CGXAbstractGridProfileImp() = default;

    virtual void WriteStylesMap(const CGXStylesMap& stylesMap) = 0;
    virtual void WriteFont(const CGXFont& font, LPCTSTR pszSection, LPCTSTR pszEntry) = 0;
    virtual void WriteStyle(const CGXStyle& style, LPCTSTR pszSection,
                            const CGXStylesMap* pStylesMap) = 0;
    virtual void WriteProperties(const CGXProperties& properties) = 0;
    virtual BOOL ReadStylesMap(CGXStylesMap& stylesMap) = 0;
    virtual BOOL ReadFont(CGXFont& font, LPCTSTR pszSection, LPCTSTR pszEntry) = 0;
    virtual BOOL ReadStyle(CGXStyle& style, LPCTSTR pszSection,
                           const CGXStylesMap* pStylesMap) = 0;
    virtual BOOL ReadProperties(CGXProperties& properties) = 0;
};
