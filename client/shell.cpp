// Application shell (placeholder until the widget tree lands).
#include "shell.h"

#include <Xm/Xm.h>

XtAppContext build_main_window(int &argc, char **argv)
{
    XtAppContext app;
    XtVaAppInitialize(&app, "Mainwindow", nullptr, 0, &argc, argv, nullptr, nullptr);
    return app;
}
