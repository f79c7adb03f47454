// Whether anyone answers the menus, pickers and file dialogs the program opens. Nothing is shown
// on a screen here, so nobody does: a caller that would ask the user says instead what to give
// it. Tests that play the user with scripted answers (ui_testing.h) say somebody does.
#pragma once

namespace haldor::ui {

bool PromptsAreAnswered();

}  // namespace haldor::ui
