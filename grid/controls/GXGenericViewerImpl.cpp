/*
 * Moves an embedded object's bytes between a VARIANT, global memory blocks and the clipboard, and
 * checks their header on the way. GetDataHandle is the common source: Open and GetClipboardData
 * both take their block from it, and it prefers m_varData to the style's attribute. Bytes enter
 * m_varData through PasteFromClipboard and leave it through ClearData or CutToDataObject.
 * m_interfaces holds the COM pointers that Activate and Close work on, and m_pOwner has to be set
 * before the steps that ask OwnerCell for the popup flag.
 */
#include "grid/controls/GXGenericViewerImpl.h"

#include "grid/controls/GXAdviseSink.h"
#include "grid/controls/GXClientSite.h"
#include "grid/controls/GXHandleManager.h"
#include "grid/controls/GXOleDataObject.h"
#include "grid/controls/GXOlePreview.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXOleVarUserAttribute.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/ComCalls.h"
#include "platform/core/Endian.h"
#include "platform/core/FormatMessage.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/UiServices.h"

#include <cstring>
#include <new>

IMPLEMENT_DYNCREATE(CGXGenericViewerImpl, CGXOleViewer)

void GXShowSystemText(HRESULT hr)
{
    char text[512] = {};
    if (FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(hr),
                      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text,
                      nullptr) == 0)
        return;
    AfxMessageBox(text);
}

namespace {

constexpr UINT kBlockFlags = GMEM_MOVEABLE | GMEM_NODISCARD | GMEM_ZEROINIT;

// Low byte first whatever the machine's own order, to match ReadU16LE: 0x1C15 goes out as 15 1C.
void PutWord(std::vector<BYTE>& out, WORD w)
{
    out.push_back(static_cast<BYTE>(w & 0xFF));
    out.push_back(static_cast<BYTE>(w >> 8));
}

// Four bytes, lowest first: the value 2 becomes 02 00 00 00.
void PutDword(std::vector<BYTE>& out, DWORD d)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<BYTE>((d >> shift) & 0xFF));
}

// A failed HRESULT inside an operation, thrown to its one report.
struct CResultFailure
{
    HRESULT hr;
};

// The bytes of a VARIANT byte vector; empty for anything else or an unreadable array.
BOOL BytesOf(const VARIANT& var, std::vector<BYTE>& bytes)
{
    bytes.clear();
    if (var.vt != (VT_ARRAY | VT_UI1) || var.parray == nullptr)
        return FALSE;
    LONG lower = 0;
    LONG upper = -1;
    if (FAILED(SafeArrayGetLBound(var.parray, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(var.parray, 1, &upper)))
        return FALSE;
    // Counted in 64 bits, since the difference of two LONG bounds can overflow. Bounds 0 and 9
    // give 10 bytes; bounds 0 and -1 give 0, which is a valid empty vector and answers TRUE.
    const LONGLONG count = LONGLONG{upper} - lower + 1;
    void* data = nullptr;
    if (count <= 0)
        return TRUE;
    if (FAILED(SafeArrayAccessData(var.parray, &data)) || data == nullptr)
        return FALSE;
    const auto* first = static_cast<const BYTE*>(data);
    bytes.assign(first, first + count);
    SafeArrayUnaccessData(var.parray);
    return TRUE;
}

// A byte vector VARIANT of the bytes; FALSE, the VARIANT untouched, when none can be made.
BOOL SetBytes(COleVariant& var, const std::vector<BYTE>& bytes)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (array == nullptr)
        return FALSE;
    if (!bytes.empty()) {
        void* data = nullptr;
        if (FAILED(SafeArrayAccessData(array, &data))) {
            SafeArrayDestroy(array);
            return FALSE;
        }
        std::memcpy(data, bytes.data(), bytes.size());
        SafeArrayUnaccessData(array);
    }
    // The old value is cleared only now, when the new array is filled, so that each failure above
    // leaves it whole. From here on the VARIANT owns the array, and its Clear() destroys it.
    var.Clear();
    var.vt = VT_ARRAY | VT_UI1;
    var.parray = array;
    return TRUE;
}

} // namespace

CGXGenericViewerImpl::CGXGenericViewerImpl() = default;

CGXGenericViewerImpl::~CGXGenericViewerImpl()
{
    // Unlike Close(), which saves a changed object, the destructor drops the changes.
    if (IOleObject* object = GetOleObject())
        object->Close(OLECLOSE_NOSAVE);
    m_interfaces.ReleaseAll();
    m_varData.Clear();
}

CGXOlePreview* CGXGenericViewerImpl::OwnerCell() const
{
    // The kind is checked first because the static_cast below checks nothing itself.
    if (m_pOwner == nullptr || !m_pOwner->IsKindOfControl(&CGXOlePreview::classCGXOlePreview))
        return nullptr;
    return static_cast<CGXOlePreview*>(m_pOwner);
}

BOOL CGXGenericViewerImpl::HasData()
{
    // Looks at the type alone, so a vector of zero bytes counts as data too.
    return m_varData.vt == (VT_ARRAY | VT_UI1);
}

IStorage* CGXGenericViewerImpl::GetStorage()
{
    return static_cast<IStorage*>(m_interfaces.Get(IID_IStorage));
}

IOleObject* CGXGenericViewerImpl::GetOleObject()
{
    return static_cast<IOleObject*>(m_interfaces.Get(IID_IOleObject));
}

IOleClientSite* CGXGenericViewerImpl::CreateClientSite()
{
    // Without memory the answer is nullptr instead of an exception; InsertObject tests for that
    // before it releases the site.
    return new (std::nothrow) CGXClientSite(this);
}

IAdviseSink* CGXGenericViewerImpl::CreateAdviseSink()
{
    return new (std::nothrow) CGXAdviseSink(this);
}

// Lays the bytes out so that ReadObjectHeader finds them again. With the user type "Doc" and the
// class "A.B", each 4 bytes with its zero, the names stand at 20 and 24, the object starts at 28
// and four zero bytes follow it.
BOOL CGXGenericViewerImpl::WriteObjectData(LPCSTR pszUserType, LPCSTR pszClassName,
                                           const BYTE* pObject, DWORD nObjectLength,
                                           std::vector<BYTE>& data)
{
    if (pszUserType == nullptr || pszClassName == nullptr ||
        (pObject == nullptr && nObjectLength != 0))
        return FALSE;
    const std::size_t nameLength = std::strlen(pszUserType) + 1;
    const std::size_t classLength = std::strlen(pszClassName) + 1;
    // Both lengths include the terminating zero, hence the -1 against the class name limit. The
    // sum is held to 16 bits so that the casts to WORD below cut nothing off.
    if (classLength - 1 > static_cast<std::size_t>(kMaxClassName) ||
        kHeaderSize + nameLength + classLength > 0xFFFF)
        return FALSE;
    std::vector<BYTE> out;
    out.reserve(kHeaderSize + nameLength + classLength + nObjectLength + 4);
    PutWord(out, kSignature);
    PutWord(out, kHeaderSize);
    PutDword(out, 2);    // embedded
    PutWord(out, static_cast<WORD>(nameLength));
    PutWord(out, static_cast<WORD>(classLength));
    PutWord(out, kHeaderSize);
    PutWord(out, static_cast<WORD>(kHeaderSize + nameLength));
    // These two words bring the header to its 20 bytes; ReadObjectHeader does not look at them.
    PutWord(out, 0xFFFF);
    PutWord(out, 0xFFFF);
    out.insert(out.end(), pszUserType, pszUserType + nameLength);
    out.insert(out.end(), pszClassName, pszClassName + classLength);
    if (nObjectLength != 0)
        out.insert(out.end(), pObject, pObject + nObjectLength);
    PutDword(out, 0);
    // The caller's vector changes only here, once everything has been built.
    data.swap(out);
    return TRUE;
}

BOOL CGXGenericViewerImpl::ReadObjectHeader(const BYTE* pData, SIZE_T nSize,
                                            GXObjectDataHeader& header)
{
    // Every offset and length below is checked against the bytes there are: the cell's bytes
    // come from a database field or the clipboard.
    if (pData == nullptr || nSize < SIZE_T{kHeaderSize} + 4 || ReadU16LE(pData) != kSignature)
        return FALSE;
    // Cannot wrap below zero, as at least 24 bytes are known to be there.
    const SIZE_T end = nSize - 4;    // the four trailing bytes are no name's
    const WORD nameLength = ReadU16LE(pData + 8);
    const WORD classLength = ReadU16LE(pData + 10);
    const WORD nameOffset = ReadU16LE(pData + 12);
    const WORD classOffset = ReadU16LE(pData + 14);
    // A length of at least 1 keeps the look at the last byte inside the name, and the sum is
    // widened so that it cannot wrap. With end at 28, offset 24 and length 4 fit, the last byte
    // read being 27; length 5 is refused.
    const auto fits = [end, pData](WORD offset, WORD length) {
        return offset >= kHeaderSize && length >= 1 && SIZE_T{offset} + length <= end &&
               pData[offset + length - 1] == 0;
    };
    if (!fits(nameOffset, nameLength) || !fits(classOffset, classLength))
        return FALSE;
    // strlen stays inside the buffer because fits() has found a zero at the end of the name's
    // range.
    const auto* className = reinterpret_cast<const char*>(pData + classOffset);
    if (std::strlen(className) > static_cast<std::size_t>(kMaxClassName))
        return FALSE;
    header.sUserType = reinterpret_cast<const char*>(pData + nameOffset);
    header.sClassName = className;
    // The object's start is not stored; it follows the class name directly. With the class name at
    // 24, 4 bytes long, and 42 bytes in all, the object starts at 28 and is 10 bytes long (38 -
    // 28). The length cannot go negative, since fits() held the class name to end.
    header.nObjectOffset = DWORD{classOffset} + classLength;
    header.nObjectLength = static_cast<DWORD>(end - header.nObjectOffset);
    return TRUE;
}

UINT CGXGenericViewerImpl::GetClipboardFormat()
{
    // Registering the same name again gives the same format number, so nothing needs to be kept
    // between calls.
    return RegisterClipboardFormat("GX_OLEOBJECTDATA");
}

HGLOBAL CGXGenericViewerImpl::GetDataHandle(const CGXStyle& style)
{
    const VARIANT* var = nullptr;
    // The viewer's own VARIANT comes first, so pasted bytes win over those still in the style.
    if (m_varData.vt != VT_EMPTY && m_varData.vt != VT_NULL) {
        var = &m_varData;
    } else if (style.HasUserAttribute(CGXOlePreview::kObjectAttribute)) {
        // An attribute of another kind leaves var null and counts as no data, without a message.
        const auto* attribute = dynamic_cast<const CGXOleVarUserAttribute*>(
            &style.GetUserAttribute(CGXOlePreview::kObjectAttribute));
        if (attribute != nullptr)
            var = attribute->GetVariant();
    }
    // Empty and null values end here quietly; a value of some other type goes on to BytesOf and
    // gets the message.
    if (var == nullptr || var->vt == VT_EMPTY || var->vt == VT_NULL)
        return nullptr;
    std::vector<BYTE> bytes;
    if (!BytesOf(*var, bytes)) {
        AfxMessageBox(CGXOlePreview::kCannotOpenMessage);
        return nullptr;
    }
    HGLOBAL block = GlobalAlloc(kBlockFlags, bytes.size());
    void* data = block != nullptr ? GlobalLock(block) : nullptr;
    if (data == nullptr) {
        if (block != nullptr)
            GlobalFree(block);
        AfxMessageBox(CGXOlePreview::kCannotOpenMessage);
        return nullptr;
    }
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(block);
    // The block is a copy, and the caller has to free it; Open and GetClipboardData leave that to
    // a CGXHandleManager.
    return block;
}

BOOL CGXGenericViewerImpl::Open(const CGXStyle& style, CGXGridCore* pGrid, CGXControl* pOwner,
                                BOOL bActivate)
{
    // Frees the block on each way out, so CreateFromData must neither free nor keep it. Add
    // ignores a null handle.
    CGXHandleManager<HGLOBAL> guard;
    HGLOBAL data = GetDataHandle(style);
    guard.Add(data);
    // Set before either call below: CreateFromData refuses to work without an owner cell, and
    // InsertObject ends in Close(), which restores the owner's popup flag.
    m_pOwner = pOwner;
    const BOOL result =
        data != nullptr ? CreateFromData(data, pGrid, bActivate) : InsertObject(pGrid);
    if (!result)
        m_pOwner = nullptr;
    return result;
}

// Answers FALSE on every path. The failures differ in what the user sees: a CResultFailure shows
// the system's text for its HRESULT, while anything else thrown here shows the fixed message.
BOOL CGXGenericViewerImpl::CreateFromData(HGLOBAL hData, CGXGridCore* /*pGrid*/,
                                          BOOL /*bActivate*/)
{
    if (OwnerCell() == nullptr)
        return FALSE;
    try {
        GXObjectDataHeader header;
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(hData));
        if (bytes == nullptr)
            throw eNoHeader;
        // The header's strings are copies, so the block can be unlocked before they are used and
        // before the result is tested.
        const BOOL read = ReadObjectHeader(bytes, GlobalSize(hData), header);
        GlobalUnlock(hData);
        if (!read)
            throw eNoHeader;
        CLSID clsid = CLSID_NULL;
        if (FAILED(CLSIDFromProgID(header.sClassName, &clsid)))
            throw eNoHeader;
        // A registered class would be run here; this platform registers none.
        throw CResultFailure{REGDB_E_CLASSNOTREG};
    } catch (const CResultFailure& failure) {
        m_interfaces.ReleaseAll();
        GXShowSystemText(failure.hr);
    } catch (...) {
        m_interfaces.ReleaseAll();
        AfxMessageBox(CGXOlePreview::kCannotOpenMessage);
    }
    return FALSE;
}

BOOL CGXGenericViewerImpl::InsertObject(CGXGridCore* pGrid)
{
    CString caption;
    caption.LoadString(CGXOlePreview::kInsertCaption);
    char file[256] = {};
    void* object = nullptr;
    // The reference held here is given up once the dialog has returned; the site lives on only if
    // somebody else has added one.
    IOleClientSite* site = CreateClientSite();
    CWnd* gridWnd = pGrid != nullptr ? pGrid->GridWnd() : nullptr;

    OLEUIINSERTOBJECT io{};
    io.cbStruct = 112;
    io.dwFlags = IOF_SELECTCREATENEW | IOF_CREATENEWOBJECT;
    io.hWndOwner = gridWnd != nullptr ? gridWnd->GetSafeHwnd() : nullptr;
    io.lpszCaption = caption;
    io.iid = IID_IOleObject;
    io.oleRender = OLERENDER_NONE;
    io.lpIOleClientSite = site;
    io.lpIStorage = GetStorage();    // none can be made here
    io.ppvObj = &object;
    io.lpszFile = file;
    // One less than the buffer, which leaves its last byte zero.
    io.cchFile = 255;
    const UINT answer = OleUIInsertObject(&io);
    // Only an object server could hand an object back (OLEUI_OK); none runs here.
    if (site != nullptr)
        site->Release();
    if (answer == OLEUI_OK && object != nullptr)
        static_cast<IUnknown*>(object)->Release();
    // Runs after a cancelled dialog too, so the interfaces and the owner's popup flag are reset in
    // either case. Cancelling stays silent; any other answer brings the message.
    Close();
    if (answer != OLEUI_CANCEL)
        AfxMessageBox(CGXOlePreview::kInsertFailedMessage);
    return FALSE;
}

BOOL CGXGenericViewerImpl::Activate()
{
    CGXOlePreview* owner = OwnerCell();
    IOleObject* object = GetOleObject();
    if (owner == nullptr || object == nullptr)
        return FALSE;
    // An own reference keeps the object alive through DoVerb, even if a callback during the call
    // makes the viewer let go of its interfaces.
    object->AddRef();
    // Set before the verb runs. A failure takes it back below; after success it stays until
    // Close().
    owner->SetPopupFlag();
    CWnd* gridWnd = owner->GridWnd();
    const HRESULT hr = object->DoVerb(GetVerb(), nullptr, nullptr, 0,
                                      gridWnd != nullptr ? gridWnd->GetSafeHwnd() : nullptr,
                                      nullptr);
    object->Release();
    if (FAILED(hr)) {
        GXShowSystemText(hr);
        owner->RestorePopupFlag();
        return FALSE;
    }
    return TRUE;
}

// Ends the object but keeps the cell's bytes: m_varData is not touched, which is the difference
// from ClearData.
void CGXGenericViewerImpl::Close()
{
    if (IOleObject* object = GetOleObject()) {
        // The connection is ended first, so that closing the object sends no more notices through
        // it.
        object->Unadvise(m_dwConnection);
        m_dwConnection = 0;
        const HRESULT hr = object->Close(OLECLOSE_SAVEIFDIRTY);
        if (FAILED(hr))
            GXShowSystemText(hr);
        // The object goes before the other interfaces, so the storage is still held while Close()
        // above may save into it.
        m_interfaces.Remove(IID_IOleObject, TRUE);
    }
    m_interfaces.ReleaseAll();
    if (CGXOlePreview* owner = OwnerCell())
        owner->RestorePopupFlag();
}

// Drops the bytes along with the interfaces, without closing the object or saving it; callers that
// want a save call Close() first.
void CGXGenericViewerImpl::ClearData()
{
    if (m_varData.vt != VT_EMPTY && m_varData.vt != VT_NULL)
        m_varData.Clear();
    m_interfaces.ReleaseAll();
}

void CGXGenericViewerImpl::SaveToSafeArray()
{
    // Only a running object has a storage to save; none runs here, so the bytes stay as they
    // are (the former VARIANT is kept).
    if (GetStorage() == nullptr || GetOleObject() == nullptr)
        return;
}

BOOL CGXGenericViewerImpl::CanPasteFromClipboard()
{
    // Tells only that the format is there. Whether its bytes are usable shows in
    // PasteFromClipboard, which reads the header.
    return IsClipboardFormatAvailable(GetClipboardFormat());
}

VARIANT* CGXGenericViewerImpl::PasteFromClipboard(CGXGridCore* pGrid)
{
    std::vector<BYTE> bytes;
    BOOL read = FALSE;
    CWnd* gridWnd = pGrid != nullptr ? pGrid->GridWnd() : nullptr;
    if (OpenClipboard(gridWnd != nullptr ? gridWnd->GetSafeHwnd() : nullptr)) {
        // The :: is needed, as the member of the same name would otherwise be found.
        HGLOBAL block = ::GetClipboardData(GetClipboardFormat());
        const auto* data = block != nullptr ? static_cast<const BYTE*>(GlobalLock(block))
                                            : nullptr;
        if (data != nullptr) {
            // Copied because the block belongs to the clipboard and may not be used after
            // CloseClipboard.
            bytes.assign(data, data + GlobalSize(block));
            GlobalUnlock(block);
            GXObjectDataHeader header;
            // The header is read only as a test; its fields are not used further.
            read = ReadObjectHeader(bytes.data(), bytes.size(), header);
        }
        CloseClipboard();
    }
    // SetBytes runs only after a good read, so a refused paste leaves the former bytes in
    // m_varData.
    if (!read || !SetBytes(m_varData, bytes)) {
        m_interfaces.ReleaseAll();
        AfxMessageBox(CGXOlePreview::kCannotOpenMessage);
        return nullptr;
    }
    // Points at the viewer's own member, so the caller must not free it, and later changes to the
    // viewer show through it.
    return &m_varData;
}

IDataObject* CGXGenericViewerImpl::GetClipboardData(const CGXStyle& style, CGXGridCore*,
                                                    CGXControl* pOwner)
{
    m_pOwner = pOwner;
    IDataObject* dataObject = nullptr;
    CGXHandleManager<HGLOBAL> guard;
    HGLOBAL block = GetDataHandle(style);
    guard.Add(block);
    const auto* data = block != nullptr ? static_cast<const BYTE*>(GlobalLock(block)) : nullptr;
    if (data != nullptr) {
        // A second copy, which moves into the data object; the block itself is freed by the guard
        // on return.
        std::vector<BYTE> bytes(data, data + GlobalSize(block));
        GlobalUnlock(block);
        GXObjectDataHeader header;
        // Only bytes that can be pasted back are offered.
        if (ReadObjectHeader(bytes.data(), bytes.size(), header))
            dataObject = new (std::nothrow) CGXOleDataObject(GetClipboardFormat(),
                                                             std::move(bytes));
        else
            AfxMessageBox(CGXOlePreview::kCannotOpenMessage);
    }
    m_pOwner = nullptr;
    // Null when there were no bytes, when their header was refused or when memory ran out;
    // CutToDataObject relies on this.
    return dataObject;
}

IDataObject* CGXGenericViewerImpl::CutToDataObject(const CGXStyle& style, CGXGridCore* pGrid,
                                                   CGXControl* pOwner)
{
    IDataObject* dataObject = GetClipboardData(style, pGrid, pOwner);
    if (dataObject == nullptr)
        return nullptr;
    // Reached only with the copy in hand, so a failed cut loses nothing. This clears the viewer's
    // own VARIANT alone; the style is const here, and SetModify marks the cell as changed.
    m_varData.Clear();
    if (pOwner != nullptr)
        pOwner->SetModify(TRUE);
    return dataObject;
}
