/*
 * Serves command-line answers from the front of a shrinking span, then turns to standard input
 * once the span is empty.
 */
#include "dialogue_answers.h"

#include "console_input.h"
#include "io/output_file.h"
#include "topas_text/line_end.h"

namespace hkl {

void read_answer(DialogueAnswers& answers, ConsoleInput& console, std::string& answer) {
  if (answers.from_command_line.empty()) {
    read_console_line(console, answer);
    return;
  }
  // Taken before the span moves past it.
  answer = answers.from_command_line.front();
  answers.from_command_line = answers.from_command_line.subspan(1);
  write_bytes(console_output(), answer + std::string(topas_text::kLineEnd));
}

}  // namespace hkl
