#pragma once

// The source side of the data-object family: a grid that offers data for dragging would speak
// to one. Nothing here offers data yet, so it has nothing but its destructor.
class CGXNoOleDataSourceProxy
{
public:
    virtual ~CGXNoOleDataSourceProxy() = default;
};
