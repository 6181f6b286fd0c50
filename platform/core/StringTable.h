#pragma once

#include "platform/core/Types.h"

#include <span>

// One entry of the program's string table: the resource id and its text (UTF-8, static
// storage: the table keeps the pointer).
struct StringResource
{
    UINT id;
    const char* text;
};

// The string table that CString::LoadString and the message boxes read. resources/ registers
// its table at start-up; a later entry for an id replaces the earlier one. Registration and
// look-ups may come from any thread.
void AfxRegisterStringResources(std::span<const StringResource> resources);

// The text of the id, or nullptr when the table has none.
const char* AfxFindStringResource(UINT id);
