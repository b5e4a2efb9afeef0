// Names and other texts from outside (file names, arguments, source names) as
// the programs' messages show them. Every message is one line: a text holding
// a control character (a newline, an escape) is written as the shell's $'…'
// quoting writes it, which pastes back into a shell as the same bytes; any
// other text is written as it is.
#pragma once

#include <string>
#include <string_view>

namespace tonvelle {

// `name` as it is, or $'…' when it holds a control character: C0, DEL or C1
// (U+0080–U+009F in UTF-8). Inside $'…', \a \b \t \n \v \f \r, \\ and \' stand
// for themselves and every other control byte is \ and three octal digits.
std::string MessageName(std::string_view name);

// `text` between single quotes, or $'…' alone when it holds a control character.
std::string MessageQuoted(std::string_view text);

}  // namespace tonvelle
