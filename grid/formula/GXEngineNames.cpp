/*
 * Keeps each sheet's range names in a linked list hung from pNames, and lets formula nodes point
 * straight at its entries. Names are cut to GX_MAX_RANGE_NAME characters and compared without
 * regard to ASCII case. Because nodes hold an entry's address, redefining a name changes the entry
 * in place, while removing one first turns those nodes into plain references. With undo recording
 * on, the removed entry is parked in pLastDeletedName, from where RestoreRangeNameEntry can link
 * it back.
 */
#include "grid/formula/GXEngineNames.h"

#include "grid/engine/GXStyle.h"
#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaParser.h"
#include "platform/core/Exception.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A null text gives an empty name. Since definition and lookup both cut, two texts that agree in
// their first 31 characters name the same entry.
std::string CutName(const char* text)
{
    std::string name(text == nullptr ? "" : text);
    if (name.size() > static_cast<std::size_t>(GX_MAX_RANGE_NAME))
        name.resize(GX_MAX_RANGE_NAME);
    return name;
}

bool SameName(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    // Equal only if both texts ended together: "Tax" against "TAX1" leaves the loop with '\0'
    // against '1'.
    return *a == *b;
}

void FreeEntry(GX_RANGE_NAME* entry)
{
    EngineFree(entry->pszName);
    EngineFree(entry);
}

} // namespace

BOOL IsValidRangeName(const char* text)
{
    const std::string name = CutName(text);
    if (name.empty() || !(IsLetter(name[0]) || name[0] == '_' || name[0] == '$'))
        return FALSE;
    for (char c : name)
        if (!(IsLetter(c) || IsDigit(c) || c == '$' || c == '.' || c == '_'))
            return FALSE;
    return TRUE;
}

GX_RANGE_NAME* FindRangeNameEntry(int hSheet, const char* name, GX_ENGINE_RANGE* range)
{
    const std::string cut = CutName(name);
    for (GX_RANGE_NAME* e = GetEngineSheet(hSheet)->pNames; e != nullptr; e = e->pNext) {
        if (SameName(e->pszName, cut.c_str())) {
            if (range != nullptr)
                *range = e->range;
            return e;
        }
    }
    return nullptr;
}

BOOL DefineRangeName(int hSheet, const char* name, const GX_ENGINE_RANGE& range)
{
    if (!IsValidRangeName(name))
        return FALSE;
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    if (GX_RANGE_NAME* existing = FindRangeNameEntry(hSheet, name, nullptr)) {
        // Nodes that hold this entry read the new range through pName, so no formula needs
        // rewriting.
        existing->range = range;
        return TRUE;
    }
    auto* entry = static_cast<GX_RANGE_NAME*>(EngineAlloc(sizeof(GX_RANGE_NAME)));
    try {
        entry->pszName = EngineStrDup(CutName(name).c_str());
    } catch (...) {
        // Until it is linked into the list the entry has no other owner, so a failed name copy
        // must free it here.
        EngineFree(entry);
        throw;
    }
    entry->range = range;
    GX_RANGE_NAME** link = &sheet->pNames;
    while (*link != nullptr)
        link = &(*link)->pNext;
    *link = entry;
    return TRUE;
}

BOOL RemoveRangeNameEntry(int hSheet, const char* name)
try {
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    GX_RANGE_NAME* entry = FindRangeNameEntry(hSheet, name, nullptr);
    if (entry == nullptr)
        return FALSE;
    // Every formula that names the entry refers to its range directly from now on. The cells
    // are collected first: copies made for undo join the same list.
    auto names = [entry](const GX_NODE& n) {
        // The kind is tested first because u is a union: pName is meaningful in the two named
        // kinds only.
        const int kind = NodeKind(n);
        return (kind == GX_NODE_NAMED_CELL || kind == GX_NODE_NAMED_RANGE) && n.u.pName == entry;
    };
    std::vector<GX_ENGINE_CELL*> users;
    GX_LIST_ITERATOR it;
    BeginListIteration(&sheet->lists[1], it);
    while (GX_ENGINE_CELL* c = NextListCell(it)) {
        const GX_COMPILED_FORMULA* f = c->pFormula;
        for (int i = 0; f != nullptr && i < f->nNodes; ++i) {
            if (names(f->pNodes[i])) {
                users.push_back(c);
                break;
            }
        }
    }
    // Undo copies are taken before any node is rewritten, so a failure while copying leaves the
    // sheet's formulas still naming the entry.
    std::vector<GX_ENGINE_CELL*> saved;
    if (sheet->bUndoRecording) {
        try {
            for (GX_ENGINE_CELL* c : users)
                saved.push_back(CloneEngineCellWithStyle(&sheet->lists[1], c));
        } catch (...) {
            for (GX_ENGINE_CELL* copy : saved)
                FreeEngineCell(copy);
            throw;
        }
    }
    for (GX_ENGINE_CELL* c : users) {
        GX_COMPILED_FORMULA* f = c->pFormula;
        for (int i = 0; i < f->nNodes; ++i) {
            GX_NODE& n = f->pNodes[i];
            if (!names(n))
                continue;
            // Only the kind bits change; other flags such as GX_NODE_PAREN stay. The range then
            // overwrites pName in the union, so the node no longer depends on the entry.
            n.dwFlags = (n.dwFlags & ~GX_NODE_KIND_MASK)
                      | static_cast<DWORD>(NodeKind(n) == GX_NODE_NAMED_CELL ? GX_NODE_CELL
                                                                             : GX_NODE_RANGE);
            n.u.range = entry->range;
        }
    }
    for (GX_ENGINE_CELL* copy : saved) {
        copy->pNext = sheet->pUndoList;
        sheet->pUndoList = copy;
    }
    GX_RANGE_NAME** link = &sheet->pNames;
    while (*link != entry)
        link = &(*link)->pNext;
    *link = entry->pNext;
    entry->pNext = nullptr;
    if (sheet->bUndoRecording) {
        // Only one deleted entry is kept, so the one before it is freed here.
        if (sheet->pLastDeletedName != nullptr)
            FreeEntry(sheet->pLastDeletedName);
        sheet->pLastDeletedName = entry;
    } else {
        FreeEntry(entry);
    }
    return TRUE;
} catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
}

// Links the entry at the head of the list, not at its old place. Formulas rewritten by the removal
// are not touched here.
void RestoreRangeNameEntry(int hSheet, GX_RANGE_NAME* entry)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    // The list owns the entry again; left in the slot, it would be freed by the next recorded
    // removal while still in use.
    if (sheet->pLastDeletedName == entry)
        sheet->pLastDeletedName = nullptr;
    entry->pNext = sheet->pNames;
    sheet->pNames = entry;
}

void FreeRangeNames(int hSheet)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    while (sheet->pNames != nullptr) {
        GX_RANGE_NAME* next = sheet->pNames->pNext;
        FreeEntry(sheet->pNames);
        sheet->pNames = next;
    }
}
