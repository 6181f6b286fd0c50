#pragma once

#include "platform/core/ObList.h"

#include <vector>

// The places of the one-cell stores a block under Undo or Redo deleted as they ran, so that a
// block that fails part-way can put each one, made again, back where it was. Used only by the
// block's execution (GXBlockCmd.cpp); it owns no command.
//
// Places count from 0: a store's place among the block's commands in the order they ran,
// deleted ones included, and its opposite's place in the opposite block counted from the tail
// (the oldest), as the opposite block grows at its head.
// Invariant: a store is noted once, after it ran and left exactly one opposite, so both places
// grow strictly from one noted store to the next. The notes are runs of stores that ran one
// after the other, each leaving the next opposite: disjoint, and ordered by both places.
class CGXReleasedStores
{
public:
    // Notes the store that ran at place ran and left its opposite at place opposite; false when
    // there is no memory to note it, and the store is not deleted then.
    bool Note(INT_PTR ran, INT_PTR opposite);
    // Whether the opposite at this place was left by a noted store.
    bool IsReleased(INT_PTR opposite) const;
    // Moves each noted store's opposite, made into that store again, from opposites to its place
    // in cmds, oldest first. cmds holds the commands that ran and stayed at its head, in the
    // order they ran, and after them those that did not run.
    void PutBack(CObList& cmds, CObList& opposites) const;

private:
    struct CRun
    {
        INT_PTR nFirstRan;         // the first store's place among the commands that ran
        INT_PTR nFirstOpposite;    // its opposite's place in the opposite block, from the tail
        INT_PTR nCount;
    };
    std::vector<CRun> m_runs;
};
