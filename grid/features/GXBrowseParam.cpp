/*
 * Manages the browse-specific part of the grid parameters: ownership, copying, the field buffer
 * and the archive form. Storing writes the base part, a schema word, the applied flag and the
 * serialized object, and loading reads them in that order. The members declared here change after
 * the whole read has succeeded.
 */
#include "grid/features/GXBrowseParam.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"

#include <algorithm>

IMPLEMENT_SERIAL(CGXBrowseParam, CGXGridParam, 1)

CGXBrowseParam::CGXBrowseParam()
{
    // The views of one record set follow each other's current cell.
    m_bSyncCurrentCell = TRUE;
}

CGXBrowseParam::~CGXBrowseParam()
{
    // Both objects belong to this one, so a pointer put into either member must not be deleted
    // elsewhere.
    delete m_pOwnedObject;
    delete m_pSerializedObject;
}

CGXGridParam& CGXBrowseParam::operator=(const CGXGridParam& src)
{
    if (this == &src)
        return *this;
    CGXGridParam::operator=(src);
    // From a plain CGXGridParam the base part alone is taken. Edit mode, field buffer and index
    // maps stay the target's own.
    if (const auto* browse = dynamic_cast<const CGXBrowseParam*>(&src)) {
        m_bAllowRangeClipboard = browse->m_bAllowRangeClipboard;
        m_bAllowDirectChanges = browse->m_bAllowDirectChanges;
        m_nMaxColWidth = browse->m_nMaxColWidth;
        m_bCanAppend = browse->m_bCanAppend;
        m_nRecordLimit = browse->m_nRecordLimit;
    }
    return *this;
}

void CGXBrowseParam::ResetFieldBuffer(ROWCOL nColCount)
{
    // With 5 columns and 3 reported fields this gives 6 entries; with 8 reported fields, 9.
    const size_t count = std::max<size_t>(nColCount, m_nFieldCount) + 1;
    m_fields.assign(count, CGXBrowseField{});
}

BOOL CGXBrowseParam::IsAnyFieldModified() const
{
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [](const CGXBrowseField& f) { return f.bModified; })
               ? TRUE
               : FALSE;
}

void CGXBrowseParam::LoadRest(CArchive& ar, BOOL& bSettingsApplied, CObject*& pObject)
{
    WORD schema = 0;
    ar >> schema;
    // Refused before more is read, since the layout of a newer form is unknown here.
    if (schema > kSchema)
        AfxThrowArchiveException(CArchiveException::badSchema);
    BYTE applied = 0;
    ar >> applied;
    bSettingsApplied = applied;
    // Schema 1 holds no object; pObject then stays null and Serialize drops the old one.
    if (schema >= 2)
        pObject = ar.ReadObjectToOwn(nullptr);
}

void CGXBrowseParam::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CGXGridParam::Serialize(ar);
        ar << kSchema;
        ar << static_cast<BYTE>(m_bSettingsApplied != 0 ? 1 : 0);
        ar.WriteObject(m_pSerializedObject);
        return;
    }
    // The parameter part is taken over as soon as it has been read; when the rest then fails,
    // it is put back from a copy made first.
    CMemFile saved;
    {
        CArchive out(&saved, CArchive::store);
        CGXGridParam::Serialize(out);
        out.Close();
    }
    CGXGridParam::Serialize(ar);
    BOOL applied = FALSE;
    CObject* object = nullptr;
    try {
        LoadRest(ar, applied, object);
    } catch (CException*) {
        saved.SeekToBegin();
        CArchive in(&saved, CArchive::load);
        CGXGridParam::Serialize(in);
        throw;
    }
    m_bSettingsApplied = applied;
    if (object != m_pSerializedObject) {
        delete m_pSerializedObject;
        m_pSerializedObject = object;
    }
}
