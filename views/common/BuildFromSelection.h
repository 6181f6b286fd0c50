#pragma once

#include "platform/core/Types.h"

#include <functional>

class CFileSelectionList;
class CLoggerData;
class CLoggerDataDoc;
class CStatusCode;
class CWnd;

// Adds one selected member to a view's result: build(member, data, errorIndex, multiple,
// taken); taken says the member gave the result something.
using CMemberBuild = std::function<CStatusCode(int, CLoggerData*, int*, BOOL, BOOL*)>;
// A member whose build failed with an error other than unusable data: (member, data, status).
using CMemberError = std::function<void(int, CLoggerData*, const CStatusCode&)>;

// Builds a view's result from every selected member of the document, the last first. A member
// whose data cannot be used (codes 6, 7 and 10; a member of fewer than two records always) is
// not counted and is told in a box, over the view drawn as it stands, with caption and the
// exclamation sign (after its error log is written, with writeErrorLog); any other
// error goes to otherError. Without reportErrors errors pass silently. With no member counted
// the view's frame is asked to go back to the Summary, marked as a refusal (of the time step
// when a member was too short for it), and the result is FALSE; the Summary says why only when
// no box did: one choice, one box per problem.
BOOL BuildFromSelection(CWnd* view, CLoggerDataDoc* doc, const CFileSelectionList& selection,
                        const CMemberBuild& build, BOOL reportErrors, BOOL writeErrorLog,
                        LPCSTR caption, const CMemberError& otherError);
