#include "data/LoggerDataDoc.h"

#include "data/DataDocumentDialogs.h"
#include "data/LogFileBytes.h"
#include "data/LoggerData.h"
#include "data/RateSchedule.h"
#include "data/RecordTime.h"
#include "data/StatusCode.h"
#include "data/TimestampTOU.h"
#include "platform/core/Archive.h"
#include "platform/core/ArchiveException.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/framework/CommonDialogs.h"
#include "platform/ui/framework/DocTemplate.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/CommonDialogs.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUser.h"
#include "resources/resource.h"
#include "services/UserMessages.h"
#include "services/Utilities.h"
#include "services/ValuesPCSetup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

IMPLEMENT_DYNCREATE(CLoggerDataDoc, CDocument)

BEGIN_MESSAGE_MAP(CLoggerDataDoc, CDocument)
    ON_COMMAND(ID_EDIT_FILE_DESCRIPTION, OnEditFileDescription)
    ON_COMMAND(ID_EXTRACT_BY_DATE, OnExtractByDate)
    ON_COMMAND(ID_EXTRACT_BY_RECORD_NUMBER, OnExtractByRecordNumber)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// The combined header: description at 11 (41 bytes, byte 51 always 0), member count at 70,
// version word at 76; every other byte is zero.
constexpr int kDescriptionOffset = 11;
constexpr int kDescriptionField = 41;
constexpr int kMemberCountOffset = 70;
constexpr int kVersionOffset = 76;

constexpr const char* kModifiedMarker = " (*modified*)";

// The file-name buffer of the combine's file dialog.
constexpr DWORD kCombineNameBuffer = 10240;

// A load counts only when it is a number above 0; NaN and the -1.0 of "none" do not.
bool IsLoad(float kW)
{
    return kW > 0.0f;
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString DataFolder()
{
    CValuesPCSetup setup;
    return setup.GetDataDirectory();
}

// A count with its thousands grouped, as the message texts write them: 65,535.
CString GroupedCount(int n)
{
    CString digits;
    digits.Format("%d", n);
    CString grouped;
    const int length = digits.GetLength();
    for (int i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0 && digits[i - 1] != '-')
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

CLoggerDataDoc::CLoggerDataDoc() = default;

CLoggerDataDoc::~CLoggerDataDoc()
{
    DeleteMembers();
}

// ---------------------------------------------------------------------------------------------
// Files

void CLoggerDataDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (m_combined) {
            BYTE header[kHeaderBytes] = {};
            const std::vector<BYTE> description =
                FileTextEncode(m_combinedDescription, kDescriptionField - 1);
            std::copy(description.begin(), description.end(), header + kDescriptionOffset);
            WriteU16LE(header + kMemberCountOffset,
                       static_cast<std::uint16_t>(GetLoggerDataCount()));
            WriteU16LE(header + kVersionOffset, static_cast<std::uint16_t>(kCombinedVersion));
            ar.Write(header, kHeaderBytes);
            for (int i = 0; i < GetLoggerDataCount(); ++i) {
                CString name;
                GetMemberFileName(name, i);
                ar << name;
                m_members[i]->Store(ar);
            }
        } else if (GetLoggerDataCount() > 0) {
            m_members[0]->Store(ar);
        } else {
            CLoggerData empty;
            empty.Store(ar);
        }
        m_newData = FALSE;
        return;
    }

    DeleteMembers();
    // Until the version is known, a file that ends early is one cut short or damaged.
    m_nBadFileID = IDS_FILE_DAMAGED;
    BYTE header[kHeaderBytes] = {};
    if (ar.Read(header, kHeaderBytes) != kHeaderBytes)
        AfxThrowFileException(CFileException::genericException, -1);
    const auto version = static_cast<std::int16_t>(ReadU16LE(header + kVersionOffset));
    if (version != kCombinedVersion &&
        (version < CLoggerData::kFirstVersion || version > CLoggerData::kLastVersion))
        m_nBadFileID = IDS_NOT_A_DATA_FILE;
    if (version == kCombinedVersion) {
        SetCombined();
        const BYTE* field = header + kDescriptionOffset;
        const BYTE* nul = std::find(field, field + kDescriptionField, BYTE{0});
        m_combinedDescription = FileTextDecode(field, static_cast<std::size_t>(nul - field));
        const int count = ReadU16LE(header + kMemberCountOffset);
        for (int i = 0; i < count; ++i) {
            CString name;
            ar >> name;
            m_names.Add(new CString(name));
            auto data = std::make_unique<CLoggerData>();
            data->Load(ar);
            m_members.Add(data.release());
        }
    } else {
        m_combined = FALSE;
        auto data = std::make_unique<CLoggerData>();
        data->LoadAfterHeader(header, ar);
        m_members.Add(data.release());
    }
    m_nBadFileID = 0;
    m_newData = FALSE;
}

BOOL CLoggerDataDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

BOOL CLoggerDataDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    // The framework opens an empty file as an empty document, and Save then wrote a data set
    // of no records over it: a file of no bytes is no data file.
    struct stat status{};
    if (::stat(lpszPathName, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0) {
        CString text;
        text.Format(IDS_NOT_A_DATA_FILE, lpszPathName);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_nBadFileID = 0;
    if (!CDocument::OnOpenDocument(lpszPathName))
        return FALSE;
    SetPathName(lpszPathName, FALSE);
    CString title;
    GetFileTitle(title);
    SetSingleFileName(title);
    ReportCutShort(lpszPathName);
    return TRUE;
}

void CLoggerDataDoc::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving,
                                             UINT nIDPDefault)
{
    // The readers refuse bytes with an archive exception or a file exception that carries no
    // system error; those would show "An unknown error occurred while accessing ...". A
    // failure of the system (a read error) keeps the framework's text for its cause.
    const auto* fe = dynamic_cast<CFileException*>(e);
    const bool fromBytes =
        e != nullptr && (e->IsKindOf(RUNTIME_CLASS(CArchiveException)) ||
                         (fe != nullptr && fe->m_lOsError == -1));
    const UINT id = m_nBadFileID;
    m_nBadFileID = 0;
    if (bSaving || !fromBytes || id == 0) {
        CDocument::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
        return;
    }
    CString text;
    text.Format(id, lpszPathName);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CLoggerDataDoc::ReportCutShort(const CString& path) const
{
    // Only the last member of a combined file can be cut inside its records: a file that
    // ends earlier leaves a member without its name or header, and then the read fails.
    for (int i = 0; i < GetLoggerDataCount(); ++i) {
        const CLoggerData& data = *m_members[i];
        if (!data.IsCutShort())
            continue;
        CString file = path;
        if (m_combined) {
            CString member;
            GetMemberFileName(member, i);
            file += " (" + member + ")";
        }
        CString text;
        text.Format(IDS_FILE_CUT_SHORT, file.GetString(),
                    GroupedCount(data.GetArrivedRecordCount()).GetString(),
                    GroupedCount(data.GetAnnouncedRecordCount()).GetString());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
    }
    return FALSE;
}

BOOL CLoggerDataDoc::OnSaveDocument(LPCSTR lpszPathName)
{
    // The file's record count is 16 bits: a larger member cannot be saved, and saying so
    // beats the framework's "Failed to save document.".
    for (int i = 0; i < GetLoggerDataCount(); ++i) {
        const int count = m_members[i]->GetRecordCount();
        if (count > CLoggerData::kMaxFileRecords) {
            CString text;
            text.Format(IDS_TOO_MANY_RECORDS, count);
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        // An invalid record would be written as a valid "Was OFF" and the saved file would read
        // back clean; the set is refused whole rather than cut, so no record is lost silently.
        const int invalid = m_members[i]->GetRecords().FindFirstInvalid();
        if (invalid >= 0) {
            CString name;
            GetMemberFileName(name, i);
            if (name.IsEmpty())
                name = m_members[i]->GetSerialNumber();
            CString text;
            text.Format(IDS_INVALID_RECORD_NOT_SAVED, invalid + 1, name.GetString());
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    // Serialize counts the data as written once its bytes are in the archive; a save that
    // fails after that (a full disk at the flush, a refused rename) wrote nothing, and the
    // data stays new: File Save asks for a name again rather than writing the proposed one.
    const BOOL wasNewData = m_newData;
    if (!CDocument::OnSaveDocument(lpszPathName)) {
        m_newData = wasNewData;
        return FALSE;
    }
    // Whatever command saved, the file now holds every change: the changed-data question
    // and the marker go with the framework's flag. Before, an edit that asked through the
    // changed-data question stayed "edited" after Save, and closing asked again.
    m_dataEdited = FALSE;
    const CString title = TitleWithoutMarker();
    if (title != GetTitle())
        SetTitle(title);
    return TRUE;
}

CString CLoggerDataDoc::TitleWithoutMarker() const
{
    const CString& title = GetTitle();
    const int marker = title.Find(kModifiedMarker);
    return marker > 0 ? title.Left(marker) : title;
}

CString CLoggerDataDoc::QuestionName() const
{
    CString name = TitleWithoutMarker();
    if (!m_newData)
        return name;
    const CString unsaved = CString(" (*") + LoadText(IDS_UNSAVED) + "*)";
    if (name.GetLength() > unsaved.GetLength() && name.Right(unsaved.GetLength()) == unsaved)
        name = name.Left(name.GetLength() - unsaved.GetLength());
    // Every new combined file is titled alike: its members tell two apart.
    if (!m_combined || GetLoggerDataCount() == 0)
        return name;
    CString members;
    for (int i = 0; i < GetLoggerDataCount(); ++i) {
        CString member;
        GetMemberFileName(member, i);
        if (member.IsEmpty())
            member = m_members[i]->GetSerialNumber();
        if (!members.IsEmpty())
            members += ", ";
        members += member;
    }
    CString text;
    AfxFormatString2(text, IDS_COMBINED_OF_MEMBERS, name, members);
    return text;
}

void CLoggerDataDoc::SetModifiedFlag(BOOL bModified)
{
    CString title = GetTitle();
    const int marker = title.Find(kModifiedMarker);
    if (m_bModified || !bModified || m_newData) {
        if (m_bModified && !bModified && marker > 0)
            title = title.Left(marker);
    } else if (marker < 0) {
        title += kModifiedMarker;
    }
    if (title != GetTitle()) {
        SetTitle(title);
        UpdateFrameCounts();
    }
    CDocument::SetModifiedFlag(bModified);
}

void CLoggerDataDoc::SetDataEdited()
{
    m_dataEdited = TRUE;
    // The framework's flag stays as it is: the changed-data question asks about the edit.
    // Before, only a record edit marked the title; a deletion, an extraction or a Summary
    // edit left a clean title over a document that asked to be saved. New data keeps its
    // "unsaved" title, as SetModifiedFlag does.
    CString title = GetTitle();
    if (m_newData || title.Find(kModifiedMarker) >= 0)
        return;
    title += kModifiedMarker;
    SetTitle(title);
    UpdateFrameCounts();
}

BOOL CLoggerDataDoc::SaveModified()
{
    if (!IsModified())
        return TRUE;
    if (m_newData) {
        CString path;
        MakeDefaultFileName(path);
        m_strPathName = path;
    }
    // The question names what it asks about, not the marker the title wears.
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, QuestionName());
    // The question's loop may close the document: FALSE then, and nothing of it is saved.
    const CHandlerScope held(this);
    const CGuardedPtr<CLoggerDataDoc> self(this);
    const int answer = AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE);
    if (self.Get() == nullptr)
        return FALSE;
    BOOL result = TRUE;
    switch (answer) {
    case IDCANCEL: result = FALSE; break;
    case IDYES: result = DoFileSave(); break;
    default: break;
    }
    if (m_newData)
        m_strPathName.Empty();
    return result;
}

void CLoggerDataDoc::OnCloseDocument()
{
    m_errorLog.CloseViewer();
    if (m_dataEdited) {
        // The question and the Save As are loops in which another close may end the
        // document first: this one then has nothing left to close.
        const CHandlerScope held(this);
        const CGuardedPtr<CLoggerDataDoc> self(this);
        BOOL saveAs = FALSE;
        const int answer =
            GetDataDocumentDialogs().AskSaveChangedData(TitleWithoutMarker(), saveAs);
        if (answer == IDCANCEL || self.Get() == nullptr)
            return;
        // A Save As that was cancelled or failed keeps the edited records open.
        if (saveAs && (!DoSaveAs() || self.Get() == nullptr))
            return;
        CDocument::OnCloseDocument();
        return;
    }
    CDocument::OnCloseDocument();
}

void CLoggerDataDoc::OnFileSave()
{
    // The save's dialogs and boxes may close the document (this command holds it meanwhile).
    const CGuardedPtr<CLoggerDataDoc> self(this);
    const CString kept = GetPathName();
    if (m_newData) {
        CString path;
        MakeDefaultFileName(path);
        m_strPathName = path;
        DoFileSave();
        if (m_newData)
            m_strPathName.Empty();
    } else {
        DoFileSave();
    }
    if (self.Get() == nullptr)
        return;
    // Retrieved data was named "<serial> (*unsaved*)" until its first save named its file.
    if (!m_newData) {
        CString title;
        GetFileTitle(title);
        SetSingleFileName(title);
    }
    if (GetPathName() != kept)
        UpdateAllViews(nullptr, HINT_TITLE_CHANGED);
}

void CLoggerDataDoc::OnFileSaveAs()
{
    DoSaveAs();
}

BOOL CLoggerDataDoc::DoSaveAs()
{
    // The file dialog's loop may close the document: it saved nothing then, and is left as
    // the close left it.
    const CHandlerScope held(this);
    const CGuardedPtr<CLoggerDataDoc> self(this);
    const CString kept = GetPathName();
    if (m_newData) {
        CString path;
        MakeDefaultFileName(path);
        m_strPathName = path;
    }
    const BOOL saved = DoSave(nullptr);
    if (self.Get() == nullptr)
        return FALSE;
    if (m_newData && !saved)
        m_strPathName = kept;
    if (GetPathName() != kept) {
        // The new name is the document's; a combined file's members keep the names they
        // were combined under, which its file holds too.
        CString title;
        GetFileTitle(title);
        SetSingleFileName(title);
        UpdateAllViews(nullptr, HINT_TITLE_CHANGED);
    }
    return saved;
}

BOOL CLoggerDataDoc::SaveToFile(const CString& path)
{
    const CHandlerScope held(this);
    const CGuardedPtr<CLoggerDataDoc> self(this);
    const BOOL saved = DoSave(path, TRUE);
    if (saved && self.Get() != nullptr) {
        CString title;
        GetFileTitle(title);
        SetSingleFileName(title);
        UpdateAllViews(nullptr, HINT_TITLE_CHANGED);
        m_dataEdited = FALSE;
    }
    return saved;
}

BOOL CLoggerDataDoc::LoadFile(const CString& path)
{
    m_newData = TRUE;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    SetPathName(path, FALSE);
    try {
        CArchive ar(&file, CArchive::load, 4096);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    const BOOL loaded = !m_newData;
    if (loaded && !m_combined) {
        CString title;
        GetFileTitle(title);
        SetMemberName(0, title);
        UpdateAllViews(nullptr, HINT_TITLE_CHANGED);
    }
    return loaded;
}

void CLoggerDataDoc::SetLoggerData(const CLoggerData& data)
{
    if (m_combined)
        return;
    if (GetLoggerDataCount() > 0)
        *m_members[0] = data;
    else
        m_members.Add(new CLoggerData(data));
    m_newData = TRUE;
    CString name;
    GetLoggerName(name, -2);
    CString title;
    title.Format("%s (*%s*)", name.GetString(), LoadText(IDS_UNSAVED).GetString());
    SetTitle(title);
    SetMemberName(0, title);
    SetModifiedFlag(TRUE);
}

void CLoggerDataDoc::MakeDefaultFileName(CString& path) const
{
    CString base;
    if (m_combined) {
        base = "Aggregation";
    } else {
        GetLoggerName(base, -2);
        // A serial number could name another folder or hold characters no file name should.
        for (int i = 0; i < base.GetLength(); ++i) {
            const BYTE c = static_cast<BYTE>(base[i]);
            if (c == '/' || (c >= 0x01 && c <= 0x1F) || c == 0x7F)
                base.SetAt(i, '_');
        }
    }
    const CString folder = DataFolder();
    path = folder + "/" + base + "01.log";
    for (int n = 2; FileExists(path); ++n)
        path.Format("%s/%s%2.02d.log", folder.GetString(), base.GetString(), n);
}

// ---------------------------------------------------------------------------------------------
// Data access

CLoggerData* CLoggerDataDoc::GetLoggerData(int index)
{
    return index >= 0 && index < GetLoggerDataCount() ? m_members[index] : nullptr;
}

const CLoggerData* CLoggerDataDoc::GetLoggerData(int index) const
{
    return index >= 0 && index < GetLoggerDataCount() ? m_members[index] : nullptr;
}

CLoggerData* CLoggerDataDoc::GetSingleLoggerData()
{
    return !m_combined && GetLoggerDataCount() == 1 ? m_members[0] : nullptr;
}

int CLoggerDataDoc::ResolveIndex(int index) const
{
    if (index == -2)
        return m_combined ? -1 : 0;
    return index;
}

void CLoggerDataDoc::GetLoggerName(CString& name, int index) const
{
    index = ResolveIndex(index);
    if (index == -1)
        name = LoadText(IDS_COMBINED_DATA_FILE);
    else if (const CLoggerData* data = GetLoggerData(index))
        name = data->GetSerialNumber();
}

void CLoggerDataDoc::GetMemberFileName(CString& name, int index) const
{
    index = ResolveIndex(index);
    if (index == -1)
        GetFileTitle(name);
    else if (index >= 0 && index < m_names.GetSize() && m_names[index] != nullptr)
        name = *m_names[index];
}

void CLoggerDataDoc::GetFileTitle(CString& title) const
{
    title = AfxGetFileTitleOf(GetPathName());
    if (title.IsEmpty())
        title = LoadText(IDS_UNSAVED);
}

void CLoggerDataDoc::SetSingleFileName(const CString& name)
{
    if (!m_combined)
        SetMemberName(0, name);
}

void CLoggerDataDoc::SetMemberName(int index, const CString& name)
{
    if (index < m_names.GetSize()) {
        if (m_names[index] == nullptr)
            m_names[index] = new CString(name);
        else
            *m_names[index] = name;
        return;
    }
    while (m_names.GetSize() < index)
        m_names.Add(nullptr);
    m_names.Add(new CString(name));
}

BOOL CLoggerDataDoc::HasMemberFile(const CString& name) const
{
    for (int i = 0; i < GetLoggerDataCount(); ++i) {
        CString member;
        GetMemberFileName(member, i);
        if (member == name)
            return TRUE;
    }
    return FALSE;
}

CString CLoggerDataDoc::GetDescription(int index) const
{
    const CLoggerData* data = GetLoggerData(ResolveIndex(index));
    return data != nullptr ? data->GetDescription() : m_combinedDescription;
}

void CLoggerDataDoc::SetDescription(const CString& text, int index)
{
    index = ResolveIndex(index);
    BOOL changed = FALSE;
    if (index == -1) {
        changed = text != m_combinedDescription;
        m_combinedDescription = text;
    } else if (CLoggerData* data = GetLoggerData(index)) {
        if (data->GetDescription() != text) {
            data->SetDescription(text);
            changed = TRUE;
        }
    }
    if (changed) {
        SetModifiedFlag(TRUE);
        UpdateAllViews(nullptr, HINT_DESCRIPTION_CHANGED);
    }
}

int CLoggerDataDoc::GetRecordCount(int index) const
{
    if (index < 0) {
        int sum = 0;
        for (int i = 0; i < GetLoggerDataCount(); ++i)
            sum += m_members[i]->GetRecordCount();
        return sum;
    }
    const CLoggerData* data = GetLoggerData(index);
    return data != nullptr ? data->GetRecordCount() : 0;
}

BOOL CLoggerDataDoc::GetRecord(int record, CTimestampTOU& out, int index) const
{
    const CLoggerData* data = GetLoggerData(ResolveIndex(index));
    return data != nullptr && data->GetRecord(record, out);
}

float CLoggerDataDoc::GetConnectedLoadKW(int index) const
{
    index = ResolveIndex(index);
    if (index != -1) {
        const CLoggerData* data = GetLoggerData(index);
        return data != nullptr ? data->GetConnectedLoadKW() : -1.0f;
    }
    float sum = 0.0f;
    bool any = false;
    for (int i = 0; i < GetLoggerDataCount(); ++i) {
        const float kW = m_members[i]->GetConnectedLoadKW();
        if (IsLoad(kW)) {
            sum += kW;
            any = true;
        }
    }
    return any ? sum : -1.0f;
}

void CLoggerDataDoc::SetConnectedLoadKW(float kW, int index)
{
    CLoggerData* data = GetLoggerData(ResolveIndex(index));
    if (data == nullptr || data->GetConnectedLoadKW() == kW)
        return;
    data->SetConnectedLoadKW(kW);
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr, HINT_LOAD_COST_CHANGED);
}

float CLoggerDataDoc::GetEnergyCost(int index) const
{
    index = ResolveIndex(index);
    if (index == -1)
        index = 0;
    const CLoggerData* data = GetLoggerData(index);
    return data != nullptr ? data->GetEnergyCost() : 0.0f;
}

void CLoggerDataDoc::SetEnergyCost(float cost, int index)
{
    CLoggerData* data = GetLoggerData(ResolveIndex(index));
    if (data == nullptr || data->GetEnergyCost() == cost)
        return;
    data->SetEnergyCost(cost);
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr, HINT_LOAD_COST_CHANGED);
}

float CLoggerDataDoc::GetOnHoursSinceReset(int index) const
{
    index = ResolveIndex(index);
    if (index != -1) {
        const CLoggerData* data = GetLoggerData(index);
        return data != nullptr ? data->GetOnHoursSinceReset() : 0.0f;
    }
    float sum = 0.0f;
    for (int i = 0; i < GetLoggerDataCount(); ++i)
        sum += m_members[i]->GetOnHoursSinceReset();
    return sum;
}

float CLoggerDataDoc::GetTotalHours() const
{
    return GetLoggerDataCount() > 0 ? m_members[0]->GetTotalHours() : 0.0f;
}

float CLoggerDataDoc::GetHoursSinceReset() const
{
    return GetLoggerDataCount() > 0 ? m_members[0]->GetHoursSinceReset() : 0.0f;
}

BOOL CLoggerDataDoc::GetStartTime(COleDateTime& time) const
{
    if (GetLoggerDataCount() == 0)
        return FALSE;
    RecordTimeToDateTime(m_members[0]->GetStartTime().GetTime(), time);
    return TRUE;
}

BOOL CLoggerDataDoc::GetEndTime(COleDateTime& time) const
{
    if (GetLoggerDataCount() == 0)
        return FALSE;
    RecordTimeToDateTime(m_members[0]->GetEndTime().GetTime(), time);
    return TRUE;
}

BOOL CLoggerDataDoc::GetDataRange(COleDateTime& start, COleDateTime& end) const
{
    if (!GetStartTime(start) || !GetEndTime(end))
        return FALSE;
    return start.GetStatus() == COleDateTime::valid && end.GetStatus() == COleDateTime::valid &&
           start < end;
}

void CLoggerDataDoc::GetResetTime(COleDateTime& time, int index) const
{
    if (const CLoggerData* data = GetLoggerData(index))
        RecordTimeToDateTime(data->GetResetTime().GetTime(), time);
}

BOOL CLoggerDataDoc::DeleteRecords(int first, int count, int index)
{
    index = ResolveIndex(index);
    CLoggerData* data = GetLoggerData(index);
    if (data == nullptr || !data->DeleteRecords(first, count))
        return FALSE;
    SetDataEdited();
    data->RecomputeSummary();
    return TRUE;
}

void CLoggerDataDoc::EditConnectedLoad(int index)
{
    index = ResolveIndex(index);
    if (index == -1) {
        AfxMessageBox(IDS_COMBINED_LOAD_NOT_EDITABLE);
        return;
    }
    float kW = 0.0f;
    // Called from a view: the dialog's loop may close the document, which then takes nothing.
    const CHandlerScope held(this);
    const CGuardedPtr<CLoggerDataDoc> self(this);
    if (GetDataDocumentDialogs().EditKW(GetConnectedLoadKW(index), kW) == IDOK &&
        self.Get() != nullptr)
        SetConnectedLoadKW(kW, index);
}

void CLoggerDataDoc::EditEnergyCost(int index)
{
    index = ResolveIndex(index);
    if (index == -1) {
        AfxMessageBox(IDS_COMBINED_LOAD_NOT_EDITABLE);
        return;
    }
    float cost = 0.0f;
    // Called from a view: the dialog's loop may close the document, which then takes nothing.
    const CHandlerScope held(this);
    const CGuardedPtr<CLoggerDataDoc> self(this);
    if (GetDataDocumentDialogs().EditKWhCost(GetEnergyCost(index), cost) == IDOK &&
        self.Get() != nullptr)
        SetEnergyCost(cost, index);
}

void CLoggerDataDoc::OnEditFileDescription()
{
    // A document closed under the dialog takes no description.
    const CGuardedPtr<CLoggerDataDoc> self(this);
    CString text;
    BOOL changed = FALSE;
    if (GetDataDocumentDialogs().EditDescription(GetDescription(-2), m_combined, text,
                                                 changed) == IDOK &&
        changed && self.Get() != nullptr)
        SetDescription(text, -2);
}

// ---------------------------------------------------------------------------------------------
// Members

void CLoggerDataDoc::SetCombined()
{
    m_combined = TRUE;
    if (GetTitle().IsEmpty()) {
        CString title;
        title.Format("%s (*%s*)", LoadText(IDS_COMBINED_DATA_FILE).GetString(),
                     LoadText(IDS_UNSAVED).GetString());
        SetTitle(title);
        UpdateAllViews(nullptr, HINT_TITLE_CHANGED);
    }
}

void CLoggerDataDoc::AddMember(CLoggerData* data, const CString& name)
{
    while (m_names.GetSize() < m_members.GetSize())
        m_names.Add(nullptr);
    m_members.Add(data);
    m_names.Add(new CString(name));
}

void CLoggerDataDoc::MoveMembersFrom(CLoggerDataDoc& other)
{
    SetCombined();
    if (other.GetLoggerDataCount() == 0)
        return;
    SetModifiedFlag(TRUE);
    while (other.GetLoggerDataCount() > 0) {
        CString name;
        CLoggerData* data = other.DetachMember(name, 0);
        AddMember(data, name);
    }
}

CLoggerData* CLoggerDataDoc::DetachMember(CString& name, int index)
{
    index = ResolveIndex(index);
    if (index < 0 || index >= GetLoggerDataCount())
        return nullptr;
    CLoggerData* data = m_members[index];
    m_members.RemoveAt(index);
    name.Empty();
    if (index < m_names.GetSize()) {
        if (m_names[index] != nullptr)
            name = *m_names[index];
        delete m_names[index];
        m_names.RemoveAt(index);
    }
    return data;
}

void CLoggerDataDoc::RemoveMember(int index, BOOL notify)
{
    if (index >= 0 && index < GetLoggerDataCount()) {
        CString name;
        delete DetachMember(name, index);
        if (GetLoggerDataCount() <= 1)
            m_combined = FALSE;
    }
    SetModifiedFlag(TRUE);
    if (notify)
        UpdateAllViews(nullptr, HINT_FILE_LIST_CHANGED);
}

void CLoggerDataDoc::DeleteNames()
{
    for (int i = 0; i < m_names.GetSize(); ++i)
        delete m_names[i];
    m_names.RemoveAll();
}

void CLoggerDataDoc::DeleteMembers()
{
    for (int i = 0; i < GetLoggerDataCount(); ++i)
        delete m_members[i];
    m_members.RemoveAll();
    DeleteNames();
}

void CLoggerDataDoc::CopyFrom(const CLoggerDataDoc& other)
{
    if (&other == this)
        return;
    DeleteMembers();
    m_newData = other.m_newData;
    m_combined = other.m_combined;
    m_combinedDescription = other.m_combinedDescription;
    for (int i = 0; i < other.GetLoggerDataCount(); ++i)
        m_members.Add(new CLoggerData(*other.m_members[i]));
    for (int i = 0; i < other.m_names.GetSize(); ++i)
        m_names.Add(other.m_names[i] != nullptr ? new CString(*other.m_names[i]) : nullptr);
}

void CLoggerDataDoc::CloseAllViews()
{
    SetModifiedFlag(FALSE);
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* view = GetNextView(pos);
        CFrameWnd* frame = view->GetParentFrame();
        if (frame != nullptr)
            frame->PostMessage(WM_CLOSE);
    }
}

BOOL CLoggerDataDoc::IsSameData(const CLoggerDataDoc& other) const
{
    if (&other == this)
        return TRUE;
    CString mine;
    CString theirs;
    GetMemberFileName(mine, -2);
    other.GetMemberFileName(theirs, -2);
    if (mine != theirs || GetLoggerDataCount() != other.GetLoggerDataCount())
        return FALSE;
    for (int i = 0; i < GetLoggerDataCount(); ++i) {
        const CLoggerData* a = GetLoggerData(i);
        const CLoggerData* b = other.GetLoggerData(i);
        if (a == nullptr || b == nullptr || a->GetSerialNumber() != b->GetSerialNumber() ||
            a->GetResetTime() != b->GetResetTime())
            return FALSE;
    }
    return TRUE;
}

BOOL CLoggerDataDoc::CheckOpenCopy(BOOL& stop, CLoggerDataDoc& loading)
{
    stop = FALSE;
    CWinApp* app = AfxGetApp();
    CDocTemplate* docTemplate = nullptr;
    if (app != nullptr) {
        POSITION pos = app->GetFirstDocTemplatePosition();
        if (pos != nullptr)
            docTemplate = app->GetNextDocTemplate(pos);
    }
    if (loading.GetDocTemplate() != nullptr || docTemplate == nullptr)
        return loading.HasConnectedLoad(-2);
    POSITION pos = docTemplate->GetFirstDocPosition();
    while (pos != nullptr) {
        auto* open = dynamic_cast<CLoggerDataDoc*>(docTemplate->GetNextDoc(pos));
        if (open == nullptr || !open->IsSameData(loading))
            continue;
        if (open->IsModified()) {
            CString name;
            loading.GetMemberFileName(name, -2);
            BOOL useOpenFile = FALSE;
            // The question's loop may close the open copy: a closed one gives nothing, and
            // the file is combined as it was read.
            const CGuardedPtr<CLoggerDataDoc> openCopy(open);
            const int result = GetDataDocumentDialogs().AskUseOpenFile(
                name, loading.GetConnectedLoadKW(-2), open->GetConnectedLoadKW(-2), useOpenFile);
            if (result == IDCANCEL)
                stop = TRUE;
            else if (useOpenFile && openCopy.Get() != nullptr)
                loading.CopyFrom(*openCopy.Get());
        }
        break;
    }
    return loading.HasConnectedLoad(-2);
}

BOOL CLoggerDataDoc::ClipToCommonRange(COleDateTime& start, COleDateTime& end,
                                       BOOL& narrowed) const
{
    narrowed = FALSE;
    if (start.GetStatus() != COleDateTime::valid || end.GetStatus() != COleDateTime::valid ||
        !(start < end))
        return FALSE;
    COleDateTime first;
    COleDateTime last;
    if (!GetDataRange(first, last))
        return FALSE;
    if (!(last > start && (first <= start || first < end)))
        return FALSE;
    if (start < first) {
        start = first;
        narrowed = TRUE;
    }
    if (end > last) {
        end = last;
        narrowed = TRUE;
    }
    return TRUE;
}

float CLoggerDataDoc::GetPeakCombinedKW(COleDateTime& time) const
{
    const int members = GetLoggerDataCount();
    // Without a load to add up there is no peak, and no moment holds it: the time is null as
    // every period's is, not the data's start beside a 0 that reads like a figure.
    if (members == 0 || !HasConnectedLoad(-2) || m_loadNotUsed) {
        time.SetStatus(COleDateTime::null);
        return 0.0f;
    }
    // Nothing on for any time: no peak, and no moment to name.
    time.SetStatus(COleDateTime::null);

    std::vector<int> current(static_cast<std::size_t>(members), 0);
    LONGLONG t = m_members[0]->GetStartTime().GetTime();
    float peak = 0.0f;
    for (;;) {
        // Every member moves to its record in force at t. Edited files may go backwards in
        // time; the walk only ever moves forward, so it ends.
        float sum = 0.0f;
        for (int m = 0; m < members; ++m) {
            const CTimestampTOUArray& records = m_members[m]->GetRecords();
            int& i = current[static_cast<std::size_t>(m)];
            while (i + 1 < records.GetCount() &&
                   static_cast<LONGLONG>(records.GetAt(i + 1).GetTime().GetTime()) <= t)
                ++i;
            // A member's last record starts no period: an ON state at the data's last instant
            // (where a combined range cuts a period to no length) holds no load.
            const float kW = m_members[m]->GetConnectedLoadKW();
            if (i + 1 < records.GetCount() && records.GetAt(i).IsOn() && IsLoad(kW))
                sum += kW;
        }
        if (sum > peak) {
            peak = sum;
            RecordTimeToDateTime(t, time);
        }
        bool found = false;
        LONGLONG next = 0;
        for (int m = members - 1; m >= 0; --m) {
            const CTimestampTOUArray& records = m_members[m]->GetRecords();
            for (int j = current[static_cast<std::size_t>(m)] + 1; j < records.GetCount(); ++j) {
                const CTimestampTOU& record = records.GetAt(j);
                const LONGLONG when = record.GetTime().GetTime();
                if (record.IsOn() && when > t) {
                    if (!found || when < next)
                        next = when;
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            break;
        t = next;
    }
    return peak;
}

void CLoggerDataDoc::GetPeakCombinedKWByPeriod(const CRateSchedule& schedule,
                                               CArray<COleDateTime>& times,
                                               CArray<float>& values) const
{
    const int members = GetLoggerDataCount();
    const int periods = schedule.GetMajorPeriodCount();
    times.RemoveAll();
    values.RemoveAll();
    // Without a record there is no time to hold a peak, not a peak of 0 kW at the invalid
    // time of the empty data set's first record.
    if (members == 0 || periods == 0 || m_members[0]->GetRecordCount() == 0)
        return;
    const LONGLONG first = m_members[0]->GetStartTime().GetTime();
    const LONGLONG last = m_members[0]->GetEndTime().GetTime();
    // A period the data never reach has no peak: -1 kW (below any load) at no time. A zero
    // at the first record's time showed a peak for a period that held no data, at a moment
    // outside it.
    times.SetSize(periods);
    values.SetSize(periods);
    for (int p = 0; p < periods; ++p) {
        times[p].SetStatus(COleDateTime::null);
        values[p] = kNoPeriodPeak;
    }
    if (!HasConnectedLoad(-2) || m_loadNotUsed)
        return;

    // The combined load is a step function that changes only at record times, so each stretch
    // between two consecutive record times of any member has one sum. A period takes that sum
    // when its window is open at the stretch's start or opens before the stretch ends, at the
    // first moment of the stretch inside the window; a stretch of no load still gives a period
    // it reaches its 0 kW.
    std::vector<LONGLONG> events;
    for (int m = 0; m < members; ++m) {
        const CTimestampTOUArray& records = m_members[m]->GetRecords();
        for (int j = 0; j < records.GetCount(); ++j) {
            const LONGLONG when = records.GetAt(j).GetTime().GetTime();
            if (when > first && when < last)
                events.push_back(when);
        }
    }
    events.push_back(first);
    events.push_back(last);
    std::sort(events.begin(), events.end());
    events.erase(std::unique(events.begin(), events.end()), events.end());

    std::vector<int> current(static_cast<std::size_t>(members), 0);
    for (std::size_t e = 0; e + 1 < events.size(); ++e) {
        const LONGLONG t = events[e];
        const LONGLONG length = events[e + 1] - t;
        float sum = 0.0f;
        for (int m = 0; m < members; ++m) {
            const CTimestampTOUArray& records = m_members[m]->GetRecords();
            int& i = current[static_cast<std::size_t>(m)];
            while (i + 1 < records.GetCount() &&
                   static_cast<LONGLONG>(records.GetAt(i + 1).GetTime().GetTime()) <= t)
                ++i;
            const float kW = m_members[m]->GetConnectedLoadKW();
            if (i < records.GetCount() && records.GetAt(i).IsOn() && IsLoad(kW))
                sum += kW;
        }
        COleDateTime at;
        RecordTimeToDateTime(t, at);
        const CDayOfWeek weekday(at);
        for (int p = periods - 1; p >= 0; --p) {
            if (!(sum > values[p]))
                continue;
            const CMajorPeriod* major = schedule.GetMajorPeriodAt(p);
            int toEnd = 0;
            int offset = 0;
            if (major->CoversTime(at.GetMonth(), at.GetDay(), at.GetHour(), at.GetMinute(),
                                  at.GetSecond(), weekday, toEnd)) {
                values[p] = sum;
                times[p] = at;
            } else if (major->FindNextWindowStart(at, static_cast<int>(std::min<LONGLONG>(
                                                          length, 0x7FFFFFFF)),
                                                  offset)
                       && offset < length) {
                values[p] = sum;
                RecordTimeToDateTime(t + offset, times[p]);
            }
        }
    }
}

BOOL CLoggerDataDoc::CombineFiles(int& count, CString& reportedName)
{
    // The file dialog, the progress boxes and the range dialog are loops in which this
    // document may be closed: it is held until this returns and read again after each, and a
    // closed document takes no member.
    const CHandlerScope held(this);
    const CGuardedPtr<CLoggerDataDoc> self(this);
    count = 0;
    IDataDocumentDialogs& dialogs = GetDataDocumentDialogs();
    CLoggerDataDoc collecting;
    collecting.m_bAutoDelete = FALSE;
    collecting.SetCombined();
    const CString folder = DataFolder();
    COleDateTime commonStart;
    COleDateTime commonEnd;
    bool haveRange = GetLoggerDataCount() > 0 && GetDataRange(commonStart, commonEnd);

    std::vector<char> names(kCombineNameBuffer, '\0');
    CFileDialog dialog(TRUE, "*.log", nullptr,
                       OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_ENABLESIZING,
                       "Data File (*.log)|*.log|All Files (*.*)|*.*||");
    const CString title = LoadText(IDS_SELECT_FILES_TO_COMBINE);
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = folder;
    dialog.m_ofn.lpstrFile = names.data();
    dialog.m_ofn.nMaxFile = kCombineNameBuffer;
    if (dialog.DoModal() != IDOK) {
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
            AfxMessageBox(IDS_TOO_MANY_FILES, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (self.Get() == nullptr)
        return FALSE;

    BOOL stop = FALSE;
    m_loadNotUsed = FALSE;
    POSITION pos = dialog.GetStartPosition();
    while (pos != nullptr && !stop && self.Get() != nullptr) {
        const CString path = dialog.GetNextPathName(pos);
        const CString file = path.Mid(path.ReverseFind('/') + 1);
        CLoggerDataDoc loading;
        loading.m_bAutoDelete = FALSE;

        const CString separator = "\r\n\n";
        if (!loading.LoadFile(path)) {
            if (dialogs.AggregationProgress(LoadText(IDS_FILE_NOT_READ) + separator + path,
                                            LoadText(IDS_SKIP_FILE)) != IDOK)
                stop = TRUE;
            continue;
        }
        if (loading.IsCombined()) {
            if (dialogs.AggregationProgress(LoadText(IDS_ALREADY_COMBINED) + separator + path,
                                            LoadText(IDS_SKIP_FILE)) != IDOK)
                stop = TRUE;
            continue;
        }
        // A file cut short joins with the records that arrived, and the user hears of it as
        // when opening it.
        loading.ReportCutShort(path);

        CLoggerData* data = loading.GetLoggerData(0);
        if (data == nullptr)
            continue;
        CStatusCode status;
        int errorIndex = 0;
        data->ValidateRecords(status, errorIndex);
        bool used = true;
        bool truncated = false;
        while (used && status.IsError()) {
            CString message;
            message.Format("File: %s\n\n", file.GetString());
            CString errorText;
            FormatDataErrorMessage(status, errorIndex, errorText, FALSE);
            message += errorText;
            const int code = status.GetCode();
            if (code == 6 || code == 7) {
                message += LoadText(IDS_DATA_FILE_NOT_USED);
                CWnd* main = AfxGetMainWnd();
                ::MessageBox(main != nullptr ? main->GetSafeHwnd() : nullptr, message,
                             LoadText(IDS_DATA_ERRORS_CAPTION), MB_OK | MB_ICONEXCLAMATION);
                used = false;
                break;
            }
            CString listPath;
            loading.WriteDataErrorLog(*data, listPath);
            // A list that could not be written has been reported: it is not offered.
            const BOOL listWritten = loading.IsDataErrorLogWritten();
            COleDateTime at;
            CTimestampTOU record;
            if (data->GetRecord(errorIndex, record))
                record.GetDateTime(at);
            BOOL viewErrors = FALSE;
            BOOL exclude = FALSE;
            const int answer =
                dialogs.AggregationBadFile(file, at, listWritten, viewErrors, exclude);
            if (viewErrors) {
                if (listWritten)
                    loading.ShowDataErrorLog(listPath);
                continue;
            }
            if (exclude) {
                used = false;
                break;
            }
            if (answer != IDOK) {
                stop = TRUE;
                used = false;
                break;
            }
            // Truncate at the failing record and check what is left.
            data->DeleteRecords(errorIndex + 1, data->GetRecordCount() - errorIndex);
            data->RecomputeSummary();
            truncated = true;
            data->ValidateRecords(status, errorIndex);
        }
        if (!used)
            continue;
        if (truncated)
            reportedName = file;

        if (!m_loadNotUsed) {
            if (CheckOpenCopy(stop, loading)) {
                reportedName = file;
            } else if (!stop) {
                bool dropped = false;
                while (!loading.HasConnectedLoad(-2) && !dropped && !stop && !m_loadNotUsed) {
                    BOOL noLoad = FALSE;
                    BOOL setLoad = FALSE;
                    if (dialogs.AggregationNoKW(file, noLoad, setLoad) != IDOK) {
                        stop = TRUE;
                        break;
                    }
                    m_loadNotUsed = noLoad;
                    if (noLoad) {
                        SetConnectedLoadKW(0.0f, -2);
                    } else if (setLoad) {
                        float kW = 0.0f;
                        if (dialogs.EditKW(loading.GetConnectedLoadKW(-2), kW) == IDOK) {
                            loading.GetLoggerData(0)->SetConnectedLoadKW(kW);
                            reportedName = file;
                        }
                    } else {
                        dropped = true;
                    }
                }
                if (stop || dropped)
                    continue;
            }
            if (stop)
                continue;
        }

        COleDateTime workStart = commonStart;
        COleDateTime workEnd = commonEnd;
        if (!haveRange) {
            loading.GetDataRange(workStart, workEnd);
        } else {
            BOOL narrowed = FALSE;
            if (!loading.ClipToCommonRange(workStart, workEnd, narrowed)) {
                if (dialogs.AggregationProgress(LoadText(IDS_RANGE_NOT_INTERSECTING) +
                                                    separator + path,
                                                LoadText(IDS_SKIP_FILE)) != IDOK)
                    stop = TRUE;
                continue;
            }
        }

        CString name;
        loading.GetMemberFileName(name, -2);
        if (HasMemberFile(name) || collecting.HasMemberFile(name)) {
            BOOL include = FALSE;
            if (dialogs.AggregationDuplicate(name, include) == IDCANCEL) {
                stop = TRUE;
                continue;
            }
            if (!include)
                continue;
        }

        collecting.MoveMembersFrom(loading);
        ++count;
        commonStart = workStart;
        commonEnd = workEnd;
        haveRange = true;
    }
    if (stop || self.Get() == nullptr)
        return FALSE;
    if (count == 0) {
        AfxMessageBox(IDS_NO_DATA_COMBINED);
        return FALSE;
    }
    if (count > 1 && dialogs.AggregationRange(commonStart, commonEnd) == IDCANCEL)
        return FALSE;
    if (self.Get() == nullptr)
        return FALSE;

    MoveMembersFrom(collecting);
    ExtractByDate(commonStart, commonEnd);
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr, HINT_FILE_LIST_CHANGED);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Extraction and record editing

BOOL CLoggerDataDoc::IsValidExtractRange(const COleDateTime& start, const COleDateTime& end) const
{
    const CLoggerData* data = GetLoggerData(0);
    return data != nullptr && data->IsValidExtractRange(start, end);
}

BOOL CLoggerDataDoc::ExtractByDate(const COleDateTime& start, const COleDateTime& end)
{
    if (!IsValidExtractRange(start, end))
        return FALSE;
    BOOL changed = FALSE;
    for (int i = GetLoggerDataCount() - 1; i >= 0; --i) {
        if (m_members[i]->ExtractByDate(start, end))
            changed = TRUE;
    }
    if (changed) {
        m_members[0]->RecomputeSummary();
        UpdateAllViews(nullptr, HINT_DATA_EXTRACTED);
    }
    return changed;
}

BOOL CLoggerDataDoc::IsValidRecordRange(int first, int last) const
{
    const CLoggerData* data = GetLoggerData(0);
    if (m_combined || data == nullptr)
        return FALSE;
    const int count = data->GetRecordCount();
    return first >= 0 && first <= last && last < count && !(first == 0 && last == count - 1);
}

BOOL CLoggerDataDoc::ExtractByRecord(int first, int last)
{
    CLoggerData* data = GetLoggerData(0);
    if (m_combined || data == nullptr || !data->ExtractByRecord(first, last))
        return FALSE;
    data->RecomputeSummary();
    UpdateAllViews(nullptr, HINT_DATA_EXTRACTED);
    return TRUE;
}

BOOL CLoggerDataDoc::RefuseExtractWithoutRecords()
{
    // Without a record there is no range to offer: the record dialog offered "1 to 0" and
    // refused it as invalid, the date dialog sent the user to record numbers.
    if (GetRecordCount(-1) > 0)
        return FALSE;
    AfxMessageBox(IDS_EXTRACT_NO_RECORDS);
    return TRUE;
}

void CLoggerDataDoc::OnExtractByDate()
{
    if (RefuseExtractWithoutRecords())
        return;
    // The dialog works on the document in its own loop, where a close may end it; the
    // dialog then extracts nothing, and nothing is marked here.
    const CGuardedPtr<CLoggerDataDoc> self(this);
    BOOL changed = FALSE;
    GetDataDocumentDialogs().ExtractByDate(*this, changed);
    if (changed && self.Get() != nullptr && GetLoggerDataCount() > 0) {
        SetDataEdited();
        m_members[0]->RecomputeSummary();
    }
}

void CLoggerDataDoc::OnExtractByRecordNumber()
{
    if (m_combined) {
        AfxMessageBox(IDS_COMBINED_NOT_BY_RECORD);
        return;
    }
    if (RefuseExtractWithoutRecords())
        return;
    const CGuardedPtr<CLoggerDataDoc> self(this);
    BOOL validRange = FALSE;
    GetDataDocumentDialogs().ExtractByRecord(*this, validRange);
    if (validRange && self.Get() != nullptr && GetLoggerDataCount() > 0) {
        SetDataEdited();
        m_members[0]->RecomputeSummary();
    }
}

BOOL CLoggerDataDoc::EditRecord(int record, const CString& dateText, const CString& timeText,
                                CString& stateText, int index)
{
    CLoggerData* data = GetLoggerData(index);
    if (data == nullptr || !data->EditRecord(record, dateText, timeText, stateText))
        return FALSE;
    m_dataEdited = TRUE;
    data->RecomputeSummary();
    SetModifiedFlag(TRUE);
    // The marker stays in the title; closing asks through the changed-data question only.
    CDocument::SetModifiedFlag(FALSE);
    UpdateAllViews(nullptr, HINT_DATA_EXTRACTED);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The data-error list

int CLoggerDataDoc::WriteErrorList(const CLoggerData& data, const CString& path)
{
    CStatusCode status;
    int index = 0;
    data.ValidateRecords(status, index);
    m_errorListWritten = FALSE;
    if (!status.IsError())
        return 0;
    if (status.IsCode(CStatusCode::kInconsistentData) || status.IsCode(CStatusCode::kTooFewRecords))
        return -1;
    m_errorLog.DeleteLogFile(path);
    int count = 0;
    BOOL appended = TRUE;
    do {
        ++count;
        CString line;
        FormatDataErrorMessage(status, index, line, TRUE);
        appended = m_errorLog.AppendLine(path, count, line);
        if (!appended)
            break;
        ++index;
        data.ValidateRecordsFrom(status, index);
    } while (status.IsError());
    // The list is written whole once the walk is over; a failure there has been told.
    m_errorListWritten = m_errorLog.CloseLogFile() && appended;
    return count;
}

int CLoggerDataDoc::WriteDataErrorLog(const CLoggerData& data, CString& path)
{
    path = GetPathName();
    // A document without a file keeps its list in the data folder.
    const CString listBase = path.IsEmpty() ? DataFolder() + "/Data" : path;
    return WriteErrorList(data, listBase);
}

void CLoggerDataDoc::ShowDataErrorLog(const CString& path)
{
    m_errorLog.ShowLog(path.IsEmpty() ? DataFolder() + "/Data" : path);
}

int CLoggerDataDoc::CheckDataErrors(int index, const CString& extra)
{
    CLoggerData* data = GetLoggerData(index);
    if (data == nullptr)
        return 0;
    CStatusCode status;
    int errorIndex = 0;
    data->ValidateRecords(status, errorIndex);
    if (!status.IsError())
        return 0;
    CString name;
    GetMemberFileName(name, index);
    CString text;
    text.Format("File: %s\n\nWarning: Data errors were encountered in this file.",
                name.GetString());
    if (!extra.IsEmpty()) {
        const bool secondIsLineFeed = extra.GetLength() > 1 && extra[1] == '\n';
        if (extra[0] == '\n')
            text += secondIsLineFeed ? "" : "\n";
        else
            text += secondIsLineFeed ? "\n" : "\n\n";
        text += extra;
    }
    text += "\n\nDo you want to scan for all data errors in this file and view \nthe list of "
            "errors before continuing?";
    CWnd* main = AfxGetMainWnd();
    // Asked from a view's update or its first showing: the question's loop may close this
    // document, which then writes and shows no list.
    const CHandlerScope held(this);
    const CGuardedPtr<CLoggerDataDoc> self(this);
    if (::MessageBox(main != nullptr ? main->GetSafeHwnd() : nullptr, text,
                     LoadText(IDS_DATA_ERRORS_CAPTION), MB_YESNO | MB_ICONQUESTION) == IDYES &&
        self.Get() != nullptr) {
        CString path;
        WriteDataErrorLog(*data, path);
        // A list that could not be written has been reported; there is nothing to show.
        if (IsDataErrorLogWritten())
            ShowDataErrorLog(path);
    }
    return 0;
}

int CLoggerDataDoc::ScanRemainingDataErrors(int index)
{
    index = ResolveIndex(index);
    CLoggerData* data = GetLoggerData(index);
    if (data == nullptr)
        return 0;
    CString path;
    const int count = WriteDataErrorLog(*data, path);
    if (count > 0) {
        // The list is offered only when it was written: Yes on a list that could not be
        // written would say the list "is currently open". The count is still told.
        const BOOL offer = IsDataErrorLogWritten();
        CString text;
        text.Format("Warning: %d error(s) were encountered in the remaining data.", count);
        if (offer)
            text += " " + LoadText(IDS_VIEW_ERRORS_QUESTION);
        CWnd* main = AfxGetMainWnd();
        const UINT type = offer ? MB_YESNO | MB_ICONQUESTION : MB_OK | MB_ICONEXCLAMATION;
        const CHandlerScope held(this);
        const CGuardedPtr<CLoggerDataDoc> self(this);
        const int answer = ::MessageBox(main != nullptr ? main->GetSafeHwnd() : nullptr, text,
                                        LoadText(IDS_DATA_ERRORS_CAPTION), type);
        // A document closed in the box's loop shows no list.
        if (offer && answer == IDYES && self.Get() != nullptr)
            ShowDataErrorLog(path);
    }
    return count;
}
