#pragma once

#include "grid/engine/GXGridParam.h"

// Locks the parameter object's updates for a scope and puts the old setting back. With bKeep
// the caller already holds the lock, and the scope leaves it alone.
class CGXParamUpdateLock
{
public:
    explicit CGXParamUpdateLock(CGXGridParam* param, BOOL bKeep = FALSE)
        : m_param(bKeep ? nullptr : param), m_old(param->m_bLockUpdate)
    {
        if (m_param != nullptr)
            m_param->m_bLockUpdate = TRUE;
    }
    ~CGXParamUpdateLock()
    {
        if (m_param != nullptr)
            m_param->m_bLockUpdate = m_old;
    }
    CGXParamUpdateLock(const CGXParamUpdateLock&) = delete;
    CGXParamUpdateLock& operator=(const CGXParamUpdateLock&) = delete;

private:
    CGXGridParam* m_param;
    BOOL m_old;
};
