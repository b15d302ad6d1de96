// Dialogs as the stand-in host shows them on a terminal, for a person to answer them there: the
// dialog's state as lines of text, and the texts of a project as data the terminal only shows.
#pragma once

#include <string>
#include <vector>

#include "host/dialogs/dialog_manager.h"

namespace standin {

// A text as a terminal shows it: control characters (C0, DEL, C1) and bytes that are not
// UTF-8 as \xNN, so that no name can drive the terminal; in quotes with \" and \\ when quoted.
std::string terminalText(const std::string& text, bool quoted);

// "dialog ID "TITLE"".
std::string dialogHeading(const DialogRecord& dialog);
// The lines of a dialog's state: its heading, then each item with its number, kind, text or
// value and state; a list's rows as a table under it, a '*' before each selected row.
std::vector<std::string> dialogLines(const DialogRecord& dialog);
// The lines of the items that differ between two states of one dialog (its title when that
// changed; of a list, only the rows that changed); none when nothing did.
std::vector<std::string> changedLines(const DialogRecord& before, const DialogRecord& after);

}  // namespace standin
