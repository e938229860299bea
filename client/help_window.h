// The Help: the parts of the manual page starhop(6) (play/manual.h) in a window of scrolled
// text that blocks nothing: Help > How to Play (the whole description: the rules, the mouse
// and the keys), Help > Keys, Help > About, and each dialog's Help button with the part
// about that dialog. One window, made on first use, shows one part at a time.
#pragma once

#include <X11/Intrinsic.h>

#include <string>

namespace client {

enum class HelpTopic {
    kHowToPlay,  // DESCRIPTION
    kKeys,       // Keys
    kNewGame,    // Starting a game
    kPlayers,    // Playing against the computer
    kNetwork,    // Playing over the network
    kSaving,     // Saving and opening games
    kLeaving,    // Leaving
    kAbout,      // the version and the licence
};

// The text a topic shows.
std::string help_text(HelpTopic topic);
// Shows the topic in the help window and brings it to the front.
void show_help(HelpTopic topic);

// The Help menu's entries (HelpCallback, shell.h, is How to Play).
void KeysCallback(Widget w, XtPointer client_data, XtPointer call_data);
void AboutCallback(Widget w, XtPointer client_data, XtPointer call_data);

// For tests: the window's shell (nullptr before it was first shown) and its text.
Widget help_shell();
std::string help_window_text();

}  // namespace client
