// Placeholders for the local-play callbacks until move entry and New Game land; delete then.
#include "shell.h"

void New_GameCallback(Widget, XtPointer, XtPointer) {}
void new_game_enter_callback(Widget, XtPointer, XtPointer) {}
void new_game_cancel_callback(Widget, XtPointer, XtPointer) {}
void drawing_area_callback(Widget, XtPointer, XtPointer) {}
void drawing_area_expose_redraw(Widget, XtPointer, XtPointer) {}
