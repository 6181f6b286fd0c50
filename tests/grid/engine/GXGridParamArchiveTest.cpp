/*
 * Pins the archive form of CGXGridParam by working on its bytes. A parameter object is filled,
 * stored into a byte vector, and loaded back either as it is or after a cut or a changed first
 * byte. Storing the loaded object again lets two states be compared as plain bytes. Byte 0 holds
 * the schema, 11 at present, and later schemas append to the end, which is how older archives are
 * imitated here. A load that fails must leave the target's objects and bytes untouched. The last
 * test takes the same route through a document and a file on disk.
 */
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridDocSerializeImp.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXPrintDevice.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/ArchiveException.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/WinApp.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using grid_test::Bytes;
using grid_test::CAppDataScope;
using grid_test::LoadBytes;
using grid_test::StoreBytes;

namespace {

// GoogleTest builds a new fixture for each test, and m_appData with it, before SetUp runs. The
// serialize feature is therefore installed while the scope already stands, once per test.
class GXGridParamArchive : public testing::Test
{
protected:
    void SetUp() override { GXInstallGridDocSerializeImp(); }

    // The reference is not const because Serialize is one method for both directions, and the
    // archive's mode decides whether it reads or writes. The tests use the result as a
    // fingerprint: objects with equal bytes agree in what the form carries.
    static Bytes Store(CGXGridParam& param)
    {
        return StoreBytes([&](CArchive& ar) { param.Serialize(ar); });
    }

    CAppDataScope m_appData;
};

// A parameter object owning a styles map, data, properties and a print device, with every
// setting the form holds away from its default.
void FillEverything(CGXGridParam& p)
{
    // The setters called with one argument hand the new object over to p, so nothing here deletes
    // it. SetStylesMap(&external, FALSE) further down is the other case, where the caller stays
    // the owner.
    p.SetStylesMap(new CGXStylesMap);
    p.GetStylesMap()->AddBaseStyle("Totals", CGXStyle().SetWrapText(TRUE));
    p.SetData(new CGXData);
    p.GetData()->SetCellValue(3, 2, "cell");
    p.SetProperties(new CGXProperties);
    p.GetProperties()->SetLastZoom(80);
    p.GetProperties()->SetUserProperty(61020, CGXStyle().SetValue("u"));
    p.SetPrintDevice(new CGXPrintDevice);
    p.m_bThumbTrack = FALSE;
    p.m_bAllowRenameSheet = FALSE;
    p.m_bReadOnly = TRUE;
    p.m_bUndoEnabled = FALSE;
    p.m_bNumberedRowHeaders = FALSE;
    p.m_bNumberedColHeaders = FALSE;
    p.m_bAllowDragCols = FALSE;
    p.m_bAllowDragRows = FALSE;
    p.m_wAllowSelection = 3;
    p.m_wAllowTrackRowHeight = 4;
    p.m_wAllowTrackColWidth = 5;
    p.m_nFrozenRows = 2;
    p.m_nFrozenCols = 1;
    p.m_nDefaultColWidth = 9000;
    p.m_nDefaultRowHeight = 1100;
    p.m_sSheetName = "Sheet 2";
    p.m_nHeaderRows = 1;
    p.m_nHeaderCols = 2;
    p.m_SelRects.AddTail(new CGXRange(1, 1, 2, 2));
    p.m_CoveredCellsList.AddTail(new CGXRange(4, 4, 5, 6));
    p.m_RowHeights.SetAt(3, 2000);
    p.m_ColWidths.SetAt(2, 8000);
    // SetAtGrow lengthens the array when the index lies past its end, so index 4 makes it at least
    // five long and the form has to carry a length as well as the flag.
    p.m_abRowHidden.SetAtGrow(4, 1);
    p.m_abColHidden.SetAtGrow(1, 1);
    p.m_wCurrentCellSelect = 6;
    p.m_nMaxUndoOp = 77;
    p.m_anSortState[0] = 1;
    p.m_anSortState[1] = 1;
    p.m_wFloatCellsMode = 2;
    p.m_wMergeCellsMode = 3;
    p.m_nSortState = 1;
    // Must differ from -1, the value a load leaves here when the archive has no sort state.
    // OlderSchemasLoadWhatTheyHold tells the two apart by this 4.
    p.m_anSortPair[0] = 4;
    p.m_anSortPair[1] = -1;
    p.m_bEatFirstMouseClick = TRUE;
    p.m_bNoFillBeyondLastCell = TRUE;
    p.m_bLockReadOnly = FALSE;
    p.m_bSmartResize = FALSE;
    p.m_wRemoveRowsUndo = 1;
    p.m_wRemoveColsUndo = 2;
    p.m_nMinTrackRowHeight = 7;
    p.m_nMinTrackColWidth = 9;
    // The settings table below expects this back as the plain number 4, so changing the constant's
    // value makes that test fail.
    p.m_wActivateCell = kGXActivateInit;
    p.m_bDisableZoom = TRUE;
    p.m_bScrollLikeExcel = FALSE;
    p.m_bSyncCurrentCell = TRUE;
    p.m_nCurrentRow = 3;
    p.m_nCurrentCol = 2;
    p.m_dwArchivedValue = 0x10002;
    p.m_bAllowTabActivation = FALSE;
    p.m_wEnterKeyAction = 2;
    p.m_bSelectionFollowsCurrentCell = TRUE;
    p.m_bSpreadsheetLikeFrame = TRUE;
    p.m_bHighlightSelectedHeaders = TRUE;
    p.m_wHideCurrentCell = 1;
    p.m_bDirectCopyPaste = TRUE;
    p.m_bDirectCutPaste = TRUE;
    p.m_bDirectDragDrop = TRUE;
    p.m_wDisplayOptions = 3;
    // FALSE is the opposite of the default, so an archive that lacks this byte is recognised by
    // the TRUE it leaves behind.
    p.m_bPasteStyles = FALSE;
}

// A 3 x 3 grid with its own styles map, data and properties.
void FillSmall(CGXGridParam& p)
{
    // Names and cells differ from those of FillEverything ("Old" against "Totals", cell 2,2
    // against cell 3,2), so anything taken over from a refused archive shows up in the target.
    p.SetStylesMap(new CGXStylesMap);
    p.GetStylesMap()->AddBaseStyle("Old", CGXStyle());
    p.SetData(new CGXData);
    p.GetData()->SetRowCount(3);
    p.GetData()->SetColCount(3);
    p.GetData()->SetCellValue(2, 2, "old");
    p.SetProperties(new CGXProperties);
    p.m_sSheetName = "Old";
}

}    // namespace

TEST_F(GXGridParamArchive, EverythingRoundTripsToTheSameBytes)
{
    CGXGridParam param;
    FillEverything(param);
    const Bytes bytes = Store(param);
    // Other tests patch byte 0 to imitate older and newer archives, and this check pins that the
    // schema sits there. A new schema also means raising the 12 that stands for "too new" in two
    // tests below.
    ASSERT_EQ(bytes[0], 11);

    CGXGridParam loaded;
    // LoadBytes gives -1 when the load ran through, and the cause of the CArchiveException when it
    // did not.
    ASSERT_EQ(LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    // Comparing the bytes covers the whole form at once. The reads after it go through single
    // members, so that a failure points to the part that broke.
    EXPECT_EQ(Store(loaded), bytes);
    ASSERT_NE(loaded.GetStylesMap(), nullptr);
    EXPECT_NE(loaded.GetStylesMap()->GetBaseStyleIdByName("Totals"), 0xFFFF);
    ASSERT_NE(loaded.GetData(), nullptr);
    EXPECT_EQ(loaded.GetData()->GetCellValue(3, 2), "cell");
    ASSERT_NE(loaded.GetProperties(), nullptr);
    EXPECT_EQ(loaded.GetProperties()->GetLastZoom(), 80);
    EXPECT_NE(loaded.GetPrintDevice(), nullptr);
    EXPECT_EQ(loaded.m_sSheetName, "Sheet 2");
    EXPECT_EQ(loaded.m_nFrozenRows, 2u);
    EXPECT_EQ(loaded.m_nMaxUndoOp, 77);
    EXPECT_EQ(loaded.m_anSortPair[0], 4);
    EXPECT_EQ(loaded.m_anSortPair[1], -1);
    EXPECT_EQ(loaded.m_nSortState, 1);
    EXPECT_EQ(loaded.m_CoveredCellsList.GetCount(), 1);
    EXPECT_TRUE(loaded.m_bReadOnly);
    EXPECT_FALSE(loaded.m_bAllowRenameSheet);
}

// The settings the form carries land in the members that hold them, on a parameter object
// that already exists (its defaults give way) as well as on a new one.
TEST_F(GXGridParamArchive, LoadingSetsTheSettingsOfTheForm)
{
    CGXGridParam param;
    FillEverything(param);
    const Bytes bytes = Store(param);

    CGXGridParam p;
    ASSERT_EQ(LoadBytes(bytes, [&](CArchive& ar) { p.Serialize(ar); }), -1);
    // The members are of several integer types. Widening them to long long lets one loop compare
    // them, and the name is printed because the failed expression would only say "s.loaded".
    struct Setting
    {
        const char* name;
        long long loaded;
        long long expected;
    };
    // The expected numbers repeat what FillEverything sets, so a value changed there has to be
    // changed here too.
    const Setting settings[] = {
        {"eat first click", p.m_bEatFirstMouseClick, TRUE},
        {"no fill beyond last cell", p.m_bNoFillBeyondLastCell, TRUE},
        {"read-only lock", p.m_bLockReadOnly, FALSE},
        {"smart resize", p.m_bSmartResize, FALSE},
        {"removed rows undo", p.m_wRemoveRowsUndo, 1},
        {"removed columns undo", p.m_wRemoveColsUndo, 2},
        {"minimum row track", p.m_nMinTrackRowHeight, 7},
        {"minimum column track", p.m_nMinTrackColWidth, 9},
        {"activation", p.m_wActivateCell, 4},
        {"zoom disabled", p.m_bDisableZoom, TRUE},
        {"scroll like a spreadsheet", p.m_bScrollLikeExcel, FALSE},
        {"current-cell hint", p.m_bSyncCurrentCell, TRUE},
        {"current row", p.m_nCurrentRow, 3},
        {"current column", p.m_nCurrentCol, 2},
        {"tab activation", p.m_bAllowTabActivation, FALSE},
        {"Enter direction", p.m_wEnterKeyAction, 2},
        {"selection follows current cell", p.m_bSelectionFollowsCurrentCell, TRUE},
        {"spreadsheet-like frame", p.m_bSpreadsheetLikeFrame, TRUE},
        {"highlight selected headers", p.m_bHighlightSelectedHeaders, TRUE},
        {"current-cell frame", p.m_wHideCurrentCell, 1},
        {"direct copy", p.m_bDirectCopyPaste, TRUE},
        {"direct cut", p.m_bDirectCutPaste, TRUE},
        {"direct drag", p.m_bDirectDragDrop, TRUE},
        {"display options", p.m_wDisplayOptions, 3},
        {"paste styles", p.m_bPasteStyles, FALSE},
        {"undo entries", p.m_nMaxUndoOp, 77},
        {"current-cell selection", p.m_wCurrentCellSelect, 6},
    };
    // EXPECT rather than ASSERT, so that one wrong setting does not hide the ones after it.
    for (const Setting& s : settings)
        EXPECT_EQ(s.loaded, s.expected) << s.name;
}

// Older archives hold fewer blocks: cut the later ones off and lower the schema.
TEST_F(GXGridParamArchive, OlderSchemasLoadWhatTheyHold)
{
    CGXGridParam param;
    FillEverything(param);
    const Bytes eleven = Store(param);
    // Schema 11 added 9 bytes (the sort state), schema 10 one byte, schema 9 a word.
    struct Case
    {
        // Bytes taken off the end, added up over the schemas left out: 9 for schema 10, 9 + 1 = 10
        // for schema 9, and 10 + 2 = 12 for schema 8. A block appended by a new schema adds its
        // size to all three.
        BYTE schema;
        std::size_t cut;
        int sortPair;
        // Schema 10 still holds the byte with the stored FALSE. Schemas 9 and 8 have lost it, so
        // the default TRUE remains.
        BOOL pasteStyles;
    };
    // Without the schema-10 byte the setting keeps its default.
    for (const Case& c : {Case{10, 9, -1, FALSE}, Case{9, 10, -1, TRUE}, Case{8, 12, -1, TRUE}}) {
        SCOPED_TRACE(int(c.schema));
        // Cutting the tail gives a valid older archive only as long as each schema appends its
        // block at the very end. The schema byte has to be lowered along with it, or the load
        // would run out of bytes.
        Bytes older(eleven.begin(), eleven.end() - long(c.cut));
        older[0] = c.schema;
        CGXGridParam loaded;
        ASSERT_EQ(LoadBytes(older, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
        EXPECT_EQ(loaded.m_anSortPair[0], c.sortPair);
        EXPECT_EQ(loaded.m_bPasteStyles, c.pasteStyles);
        EXPECT_EQ(loaded.m_nMaxUndoOp, 77);
        EXPECT_EQ(loaded.GetData()->GetCellValue(3, 2), "cell");
    }
}

// A parameter object that does not own its styles map writes none and keeps it on loading.
TEST_F(GXGridParamArchive, ExternalStylesMapStays)
{
    // Declared before the parameter objects and therefore destroyed after them, since they hold
    // only a pointer to it.
    CGXStylesMap external;
    external.AddBaseStyle("External", CGXStyle());
    CGXGridParam param;
    param.SetStylesMap(&external, FALSE);
    CGXGridParam plain;
    plain.SetStylesMap(nullptr, FALSE);
    // One object refers to a filled external map and the other to none. Equal bytes show that
    // nothing of the external map reaches the archive.
    EXPECT_EQ(Store(param), Store(plain));

    CGXGridParam target;
    target.SetStylesMap(&external, FALSE);
    ASSERT_EQ(LoadBytes(Store(plain), [&](CArchive& ar) { target.Serialize(ar); }), -1);
    EXPECT_EQ(target.GetStylesMap(), &external);
    EXPECT_FALSE(target.m_bOwnStylesMap);
}

// Every cut and every raised schema: the read throws and the target keeps its objects.
TEST_F(GXGridParamArchive, DamageLeavesTheParamAsItWas)
{
    CGXGridParam param;
    FillEverything(param);
    const Bytes bytes = Store(param);
    std::vector<std::pair<Bytes, int>> cases;
    // Takes each proper prefix, from no bytes at all, where even the schema is missing, up to one
    // byte short of the end. The full length is left out because that archive is sound.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        cases.emplace_back(Bytes(bytes.begin(), bytes.begin() + long(length)),
                           CArchiveException::endOfFile);
    Bytes newer = bytes;
    newer[0] = 12;
    cases.emplace_back(newer, CArchiveException::badSchema);
    Bytes none = bytes;
    none[0] = 0;
    cases.emplace_back(none, CArchiveException::badSchema);

    for (const auto& [damaged, cause] : cases) {
        SCOPED_TRACE(damaged.size());
        // A new target for each case, so that what one damaged archive does cannot carry over into
        // the next.
        CGXGridParam target;
        FillSmall(target);
        // The addresses catch a load that swaps in other objects before it fails, and the stored
        // bytes catch one that changes the old objects in place. Both checks are needed.
        CGXStylesMap* map = target.GetStylesMap();
        CGXData* data = target.GetData();
        CGXProperties* properties = target.GetProperties();
        const Bytes before = Store(target);
        EXPECT_EQ(LoadBytes(damaged, [&](CArchive& ar) { target.Serialize(ar); }), cause);
        EXPECT_EQ(target.GetStylesMap(), map);
        EXPECT_EQ(target.GetData(), data);
        EXPECT_EQ(target.GetProperties(), properties);
        EXPECT_EQ(target.GetData()->GetCellValue(2, 2), "old");
        EXPECT_EQ(Store(target), before);
    }
}

// The styles of the data name their base styles in the parameter object's styles map, the
// owned one or an external one; the archive's document reference is put back afterwards.
TEST_F(GXGridParamArchive, CellStylesKeepTheirBaseStyles)
{
    for (const BOOL owned : {TRUE, FALSE}) {
        SCOPED_TRACE(owned);
        // Another base style first, so that a lost name (id 0) cannot pass for the right one.
        const auto fill = [](CGXStylesMap& map) {
            map.AddBaseStyle("Other", CGXStyle());
            return map.AddBaseStyle("Totals", CGXStyle().SetWrapText(TRUE));
        };
        CGXStylesMap external;
        // The id is also used in the owned case, where the style sits in another map. That works
        // because fill adds the same names in the same order to an empty map, giving "Other" 0 and
        // "Totals" 1 in both.
        const WORD totals = fill(external);
        CGXGridParam param;
        if (owned) {
            param.SetStylesMap(new CGXStylesMap);
            fill(*param.GetStylesMap());
        } else {
            param.SetStylesMap(&external, FALSE);
        }
        param.SetData(new CGXData);
        param.GetData()->SetRowCount(2);
        param.GetData()->SetColCount(2);
        CGXStyle cell;
        cell.SetBaseStyle(totals).SetValue("sum");
        param.GetData()->SetCellStyle(2, 1, &cell, CGXStyle::mergeOverride, 0);
        const Bytes bytes = Store(param);

        CGXGridParam loaded;
        if (!owned)
            loaded.SetStylesMap(&external, FALSE);
        // LoadBytes keeps its archive to itself, and this test has to set and read m_pDocument, so
        // the archive is made by hand. The cast drops const only to suit the constructor, as an
        // archive opened for loading just reads the buffer.
        CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        // A marker address and not a document, so it must not be dereferenced. It is not null, so
        // a load that merely cleared the pointer afterwards would fail the check.
        CDocument* const before = reinterpret_cast<CDocument*>(&file);
        ar.m_pDocument = before;
        loaded.Serialize(ar);
        EXPECT_EQ(ar.m_pDocument, before);
        ar.Close();

        ASSERT_NE(loaded.GetStylesMap(), nullptr);
        ASSERT_NE(loaded.GetData(), nullptr);
        CGXStyle read;
        ASSERT_TRUE(loaded.GetData()->GetCellStyle(2, 1, read, CGXStyle::mergeCopy, 0));
        ASSERT_TRUE(read.GetIncludeBaseStyle());
        // An id has meaning only within its map, so the expected one is looked up by name in the
        // loaded object's map instead of reusing totals.
        EXPECT_EQ(read.GetBaseStyle(), loaded.GetStylesMap()->GetBaseStyleIdByName("Totals"));
        EXPECT_EQ(Store(loaded), bytes);
    }
}

namespace {

// A document whose file is one parameter object.
class CParamDoc : public CDocument
{
public:
    // OnOpenDocument reaches the parameter object through this override, so a refused archive is
    // met here just as in the tests that load from memory.
    void Serialize(CArchive& ar) override { m_param.Serialize(ar); }
    CGXGridParam m_param;
};

// Binary mode matters: in text mode Windows would write each byte 0x0A as two bytes and shift what
// follows. The stream is flushed and closed when it goes out of scope, so the file is complete on
// return.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}    // namespace

// Opening a damaged or foreign file tells the user and leaves the document's grid as it was;
// a sound file opens.
TEST_F(GXGridParamArchive, DocumentRefusesADamagedFile)
{
    CWinApp app{"ParamDocTest"};
    CTempDir dir;
    CGXGridParam source;
    FillEverything(source);
    const Bytes sound = Store(source);
    Bytes newer = sound;
    newer[0] = 12;
    // Read as an archive, this text starts with 'n', which is 110 and far past schema 11.
    const std::string text = "name,value\nA,1\n";
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool opens;
    };
    const Case cases[] = {
        {"cut", Bytes(sound.begin(), sound.begin() + long(sound.size() / 2)), false},
        {"newer schema", newer, false},
        {"foreign", Bytes(text.begin(), text.end()), false},
        {"sound", sound, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so Shown() holds only the messages of the file being opened.
        CScriptedUiServices ui;
        const std::string path = dir.File(std::string(c.name) + ".grd");
        WriteFile(path, c.bytes);
        CParamDoc doc;
        // The document lives on the stack, so the framework must not delete it.
        doc.m_bAutoDelete = FALSE;
        FillSmall(doc.m_param);
        const Bytes before = Store(doc.m_param);

        EXPECT_EQ(doc.OnOpenDocument(path.c_str()), c.opens ? TRUE : FALSE);
        if (c.opens) {
            EXPECT_TRUE(ui.Shown().empty());
            // Equal to the archive itself, so nothing of the FillSmall contents is left after a
            // load that succeeds.
            EXPECT_EQ(Store(doc.m_param), sound);
            continue;
        }
        // ASSERT, because the next line reads element 0.
        ASSERT_EQ(ui.Shown().size(), 1u);
        EXPECT_EQ(ui.Shown()[0].text, "Unexpected file format.");
        EXPECT_EQ(Store(doc.m_param), before);
        EXPECT_EQ(doc.m_param.GetData()->GetCellValue(2, 2), "old");
    }
}
