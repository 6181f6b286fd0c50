#pragma once

#include "platform/core/Map.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CGXStyle;

// The string resource of the id, or the name made by the pattern (one %u for the id) when the
// table has none: the names of styles, controls and user attributes.
CString GXResourceName(UINT nId, const char* fallback);

// One registered base style of a CGXStylesMap, which owns it and its style.
struct CGXStyleEntry
{
    WORD m_nStyleId = 0;
    UINT m_nResourceId = 0;    // 0: registered by name
    CString m_sName;
    CGXStyle* m_pStyle = nullptr;
    int m_bSystem = 0;         // the three standard styles
};

// One registered user attribute of a CGXStylesMap, which owns it and its edit style.
struct CGXUserAttributeInfo
{
    WORD m_nId = 0;
    CString m_sName;
    CGXStyle* m_pStyle = nullptr;    // how a style editor edits the value; may be NULL
};

// The named base styles of a grid's parameter object (standard, column-header, row-header and
// any the application adds), each reachable by the 8-bit id cell styles keep as "BaseStyle";
// besides them the display names of cell controls and the registrations of user attributes.
// Cell-style composition resolves base-style chains through it.
class CGXStylesMap : public CObject
{
    DECLARE_SERIAL(CGXStylesMap)
public:
    // The string resources that name the standard styles.
    static constexpr UINT kStandardStyleResource = 52768;
    static constexpr UINT kRowHeaderStyleResource = 52769;
    static constexpr UINT kColHeaderStyleResource = 52770;
    // Cell styles keep 8 bits of a base-style id.
    static constexpr WORD kMaxStyleId = 255;

    // pStyleClass: the class of the styles the map makes (CGXStyle when NULL).
    explicit CGXStylesMap(CRuntimeClass* pStyleClass = nullptr);
    ~CGXStylesMap() override;

    // A copy through the application's parameter-copy feature: without it the new map is
    // empty and an assignment leaves the target as it was.
    CGXStylesMap(const CGXStylesMap& src);
    CGXStylesMap& operator=(const CGXStylesMap& src);

    // The archive form through the application's document-serialisation feature, the profile
    // form through its profile feature; without them nothing is archived or written and
    // ReadProfile reports FALSE.
    void Serialize(CArchive& ar) override;
    virtual void WriteProfile() const;
    virtual BOOL ReadProfile();

    // Registers a clone of the style under the name (or replaces the style registered under
    // it, keeping id, resource id and system flag); returns the id. An id past 255 cannot be
    // kept by a cell style: CResourceException.
    WORD AddBaseStyle(LPCTSTR pszName, const CGXStyle& style, int bSystem = FALSE);
    // The same, named by the string resource ("UA<id>" when the table has none).
    WORD AddBaseStyleFromResource(UINT nResourceId, const CGXStyle& style, int bSystem = FALSE);
    void CreateDefaultBaseStyles();

    // 0 when unknown (which is also the first id handed out: FindBaseStyle tells them apart).
    WORD GetBaseStyleIdByName(LPCTSTR pszName) const;
    WORD GetBaseStyleIdByResource(UINT nResourceId) const;
    BOOL FindBaseStyle(WORD wStyleId, CGXStyle*& pStyle) const;
    // The name, or NULL with resource id 0 when the id is unknown.
    LPCTSTR GetBaseStyleName(WORD wStyleId, UINT& nResourceId) const;
    int IsSystemStyle(WORD wStyleId) const;
    WORD AllocateStyleId() { return m_nNextStyleId++; }

    // Iteration over the base styles in the order of the name map.
    POSITION GetFirstBaseStylePosition() const { return m_mapNames.GetStartPosition(); }
    void GetNextBaseStyle(POSITION& pos, CString& sName, WORD& wStyleId, UINT& nResourceId,
                          const CGXStyle*& pStyle) const;

    BOOL RemoveBaseStyle(WORD wStyleId);
    void RemoveAllBaseStyles();

    // Registers the control once, named by its string resource ("CONTROL<id>" when the table
    // has none).
    void AddControlName(WORD nControlId);
    void RemoveAllControlNames();
    const CMap<WORD, WORD, CString*, CString*>& GetControlNameMap() const
    {
        return m_mapControlNames;
    }

    // Registers the user attribute once, named by its string resource ("USERATTR<id>" when
    // the table has none), with a copy of the edit style when one is given.
    void AddUserAttributeInfo(WORD nId, const CGXStyle* pEditStyle = nullptr);
    const CMap<WORD, WORD, CGXUserAttributeInfo*, CGXUserAttributeInfo*>&
    GetUserAttributeInfoMap() const
    {
        return m_mapUserAttributes;
    }

    void RemoveAll();

    // Let the installed control factory register its controls and user attributes; nothing
    // without a factory.
    void RegisterFactoryControls();
    void RegisterFactoryUserAttributes();

    CRuntimeClass* GetStyleClass() const { return m_pStyleClass; }
    CGXStyle* CreateStyle() const;

    WORD m_wStyleStandard = 0;
    WORD m_wStyleColHeader = 0;
    WORD m_wStyleRowHeader = 0;
    CString m_sSection = "Styles";

private:
    // The feature objects that copy and archive a map reach its members.
    friend class CGXGridParamCopyOperatorImp;
    friend class CGXGridDocSerializeImp;
    friend class CGXGridProfileImp;

    WORD StoreEntry(WORD wStyleId, UINT nResourceId, LPCTSTR pszName, const CGXStyle& style,
                    int bSystem);

    CRuntimeClass* m_pStyleClass;
    CMap<WORD, WORD, CGXStyleEntry*, CGXStyleEntry*> m_mapStyles;
    CMap<UINT, UINT, WORD, WORD> m_mapResources;
    CMap<CString, LPCTSTR, WORD, WORD> m_mapNames;
    WORD m_nNextStyleId = 0;
    CMap<WORD, WORD, CString*, CString*> m_mapControlNames;
    CMap<WORD, WORD, CGXUserAttributeInfo*, CGXUserAttributeInfo*> m_mapUserAttributes;
};
