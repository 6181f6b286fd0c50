#pragma once

class CGXGridParam;
class CGXProperties;
class CGXStylesMap;

// The interface of the parameter-copy feature (application data slot
// m_pParamCopyOperatorImp): deep copies of the objects grids share. Each operation takes
// (target, source); the base does nothing, so a copy without the feature leaves the target as
// it was. The operations are in slot order.
class CGXAbstractGridParamCopyOperatorImp
{
public:
    virtual ~CGXAbstractGridParamCopyOperatorImp() = default;

    virtual void CopyParam(CGXGridParam& /*target*/, const CGXGridParam& /*source*/) {}
    virtual void CopyStylesMap(CGXStylesMap& /*target*/, const CGXStylesMap& /*source*/) {}
    virtual void CopyProperties(CGXProperties& /*target*/, const CGXProperties& /*source*/) {}
};
