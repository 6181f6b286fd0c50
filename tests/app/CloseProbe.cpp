#include "platform/win32/SingleInstance.h"

#include <unistd.h>

// Closes a running program as a user closing its window would: finds the running instance
// through its instance name and hands it WM_CLOSE, which the program posts to its main window
// once that exists. It never claims the name while no program holds it, so a program starting
// meanwhile is not taken for a later instance. Exit codes: 0 handed over; 3 no socket; 4 no
// program running; 5 the program did not take the message.
int main()
{
    const CString name = "CSVARN_TORVELLAN_EVENT_319454F1";
    if (::access(CSingleInstance::SocketPath(name), F_OK) != 0)
        return 4;
    CSingleInstance instance;
    if (!instance.Create(name))
        return 3;
    if (!instance.AlreadyExists())
        return 4;
    CInstanceMessage message;
    message.message = 0x0010;    // WM_CLOSE
    return instance.SendToFirst(message, 10000) ? 0 : 5;
}
