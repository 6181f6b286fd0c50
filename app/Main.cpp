#include "app/TorvellanApp.h"
#include "platform/ui/framework/WinMain.h"

// The one application object; the platform's entry runs it.
CTorvellanApp theApp;

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv);
}
