/*
 * Takes the place of the document's edit dialogs for as long as an instance lives, so a test sees
 * what they were opened on without a window. Nested instances must end in reverse order of
 * creation.
 */
#pragma once

#include "data/DataDocumentDialogs.h"
#include "platform/ui/window/WinUserConstants.h"

#include <vector>

// Records which load and cost the document's editors were opened on, and cancels them.
class CRecordingDocumentDialogs : public IDataDocumentDialogs
{
public:
    CRecordingDocumentDialogs() : m_previous(SetDataDocumentDialogs(this)) {}
    ~CRecordingDocumentDialogs() override { SetDataDocumentDialogs(m_previous); }
    CRecordingDocumentDialogs(const CRecordingDocumentDialogs&) = delete;
    CRecordingDocumentDialogs& operator=(const CRecordingDocumentDialogs&) = delete;
    int EditKW(float current, float&) override
    {
        m_opened.push_back(current);
        return IDCANCEL;
    }
    int EditKWhCost(float current, float&) override
    {
        m_opened.push_back(current);
        return IDCANCEL;
    }
    // Both editors append here, so an entry does not tell which one was opened.
    std::vector<float> m_opened;

private:
    IDataDocumentDialogs* m_previous;
};
