// Texts from a project shown on a terminal: data, never commands to the terminal.
#pragma once

#include <string>

namespace trestlar {

// A text as the terminal shows it: control characters (C0, DEL, C1) and bytes that are not
// UTF-8 as \xNN, so that no name can drive the terminal; in quotes with \" and \\ when quoted.
std::string terminalText(const std::string& text, bool quoted);

}  // namespace trestlar
