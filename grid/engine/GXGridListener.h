#pragma once

#include "platform/core/Object.h"

class CGXGridCore;

// An application-level listener of the grid library (the application data owns the installed
// ones): told when a grid's current cell changed or a grid became the active one. Nothing in
// this program installs one; an application that mirrors the current cell elsewhere would.
class CGXGridListener : public CObject
{
public:
    ~CGXGridListener() override = default;
    virtual void OnGridNotify(CGXGridCore* pGrid) = 0;
};
