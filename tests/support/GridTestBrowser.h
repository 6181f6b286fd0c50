#pragma once

#include "grid/features/GXBrowserGrid.h"
#include "platform/ui/framework/Wnd.h"

#include <string>
#include <vector>

// A record source for the browser tests: a browsing grid on a hidden window whose records
// live in a vector of rows of texts. Records reach the grid's data object in blocks through
// ProbeGridDimension; with the count kept unknown, the grid learns it only once every block
// was loaded. WriteRecord can be made to fail with a given text, and every written record is
// logged with its buffered fields.
class CGridTestBrowser : public CWnd, public CGXBrowserGrid
{
public:
    using Record = std::vector<std::string>;
    struct Write
    {
        ROWCOL row;
        // (column, text) of every buffered field the record was written with.
        std::vector<std::pair<ROWCOL, std::string>> fields;
    };

    CGridTestBrowser();
    ~CGridTestBrowser() override;

    // The records and the number of fields; call before Initialize.
    void SetRecords(std::vector<Record> records, ROWCOL nFields);
    // Records come in blocks of this many rows, the count unknown until the last block.
    void LoadInBlocks(ROWCOL nBlock);
    // Creates the hidden window (400 x 300 pixels) and runs the initial update.
    BOOL Initialize();

    // The next WriteRecord calls fail with this text (empty: they succeed).
    void FailWrites(const std::string& text) { m_failText = text; }

    // Keys, mouse, painting, scrolling and focus go to the grid as a grid window passes them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    LONG GetRecordCount() override;
    void ProbeGridDimension(ROWCOL nRow, ROWCOL nCol) override;
    BOOL WriteRecord(ROWCOL nRow, CString* pErrorText) override;
    void StoreFieldValue(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue) override;

    std::vector<Record> m_records;
    std::vector<Write> m_writes;
    // The source's text of the record a row shows, field col (1-based); empty when none.
    std::string SourceText(ROWCOL nRow, ROWCOL nCol);

private:
    void LoadUpTo(ROWCOL nRecords);

    ROWCOL m_nFields = 0;
    ROWCOL m_nBlock = 0;
    ROWCOL m_nLoaded = 0;
    std::string m_failText;
};
