// starhop: local Chinese checkers for X. Start-up lives in shell.cpp; this only runs the loop.
#include "client/shell.h"

int main(int argc, char **argv)
{
    XtAppContext app = starhop::build_main_window(argc, argv);
    XtAppMainLoop(app);
    return 0;
}
