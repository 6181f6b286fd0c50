#pragma once

#include "grid/controls/GXInterfaceManager.h"
#include "grid/controls/GXOleViewer.h"
#include "platform/core/String.h"

#include <vector>

class CGXOlePreview;

// The system's text for a failed call in a message box, as the viewers report COM failures;
// nothing when the system has no text for it.
void GXShowSystemText(HRESULT hr);

// The header of an embedded object's cell bytes, as the reader finds it.
struct GXObjectDataHeader
{
    CString sUserType;     // the object's short user type name
    CString sClassName;    // the program id of its class
    DWORD nObjectOffset = 0;    // where the object's OLE 1 stream starts
    DWORD nObjectLength = 0;    // its length, up to the four trailing bytes
};

// The one viewer: keeps a cell's object bytes (its VARIANT) and moves them to and from the
// clipboard. No object server runs on this platform, so opening an object stops at the lookup
// of its class (message 20134, the bytes unchanged) and inserting one finds nothing to insert
// (message 20207). The clipboard carries the bytes verbatim under "GX_OLEOBJECTDATA".
class CGXGenericViewerImpl : public CGXOleViewer
{
    DECLARE_DYNCREATE(CGXGenericViewerImpl)
public:
    CGXGenericViewerImpl();
    ~CGXGenericViewerImpl() override;

    // What failed inside an operation (thrown there, reported by it).
    enum eViewerFlags
    {
        eOutOfMemory = 2,
        eNoHeader = 3,
        eNoStream = 4,
        eNoClientSite = 5,
        eHeaderNotWritten = 6,
    };

    BOOL Open(const CGXStyle& style, CGXGridCore* pGrid, CGXControl* pOwner,
              BOOL bActivate) override;
    BOOL Activate() override;
    // A new block with the bytes of the viewer's own VARIANT, else of the style's attribute
    // 52794; NULL without bytes. A VARIANT that holds no bytes shows 20134.
    HGLOBAL GetDataHandle(const CGXStyle& style) override;
    void Close() override;
    void ClearData() override;
    void SaveToSafeArray() override;
    VARIANT* GetVariant() override { return &m_varData; }
    IStorage* GetStorage() override;
    IOleObject* GetOleObject() override;
    IOleClientSite* CreateClientSite() override;
    BOOL CanPasteFromClipboard() override;
    VARIANT* PasteFromClipboard(CGXGridCore* pGrid) override;
    BOOL CanCopy() override { return HasData(); }
    IDataObject* GetClipboardData(const CGXStyle& style, CGXGridCore* pGrid,
                                  CGXControl* pOwner) override;
    BOOL CanCut() override { return HasData(); }
    IDataObject* CutToDataObject(const CGXStyle& style, CGXGridCore* pGrid,
                                 CGXControl* pOwner) override;

    virtual IAdviseSink* CreateAdviseSink();
    virtual BOOL InsertObject(CGXGridCore* pGrid);
    virtual LONG GetVerb() { return 0; }
    virtual BOOL CreateFromData(HGLOBAL hData, CGXGridCore* pGrid, BOOL bActivate);
    virtual CGXInterfaceManager<IUnknown>& GetInterfaceManager() { return m_interfaces; }
    // TRUE when the VARIANT holds bytes (VT_ARRAY | VT_UI1).
    virtual BOOL HasData();

    // The cell bytes of an object: header, names, the OLE 1 stream, four zero bytes. FALSE
    // (nothing written) for a class name beyond 127 characters or names too long for the
    // header's 16-bit fields.
    static BOOL WriteObjectData(LPCSTR pszUserType, LPCSTR pszClassName, const BYTE* pObject,
                                DWORD nObjectLength, std::vector<BYTE>& data);
    // Reads the header of cell bytes. Refused: a wrong signature, a name offset below 20, a
    // name not zero-terminated where its length says, a name running into the four trailing
    // bytes, a class name beyond 127 characters.
    static BOOL ReadObjectHeader(const BYTE* pData, SIZE_T nSize, GXObjectDataHeader& header);
    // The registered clipboard format "GX_OLEOBJECTDATA".
    static UINT GetClipboardFormat();

    static constexpr WORD kSignature = 0x1C15;
    static constexpr WORD kHeaderSize = 20;
    static constexpr int kMaxClassName = 127;

protected:
    // The owner when it is an embedded-object cell, else NULL.
    CGXOlePreview* OwnerCell() const;

    COleVariant m_varData;
    CGXInterfaceManager<IUnknown> m_interfaces;
    DWORD m_dwConnection = 0;
};
