#include "reports.h"

#include "report/fatal_report.h"

namespace topas2brisal {
namespace {

constexpr int kReportStatus = 1;

int report_about(std::string_view what, std::string_view name) {
  report::write_report({{what, " ", name}});
  return kReportStatus;
}

}  // namespace

int report_usage() {
  report::write_report({{"usage: topas2brisal in_file out_file "}, {"  "}});
  return kReportStatus;
}

int report_cannot_open(std::string_view name) { return report_about("can't open", name); }

int report_cannot_read(std::string_view name) { return report_about("can't read", name); }

int report_cannot_write(std::string_view name) { return report_about("can't write", name); }

int report_cannot_write_standard_output() { return report_cannot_write("standard output"); }

int report_no_keyword(std::string_view in_name, bool list_not_made_yet) {
  constexpr std::string_view kReport = "No hkl_m_d_th2 topas keyword in";
  if (!list_not_made_yet) return report_about(kReport, in_name);
  report::write_report({{kReport, " ", in_name},
                        {"Run TOPAS on it once: its output file lists the reflections after "
                         "\"load hkl_m_d_th2 I\"; give that file to topas2brisal."}});
  return kReportStatus;
}

}  // namespace topas2brisal
