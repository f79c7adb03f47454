#include "app/command_line_help.h"

bool AsksForHelp(std::string_view argument) {
    return argument == "--help" || argument == "-h" || argument == "/?";
}

std::string_view CommandLineHelpText() {
    return "usage: haldor [SWITCHES...]\n"
           "The live video production studio. Switches begin with - or /; each option switch\n"
           "has a no- form that undoes it (the last one given wins).\n"
           "\n"
           "  -no-htmlindex        show the plain main dialog instead of the HTML shell page\n"
           "  -htmlindex           show the HTML shell page (the default)\n"
           "  -p:KEY=VALUE         set the property KEY to VALUE once the studio is built\n"
           "  -p:uicolors=TEXT     the native controls' colours\n"
           "  -p:vcamchannel=NAME  the virtual camera's channel name\n"
           "  -indexcmdshow=N      how the shell window is shown (0 hidden, 1 normal, 3 "
           "maximised)\n"
           "  -waitpid:PID         wait up to 5 seconds for process PID to end first\n"
           "  -gs                  load the game-capture hook library\n"
           "  -stdsrc              deny source filters in source graphs\n"
           "  -evr, -evrhwcap, -copyf, -dx11r, -dx11s, -mf, -me, -htmlprop, -htmlpanel,\n"
           "  -w8scmipmaps         renderer, capture and page option switches\n"
           "  -enumadapters        write the display adapters to the log\n"
           "  -pichash FILE        show the picture hash of FILE and end\n"
           "  /Regserver           register the program for automation clients and end\n"
           "  /Unregserver         remove that registration and end\n"
           "  -Embedding           serve automation clients only, without a studio on screen;\n"
           "                       each client gets a hidden studio of its own, and the program\n"
           "                       ends when the last client lets go\n"
           "  --help               print this text and end\n"
           "\n"
           "Any other argument is logged as ignored. The program reads haldor.config beside the\n"
           "executable and keeps its settings in $HALDOR_HOME (else ~/.config/haldor).\n"
           "Exit status: 0 after a normal run, 1 when start-up failed, 2 when the companion\n"
           "components cannot be registered, 3 when another copy already runs.\n";
}
