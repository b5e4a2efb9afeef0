// Printing a whole text, such as the help, on standard output and telling
// whether it got there: a full disk or a closed output is a failure.
#pragma once

#include <string>

namespace tonvelle {

// Prints `text`; returns the exit status: 0, or 1 after one line on standard
// error ("PROGRAM: cannot write (reason)") when it could not be written.
int PrintText(const char* program, const std::string& text);

}  // namespace tonvelle
