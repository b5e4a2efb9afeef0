// Whether a module's file is whole before the dynamic loader maps it. The
// loader maps the file's segments where its program headers say, and a page
// that lies past the end of a file cut short faults (SIGBUS) at its first
// touch, inside dlopen, where nothing can catch it: such a file is told
// damaged instead, as a missing one is told missing.
#pragma once

#include <string>

namespace tonvelle {

// Empty when the file at `path` is a whole shared object of this machine's
// kind; otherwise what is wrong with it, in words that follow its name:
// "is damaged (cut short: 10000 bytes, where its headers need 255448)".
std::string ModuleFileFault(const std::string& path);

}  // namespace tonvelle
