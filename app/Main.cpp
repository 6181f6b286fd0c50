// Until the application object and its main window exist, the program starts and ends cleanly.
int main()
{
    return 0;
}
