/*
 * Stores an update's kind and sender id; other fields keep defaults.
 */
#include "grid/features/GXGridHint.h"

IMPLEMENT_DYNAMIC(CGXGridHint, CObject)

CGXGridHint::CGXGridHint(int id, int nGridId) : m_id(id), m_nGridId(nGridId)
{
}
