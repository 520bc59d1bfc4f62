#pragma once
// The bytes of the answers when standard input is a pipe or a file, as Windows editors and
// scripts save them: a byte order mark at the very start is skipped, and after a UTF-16 mark
// the whole input is handed on as the same characters in UTF-8.

namespace hkl {

// The next byte of the answers, or EOF at the end of the input or on a read failure (which
// std::ferror(stdin) then tells), as std::getc gives them. Standard input is in binary mode
// from the first read on, so that the line ends arrive as they were written.
int next_answer_byte();

}  // namespace hkl
