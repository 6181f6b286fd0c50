#pragma once

// A tool-tip control as the grid's features would see it, of the same family as the data
// proxies; nothing reaches through it here, so it has nothing but its destructor.
class CGXNoToolTipCtrlProxy
{
public:
    virtual ~CGXNoToolTipCtrlProxy() = default;
};
