#pragma once

#include "grid/engine/GXGridParam.h"
#include "platform/core/DWordArray.h"

#include <vector>

// One field of the record being edited: what was typed into it since the record was entered.
struct CGXBrowseField
{
    BOOL bModified = FALSE;
    CString sValue;
    CObject* pBinary = nullptr;    // a binary field's object (not owned); NULL for text
};

// The parameter object of a record-browsing grid: the grid's shared model plus the record
// source's row and column maps, the field buffer of the record being edited and the
// browser's switches.
class CGXBrowseParam : public CGXGridParam
{
    DECLARE_SERIAL(CGXBrowseParam)
public:
    static constexpr WORD kSchema = 2;
    static constexpr LONG kNoRecordLimit = 0x7FFFFFFF;
    enum { noMode = 0, edit = 1, addNew = 2 };

    CGXBrowseParam();
    ~CGXBrowseParam() override;
    CGXBrowseParam(const CGXBrowseParam&) = delete;

    // The parameter part and the archive form after it; a damaged archive leaves the object
    // as it was.
    void Serialize(CArchive& ar) override;
    // Copies the parameter part, the four switches and the record limit.
    CGXGridParam& operator=(const CGXGridParam& src) override;

    // Empties the field buffer to one unmodified entry per field.
    void ResetFieldBuffer(ROWCOL nColCount);
    BOOL IsAnyFieldModified() const;

    // Pasting into a range of cells through the engine (FALSE: the current cell only).
    BOOL m_bAllowRangeClipboard = FALSE;
    // Cells of records may change outside edit mode.
    BOOL m_bAllowDirectChanges = FALSE;
    int m_nMaxColWidth = 255;        // characters
    BOOL m_bCanAppend = TRUE;
    BOOL m_bUpdateRequested = FALSE;
    BOOL m_bReplaceAllRunning = FALSE;
    BOOL m_bSettingsApplied = FALSE;
    // The record (field) each row (column) shows after moves; 0: its own number.
    CDWordArray m_awRowIndex;
    CDWordArray m_awColIndex;
    std::vector<CGXBrowseField> m_fields;
    ROWCOL m_nFieldCount = 0;        // fields the source reported (the buffer holds at least these)
    int m_nEditMode = noMode;
    ROWCOL m_nEditRow = 0;
    CObject* m_pOwnedObject = nullptr;
    BOOL m_bShowAppendRow = TRUE;
    LONG m_nLastKnownRecord = -1;    // while the record count is not known
    LONG m_nFurtherValue = -1;
    LONG m_nRecordLimit = kNoRecordLimit;
    CObject* m_pSerializedObject = nullptr;    // owned; archived with the parameter object

private:
    void LoadRest(CArchive& ar, BOOL& bSettingsApplied, CObject*& pObject);
};
