#pragma once

#include "platform/core/List.h"
#include "platform/core/String.h"

// The framework's list of texts. Archived as its count and the texts, head first.
class CStringList : public CList<CString, const CString&>
{
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};
