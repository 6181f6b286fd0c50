#pragma once

class CGXStylesMap;

// The interface of the parameter-copy feature (application data slot
// m_pParamCopyOperatorImp): deep copies of the objects grids share. Each operation takes
// (target, source); the base does nothing, so a copy without the feature leaves the target as
// it was.
// TODO(grid engine issue): add the copies of the parameter object (before) and of the grid
// properties (after) once CGXGridParam and CGXProperties exist.
class CGXAbstractGridParamCopyOperatorImp
{
public:
    virtual ~CGXAbstractGridParamCopyOperatorImp() = default;

    virtual void CopyStylesMap(CGXStylesMap& /*target*/, const CGXStylesMap& /*source*/) {}
};
