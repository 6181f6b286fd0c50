#pragma once

#include "platform/core/GlobalMemory.h"
#include "platform/core/Object.h"
#include "platform/core/OleInterfaces.h"
#include "platform/core/OleVariant.h"

class CGXControl;
class CGXGridCore;
class CGXStyle;

// What an embedded-object cell asks of the object in a cell: opening it, its bytes, and moving
// it to and from the clipboard. The owner is the cell control using the viewer, or NULL.
class CGXOleViewer : public CObject
{
    DECLARE_DYNAMIC(CGXOleViewer)
public:
    CGXOleViewer() = default;
    ~CGXOleViewer() override = default;

    virtual BOOL Open(const CGXStyle& style, CGXGridCore* pGrid, CGXControl* pOwner,
                      BOOL bActivate) = 0;
    virtual BOOL Activate() = 0;
    virtual HGLOBAL GetDataHandle(const CGXStyle& style) = 0;
    // Forgets the owner.
    virtual void Close();
    // Tells the owner that its cell changed: OnModifyCell, then its modified flag.
    virtual void NotifyModified();
    virtual void ClearData() = 0;
    virtual void SaveToSafeArray() = 0;
    virtual VARIANT* GetVariant() = 0;
    virtual IStorage* GetStorage() = 0;
    virtual IOleObject* GetOleObject() = 0;
    virtual IOleClientSite* CreateClientSite() = 0;
    virtual BOOL CanPasteFromClipboard() = 0;
    virtual VARIANT* PasteFromClipboard(CGXGridCore* pGrid) = 0;
    virtual BOOL CanCopy() = 0;
    virtual IDataObject* GetClipboardData(const CGXStyle& style, CGXGridCore* pGrid,
                                          CGXControl* pOwner) = 0;
    virtual BOOL CanCut() = 0;
    virtual IDataObject* CutToDataObject(const CGXStyle& style, CGXGridCore* pGrid,
                                         CGXControl* pOwner) = 0;

    CGXControl* m_pOwner = nullptr;
};
