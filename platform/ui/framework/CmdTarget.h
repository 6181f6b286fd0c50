#pragma once

// The framework's command target and message maps. A map is a static table of entries, each
// holding a small function that unpacks the message's parameters and calls the handler with
// its own signature: no member-function pointers are cast between signatures, so the calls
// stay type-safe.

#include "platform/core/Object.h"
#include "platform/ui/gdi/WinDef.h"
#include "platform/ui/window/WinUserConstants.h"

#include <functional>
#include <memory>

class CCmdTarget;
class CCmdUI;

// The arguments of one call through a map entry. Window messages fill message, wParam,
// lParam and pResult; commands fill nID, nCode and pExtra (a CCmdUI* for update handlers, an
// AFX_NOTIFY* for notifications).
struct AFX_MSGCALL
{
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT* pResult = nullptr;
    UINT nID = 0;
    UINT nCode = 0;
    void* pExtra = nullptr;
};

// Returns FALSE when the handler declined (the _EX forms, a reflected colour without brush).
using AFX_PMSGTHUNK = BOOL (*)(CCmdTarget* pTarget, AFX_MSGCALL& call);

// What an entry serves: a window message, a command or notification, a registered message.
enum AfxSig : UINT_PTR
{
    AfxSig_end = 0,
    AfxSig_msg,
    AfxSig_cmd,
    AfxSig_registered,
};

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    UINT_PTR nSig;
    AFX_PMSGTHUNK pfn;
    const UINT* pnRegisteredMessage;    // ON_REGISTERED_MESSAGE: the variable holding the id
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Where OnCmdMsg found a handler, when asked only to look.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

// The parameters of a WM_NOTIFY handler.
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// The parameters of a reflected WM_CTLCOLOR*.
struct AFX_CTLCOLOR
{
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};

// The handlers of one command target under way on its thread. The scopes that run them share
// it, so it outlives a target deleted under one of them.
struct CHandlersUnderWay
{
    int depth = 0;
    std::function<void()> afterLast;    // run once the outermost handler has returned
};

// The base of every object that receives commands through a message map: windows, documents,
// the application and its threads' message-loop host.
class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;
    ~CCmdTarget() override;

    // Looks for a command handler (nCode CN_COMMAND, CN_UPDATE_COMMAND_UI, or a control or
    // notification code with its message in the high word) and calls it; with pHandlerInfo
    // only reports where it is.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // The entry of this target's maps (most derived first) that serves the window message,
    // or nullptr.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

    // Whether one of the object's handlers (a window message or a command) is running now.
    BOOL IsHandlerUnderWay() const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Runs fn now when none of the object's handlers is under way, else once the outermost
    // returns: a handler's own nested loop may end the object, which must outlive the handler.
    // A later call replaces one still waiting; deleting the object drops it.
    void AfterHandlersReturn(std::function<void()> fn);

private:
    friend class CHandlerScope;
    std::shared_ptr<CHandlersUnderWay> m_handlers;
};

// Counts one handler of a target as under way for as long as the scope lives; the last to end
// runs what AfterHandlersReturn left waiting.
class CHandlerScope
{
public:
    explicit CHandlerScope(CCmdTarget* pTarget);
    ~CHandlerScope();
    CHandlerScope(const CHandlerScope&) = delete;
    CHandlerScope& operator=(const CHandlerScope&) = delete;

private:
    std::shared_ptr<CHandlersUnderWay> m_state;
};
