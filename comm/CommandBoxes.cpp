/*
 * Chains the command scopes of a thread: the innermost claims box ids, and its end reinstates the
 * outer.
 */
#include "comm/CommandBoxes.h"

namespace {

thread_local CCommandBoxes* t_boxes = nullptr;

}

CCommandBoxes::CCommandBoxes() : m_previous(t_boxes)
{
    t_boxes = this;
}

CCommandBoxes::~CCommandBoxes()
{
    t_boxes = m_previous;
}

BOOL CCommandBoxes::Claim(UINT id)
{
    if (t_boxes == nullptr)
        return TRUE;
    return t_boxes->m_shown.insert(id).second ? TRUE : FALSE;
}
