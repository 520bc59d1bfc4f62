#pragma once
// Everything one run of hklextract reads and writes, set aside once at the start.

#include <cstdint>
#include <string>
#include <vector>

#include "answer_reader.h"
#include "missing_parts.h"
#include "scan/field_reader.h"
#include "scan/matrix_reader.h"
#include "scan/reflection_parser.h"

namespace hkl {

inline constexpr std::size_t kReflectionCapacity = 5000;
inline constexpr std::size_t kColumnCapacity = 100000;

// The program-wide store: owned by the driver, filled in place by the passes, read by the
// writers. The capacities are reserved up front; inputs beyond them grow the store.
struct ExtractionStore {
  std::string topas_name;       // as typed: every character of the line, blanks around it included
  std::string reflection_name;  // likewise
  LineRecord line;
  std::vector<ReflectionEntry> reflections;  // entry j-1 is reflection j
  std::vector<std::int32_t> row_buffer;      // matrix columns of the INT row being read
  std::vector<CorrelationBand> bands;        // band j-1 belongs to reflection j
  DialogueAnswers answers;
  KeywordsSeen keywords_seen;  // for the report of a missing keyword (missing_parts.h)
  ConsoleInput console;  // standard input, read line by line
  std::string crystal_answer;
  char crystal_letter = ' ';
};

// A store with every capacity reserved and every number zero.
void prepare_store(ExtractionStore& store);

}  // namespace hkl
