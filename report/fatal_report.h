#pragma once
// The reports with which either tool ends a run: lines on standard error, each ended with CR LF.

#include <initializer_list>
#include <string_view>

namespace report {

// One line of a report, as the pieces it is made of.
using Line = std::initializer_list<std::string_view>;

// Writes the lines to standard error and flushes it, each made whole and written at once, so that
// a console window shows its characters whole. A line that memory does not suffice to make goes
// out piece by piece, as do the lines after it: nothing of the report is lost.
void write_report(std::initializer_list<Line> lines);

// The lines piece by piece, with no memory asked for: for when memory has run out.
void write_report_without_memory(std::initializer_list<Line> lines);

}  // namespace report
