#pragma once

#include "data/DataErrorLog.h"
#include "platform/core/Array.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/String.h"
#include "platform/ui/framework/Document.h"

class CLoggerData;
class CRateSchedule;
class CTimestampTOU;

// The document of one data file: a single logger's ".log" file, or a combined data file that
// holds several loggers' data sets whole (its members). Member indexes: -2 is the document's
// default (-1 for a combined document, 0 otherwise), -1 the combined file as a whole or all
// members, 0 and up one member.
class CLoggerDataDoc : public CDocument
{
    DECLARE_DYNCREATE(CLoggerDataDoc)

public:
    // The version word at offset 76 that marks a combined file, and its header size.
    static constexpr int kCombinedVersion = 30000;
    static constexpr int kHeaderBytes = 122;

    CLoggerDataDoc();
    ~CLoggerDataDoc() override;
    CLoggerDataDoc(const CLoggerDataDoc&) = delete;
    CLoggerDataDoc& operator=(const CLoggerDataDoc&) = delete;

    void Serialize(CArchive& ar) override;
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    BOOL OnNewDocument() override;
    // Refuses an empty file as no data file, before the framework would open it as an empty
    // document.
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    // A load that failed on the file's own bytes names the file and says whether it is no data
    // file or one damaged or cut short; other failures are the framework's.
    void ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving,
                                 UINT nIDPDefault) override;
    // Refuses, before a byte is written, a member too large for the file's 16-bit count or
    // holding an invalid record, with a message naming the cause. Every save command ends
    // here: a save that succeeds leaves the document unmodified (no marker, no changed-data
    // question); one that fails leaves it as it was.
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    void OnCloseDocument() override;
    BOOL SaveModified() override;

    // Data access.
    int GetLoggerDataCount() const { return static_cast<int>(m_members.GetSize()); }
    CLoggerData* GetLoggerData(int index);
    const CLoggerData* GetLoggerData(int index) const;
    CLoggerData* GetSingleLoggerData();
    BOOL IsCombined() const { return m_combined; }
    BOOL IsLoadNotUsed() const { return m_loadNotUsed; }
    void SetLoadNotUsed(BOOL notUsed) { m_loadNotUsed = notUsed; }
    BOOL IsNewData() const { return m_newData; }
    BOOL IsDataEdited() const { return m_dataEdited; }
    // Records deleted, edited or extracted, or a table's settings cell edited: closing asks
    // to save through the changed-data question, and the title carries the modified marker.
    void SetDataEdited();
    int ResolveIndex(int index) const;
    void GetLoggerName(CString& name, int index) const;
    void GetMemberFileName(CString& name, int index) const;
    void GetFileTitle(CString& title) const;
    void SetSingleFileName(const CString& name);
    BOOL HasMemberFile(const CString& name) const;
    CString GetDescription(int index) const;
    void SetDescription(const CString& text, int index);
    int GetRecordCount(int index) const;
    BOOL GetRecord(int record, CTimestampTOU& out, int index) const;
    // A member's load; for -1 the sum of the loads above 0, or -1.0 when no member has one.
    float GetConnectedLoadKW(int index) const;
    BOOL HasConnectedLoad(int index) const { return GetConnectedLoadKW(index) > 0.0f; }
    void SetConnectedLoadKW(float kW, int index);
    float GetEnergyCost(int index) const;
    void SetEnergyCost(float cost, int index);
    float GetOnHoursSinceReset(int index) const;
    float GetTotalHours() const;
    float GetHoursSinceReset() const;
    BOOL GetStartTime(COleDateTime& time) const;
    BOOL GetEndTime(COleDateTime& time) const;
    BOOL GetDataRange(COleDateTime& start, COleDateTime& end) const;
    void GetResetTime(COleDateTime& time, int index) const;
    // Deletes count records from record number first (from 1) of a member: -2 the default,
    // -1 none (FALSE).
    BOOL DeleteRecords(int first, int count, int index = -2);
    void EditConnectedLoad(int index);
    void EditEnergyCost(int index);
    BOOL SaveToFile(const CString& path);
    BOOL LoadFile(const CString& path);
    // After a load: when a member's file ended inside its records, tells the user once (the
    // path, the records that arrived and those the header announced) and gives TRUE.
    BOOL ReportCutShort(const CString& path) const;
    void SetLoggerData(const CLoggerData& data);
    void MakeDefaultFileName(CString& path) const;

    // Members.
    void SetCombined();
    void MoveMembersFrom(CLoggerDataDoc& other);
    CLoggerData* DetachMember(CString& name, int index);
    void RemoveMember(int index, BOOL notify);
    void DeleteMembers();
    void CopyFrom(const CLoggerDataDoc& other);
    void CloseAllViews();
    // Appends a member (the document owns it) with its file name.
    void AddMember(CLoggerData* data, const CString& name);
    BOOL IsSameData(const CLoggerDataDoc& other) const;
    BOOL CheckOpenCopy(BOOL& stop, CLoggerDataDoc& loading);
    BOOL ClipToCommonRange(COleDateTime& start, COleDateTime& end, BOOL& narrowed) const;
    BOOL CombineFiles(int& count, CString& reportedName);
    // The largest sum of the loads of the members ON at once, for some time, and when it first
    // occurs; 0 at a null time without a used load or when no member is ON for any time.
    float GetPeakCombinedKW(COleDateTime& time) const;
    // The highest combined load inside each major period of the schedule and when it began,
    // in the schedule's order; a tie keeps the earlier time. A period that no stretch of data
    // reaches, and every period of data without a used load, holds kNoPeriodPeak at a null
    // time. None (empty arrays) when member 0 holds no record.
    static constexpr float kNoPeriodPeak = -1.0f;
    void GetPeakCombinedKWByPeriod(const CRateSchedule& schedule, CArray<COleDateTime>& times,
                                   CArray<float>& values) const;

    // Extraction and record editing.
    BOOL IsValidExtractRange(const COleDateTime& start, const COleDateTime& end) const;
    BOOL ExtractByDate(const COleDateTime& start, const COleDateTime& end);
    BOOL IsValidRecordRange(int first, int last) const;
    BOOL ExtractByRecord(int first, int last);
    BOOL EditRecord(int record, const CString& dateText, const CString& timeText,
                    CString& stateText, int index);

    // The data-error list.
    int WriteDataErrorLog(const CLoggerData& data, CString& path);
    // Whether the last WriteDataErrorLog put its list on the disk: only then is it offered.
    BOOL IsDataErrorLogWritten() const { return m_errorListWritten; }
    void ShowDataErrorLog(const CString& path);
    int CheckDataErrors(int index, const CString& extra);
    int ScanRemainingDataErrors(int index = -2);
    CDataErrorLog& GetErrorLog() { return m_errorLog; }

    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    afx_msg void OnEditFileDescription();
    afx_msg void OnExtractByDate();
    afx_msg void OnExtractByRecordNumber();

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL DoSaveAs();
    // The title without the modified marker: the file's name, or new data's own title.
    CString TitleWithoutMarker() const;
    // What the save question names: the file, or new data by its title without the "unsaved"
    // marker, a new combined file with its members' names.
    CString QuestionName() const;
    void SetMemberName(int index, const CString& name);
    void DeleteNames();
    int WriteErrorList(const CLoggerData& data, const CString& path);
    // TRUE, having said so, when the document holds no record to extract.
    BOOL RefuseExtractWithoutRecords();

    CDataErrorLog m_errorLog;
    BOOL m_newData = TRUE;
    CArray<CLoggerData*, CLoggerData*> m_members;
    CArray<CString*, CString*> m_names;
    BOOL m_combined = FALSE;
    CString m_combinedDescription;
    BOOL m_dataEdited = FALSE;
    BOOL m_loadNotUsed = FALSE;
    BOOL m_errorListWritten = FALSE;
    // The message for a load that fails on the file's bytes: set while Serialize loads.
    UINT m_nBadFileID = 0;
};
