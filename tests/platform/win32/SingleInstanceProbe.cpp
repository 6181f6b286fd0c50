#include "platform/win32/SingleInstance.h"

// A later start of a small program, for the single-instance tests: claims the instance name
// given first and, finding the first instance there, hands it the second argument as the text
// of a message (0x8022, wParam 1) and exits. Exit codes: 0 handed over; 2 bad arguments; 3 no
// socket; 4 it found itself first; 5 the first did not take the message.
int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    CSingleInstance instance;
    if (!instance.Create(argv[1]))
        return 3;
    if (!instance.AlreadyExists())
        return 4;
    CInstanceMessage message;
    message.message = 0x8022;
    message.wParam = 1;
    message.text = argv[2];
    return instance.SendToFirst(message) ? 0 : 5;
}
