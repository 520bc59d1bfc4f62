// Writes a synthetic TOPAS output file of a Pawley refinement, in the layout of real .out files,
// as benchmark input for hklextract:
//
//   generate_topas_output N R0 PATH [TRAILING]
//
// N reflections named INT1..INTN, R0 - 1 other refined parameters before the first intensity
// (so R0 is the row number of INT1 in the correlation matrix) and TRAILING (default 0) other
// parameters after the last one. The output depends only on the arguments: every random
// choice comes from a fixed-seed hash of its position, mapped to values by integer arithmetic.
// The matrix is streamed row by row, so memory stays small whatever N is.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

using u64 = std::uint64_t;
using i64 = std::int64_t;

constexpr std::string_view kLineEnd = "\r\n";  // TOPAS runs on Windows
constexpr u64 kSeed = 0x70A5'0B1E'2024'0005ULL;
constexpr double kWavelength = 1.540596;  // Cu K-alpha1, as in the lam block below
constexpr double kPi = 3.14159265358979323846;

// Independent random streams, so that adding a draw to one part never changes another.
enum class Stream : u64 { kIntensity = 1, kEsd, kKind, kCorrelation };

// splitmix64 finaliser: a good 64-bit mix, fully defined by the code (no library generator).
u64 mix64(u64 x) {
  x += 0x9E37'79B9'7F4A'7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58'476D'1CE4'E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D0'49BB'1331'11EBULL;
  return x ^ (x >> 31);
}

// A counter-based draw: the same (stream, a, b) always gives the same number, in any order.
u64 draw(Stream stream, u64 a, u64 b = 0) {
  return mix64(mix64(kSeed ^ (static_cast<u64>(stream) << 56) ^ a) ^ b);
}

// An integer in [lo, hi] from a draw; the modulo bias is far below anything visible.
i64 pick(u64 r, i64 lo, i64 hi) { return lo + static_cast<i64>(r % static_cast<u64>(hi - lo + 1)); }

struct Options {
  i64 reflections = 0;
  i64 first_row = 0;
  i64 trailing = 0;
  std::string path;
};

bool parse_count(std::string_view text, i64 minimum, i64& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && value >= minimum;
}

// The lattice of the synthetic phase: primitive orthorhombic, P 21 21 21. The cell grows with
// N beyond 5000 reflections so that the shortest d stays near 1.19 A, inside the Cu range.
struct Cell {
  double a = 24.51234;
  double b = 25.10987;
  double c = 26.30456;
};

Cell cell_for(i64 reflections) {
  Cell cell;
  const double scale = std::max(1.0, std::cbrt(static_cast<double>(reflections) / 5000.0));
  cell.a *= scale;
  cell.b *= scale;
  cell.c *= scale;
  return cell;
}

struct Reflection {
  int h = 0;
  int k = 0;
  int l = 0;
  double q = 0.0;  // 1/d^2
};

// 1/d^2 of an orthorhombic cell; the one expression used for both windowing and sorting.
double inverse_d_squared(const Cell& cell, int h, int k, int l) {
  return h * h / (cell.a * cell.a) + k * k / (cell.b * cell.b) + l * l / (cell.c * cell.c);
}

// Reflection conditions of P 21 21 21: h00, 0k0 and 00l only with even index.
bool is_absent(int h, int k, int l) {
  if (k == 0 && l == 0) return h % 2 != 0;
  if (h == 0 && l == 0) return k % 2 != 0;
  if (h == 0 && k == 0) return l % 2 != 0;
  return false;
}

// Multiplicity in Laue class mmm of a reflection of the unique octant h, k, l >= 0.
int multiplicity(int h, int k, int l) { return (h != 0 ? 2 : 1) * (k != 0 ? 2 : 1) * (l != 0 ? 2 : 1); }

// Yields the unique reflections in order of decreasing d, as TOPAS lists them, one thin shell
// of 1/d^2 at a time: only the shell in hand is held and sorted, never the whole list.
class ReflectionSweep {
 public:
  explicit ReflectionSweep(const Cell& cell) : cell_(cell) {}

  Reflection next() {
    while (next_in_shell_ == shell_.size()) fill_next_shell();
    return shell_[next_in_shell_++];
  }

 private:
  static constexpr double kShellWidth = 0.002;  // in 1/A^2: some twenty reflections per shell

  void fill_next_shell() {
    shell_.clear();
    next_in_shell_ = 0;
    const i64 index = shell_index_++;
    const double q_high = kShellWidth * static_cast<double>(index + 1);
    const int h_max = static_cast<int>(cell_.a * std::sqrt(q_high)) + 1;
    for (int h = 0; h <= h_max; ++h) {
      const int k_max = static_cast<int>(cell_.b * std::sqrt(q_high)) + 1;
      for (int k = 0; k <= k_max; ++k) {
        const double rest_low = kShellWidth * static_cast<double>(index) - h * h / (cell_.a * cell_.a) -
                                k * k / (cell_.b * cell_.b);
        const double rest_high = q_high - h * h / (cell_.a * cell_.a) - k * k / (cell_.b * cell_.b);
        if (rest_high < 0.0) break;
        // Candidates with a margin of one on both sides; the window test below decides, so a
        // rounding at a shell border can neither lose a reflection nor count it twice.
        const int l_low = std::max(0, static_cast<int>(cell_.c * std::sqrt(std::max(0.0, rest_low))) - 1);
        const int l_high = static_cast<int>(cell_.c * std::sqrt(rest_high)) + 1;
        for (int l = l_low; l <= l_high; ++l) {
          if ((h == 0 && k == 0 && l == 0) || is_absent(h, k, l)) continue;
          const double q = inverse_d_squared(cell_, h, k, l);
          if (static_cast<i64>(q / kShellWidth) == index) shell_.push_back({h, k, l, q});
        }
      }
    }
    std::sort(shell_.begin(), shell_.end(), [](const Reflection& x, const Reflection& y) {
      if (x.q != y.q) return x.q < y.q;
      if (x.h != y.h) return x.h < y.h;
      if (x.k != y.k) return x.k < y.k;
      return x.l < y.l;
    });
  }

  Cell cell_;
  std::vector<Reflection> shell_;
  std::size_t next_in_shell_ = 0;
  i64 shell_index_ = 0;
};

// A fixed-point number with five decimals, from an integer count of 1e-5 units, so that the
// printed digits never depend on floating-point formatting.
std::string fixed5(i64 units) {
  char buffer[32];
  const char* sign = units < 0 ? "-" : "";
  const i64 magnitude = units < 0 ? -units : units;
  std::snprintf(buffer, sizeof buffer, "%s%lld.%05lld", sign, static_cast<long long>(magnitude / 100000),
                static_cast<long long>(magnitude % 100000));
  return buffer;
}

// The value`_esd text of reflection i, with the variety seen in real files: plain decimals,
// intensities held at their lower limit (1e-15 and _LIMIT_MIN_ suffixes, huge esds), esds in
// exponent form and as integers, esds above 99999, and a few negative intensities.
std::string value_and_esd(i64 i, i64 reflections, int mult) {
  const i64 u = pick(draw(Stream::kIntensity, static_cast<u64>(i)), 0, 99999);
  // Squaring gives many weak and few strong reflections; intensity falls off with d.
  const i64 value = u * u / 20 * mult / 8 * (2 * reflections - i + 1) / (2 * reflections);
  const i64 esd = value / 40 + 300 + pick(draw(Stream::kEsd, static_cast<u64>(i)), 0, 19999);
  const i64 kind = pick(draw(Stream::kKind, static_cast<u64>(i)), 0, 999);
  // Further choices for the same line, independent of `kind` and of each other.
  const auto choice = [i](u64 n) { return draw(Stream::kKind, static_cast<u64>(i), n); };

  if (kind < 20) {
    const std::string held = choice(1) % 2 == 0 ? "1e-15" : "0.00000";
    const i64 big_esd = pick(choice(2), 500000000, 40500000000);
    const std::string limit = choice(3) % 4 == 0 ? "_LIMIT_MIN_1e-15" : "_LIMIT_MIN_1e-015";
    return held + "`_" + fixed5(big_esd) + limit;
  }
  if (kind < 30) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d.%03de+%02d", static_cast<int>(pick(choice(1), 1, 9)),
                  static_cast<int>(pick(choice(2), 0, 999)), static_cast<int>(pick(choice(3), 3, 5)));
    return fixed5(value) + "`_" + buffer;
  }
  if (kind < 40) return fixed5(value) + "`_" + std::to_string(pick(choice(1), 1, 250));
  if (kind < 50) return fixed5(value + 50000000) + "`_" + fixed5(pick(choice(1), 10000000000, 99999999999));
  if (kind < 60) return fixed5(-pick(choice(1), 1, 99999)) + "`_" + fixed5(esd);
  return fixed5(value) + "`_" + fixed5(esd);
}

std::string reflection_line(const Reflection& refl, i64 i, i64 reflections) {
  const double d = 1.0 / std::sqrt(refl.q);
  const double two_theta = 2.0 * std::asin(kWavelength / (2.0 * d)) * 180.0 / kPi;
  const int mult = multiplicity(refl.h, refl.k, refl.l);
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "\t\t\t%4d%4d%4d%4d%11.5f%15.5f INT%lld ", refl.h, refl.k, refl.l, mult, d,
                two_theta, static_cast<long long>(i));
  return buffer + value_and_esd(i, reflections, mult);
}

// The layout of the refined parameters, numbered 1..total as in the matrix.
struct ParameterLayout {
  i64 first_row = 0;     // row of INT1
  i64 reflections = 0;
  i64 total = 0;

  bool is_intensity(i64 p) const { return p >= first_row && p < first_row + reflections; }

  std::string name(i64 p) const {
    if (is_intensity(p)) return label("INT", p - first_row + 1, "");
    if (p < first_row) {
      static constexpr std::string_view kNamed[] = {"lp_a", "lp_b", "lp_c", "zero"};
      if (p <= 4) return std::string(kNamed[p - 1]);
      return label("iprm", 19998384 + (p - 5), "_");  // unnamed background terms
    }
    const i64 after = p - (first_row + reflections);
    if (after == 0) return "cs_l";
    return label("a", 24014896 + after - 1, "_");  // unnamed, as TOPAS labels them
  }

 private:
  static std::string label(std::string_view prefix, i64 number, std::string_view suffix) {
    std::string text(prefix);
    text += std::to_string(number);
    text += suffix;
    return text;
  }
};

// The 4-character fields of the percentages -100..100, made once: the matrix has N^2 fields.
class FieldTable {
 public:
  FieldTable() {
    for (int v = -100; v <= 100; ++v) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "%4d", v);
      texts_[static_cast<std::size_t>(v + 100)] = std::string(buffer, 4);
    }
  }
  const std::string& text(int value) const { return texts_[static_cast<std::size_t>(value + 100)]; }

 private:
  std::array<std::string, 201> texts_;
};

// Appends the field of a correlation in percent; `negative_zero` prints a small negative value
// as TOPAS does, "-0".
void append_field(std::string& row, int value, bool negative_zero) {
  static const FieldTable table;
  row += negative_zero ? std::string_view("  -0") : std::string_view(table.text(value));
}

// The correlation of parameters p and q, symmetric because it is drawn for the pair. Near
// reflections overlap and correlate negatively, some fully (-100, which fills its field and
// touches the one before); distant reflections barely correlate; other parameters more.
void append_correlation(std::string& row, const ParameterLayout& layout, i64 p, i64 q) {
  if (p == q) {
    row += " 100";
    return;
  }
  const i64 lo = std::min(p, q);
  const i64 hi = std::max(p, q);
  const u64 r = draw(Stream::kCorrelation, static_cast<u64>(lo), static_cast<u64>(hi));
  const i64 choice = pick(r, 0, 99);
  const u64 r2 = r >> 16;
  const bool lo_int = layout.is_intensity(lo);
  const bool hi_int = layout.is_intensity(hi);

  if (lo_int && hi_int) {
    const i64 gap = hi - lo;
    if (gap <= 3) {
      if (choice < 3) return append_field(row, -100, false);
      const i64 value = -pick(r2, 0, 60 / gap - 1);
      return append_field(row, static_cast<int>(value), value == 0 && (r2 >> 20) % 2 == 0);
    }
    if (choice < 55) return append_field(row, 0, false);
    if (choice < 75) return append_field(row, 0, true);
    if (choice < 88) return append_field(row, static_cast<int>(pick(r2, 1, 3)), false);
    return append_field(row, static_cast<int>(-pick(r2, 1, 6)), false);
  }
  if (!lo_int && !hi_int) return append_field(row, static_cast<int>(pick(r2, -90, 90)), false);
  const i64 value = pick(r2, -20, 20);
  return append_field(row, static_cast<int>(value), value == 0 && choice < 40);
}

void write_line(std::ofstream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.write(kLineEnd.data(), static_cast<std::streamsize>(kLineEnd.size()));
}

void write_header(std::ofstream& out, const Options& options, const Cell& cell) {
  // TOPAS puts the fit statistics first, gof last; that line does not begin with "gof".
  write_line(out,
             "r_exp  4.1234567 r_exp_dash  7.6543210 r_wp  5.1234567 r_wp_dash  9.8765432 r_p  3.9876543 "
             "r_p_dash  8.7654321 weighted_Durbin_Watson  1.2345678 gof  1.2424242");
  // The user's "gof 1" at the top of the input, rewritten by TOPAS with the refined value.
  write_line(out, "gof  1.2424242");
  write_line(out, "iters 100000");
  write_line(out, "chi2_convergence_criteria 0.001");
  write_line(out, "do_errors");
  write_line(out, "xdd synthetic_" + std::to_string(options.reflections) + ".xye");
  write_line(out, "\tx_calculation_step 0.01");
  write_line(out, "\tbkg @  123.45678`_1.23456 -45.67890`_2.34567  12.34567`_0.98765 -3.21098`_0.45678");
  write_line(out, "\tZero_Error(zero, 0.01234`_0.00056)");
  write_line(out, "\tLP_Factor(26.6)");
  write_line(out, "\tlam");
  write_line(out, "\t\tymin_on_ymax 0.001");
  write_line(out, "\t\tla  1 lo  1.540596 lh  0.5");
  write_line(out, "\thkl_Is");
  write_line(out, "\t\tspace_group \"P 21 21 21\"");
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "\t\ta lp_a  %.5f`_0.00012", cell.a);
  write_line(out, buffer);
  std::snprintf(buffer, sizeof buffer, "\t\tb lp_b  %.5f`_0.00013", cell.b);
  write_line(out, buffer);
  std::snprintf(buffer, sizeof buffer, "\t\tc lp_c  %.5f`_0.00011", cell.c);
  write_line(out, buffer);
  write_line(out, "\t\tal  90");
  write_line(out, "\t\tbe  90");
  write_line(out, "\t\tga  90");
  write_line(out, "\t\tCS_L(cs_l, 2345.6`_123.4)");
}

void write_reflection_list(std::ofstream& out, const Options& options, const Cell& cell) {
  write_line(out, "\t\tload hkl_m_d_th2 I ");
  write_line(out, "\t\t{");
  ReflectionSweep sweep(cell);
  for (i64 i = 1; i <= options.reflections; ++i) write_line(out, reflection_line(sweep.next(), i, options.reflections));
  write_line(out, "\t\t}");
}

void write_matrix(std::ofstream& out, const ParameterLayout& layout) {
  write_line(out, "C_matrix_normalized");
  write_line(out, "{");
  std::string row;
  row.reserve(static_cast<std::size_t>(32 + 5 * layout.total));
  // Column numbers line up with the fields of rows 1 to 99 (26 characters before the first).
  row.assign(26, ' ');
  for (i64 q = 1; q <= layout.total; ++q) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%4lld", static_cast<long long>(q));
    row += buffer;
  }
  write_line(out, row);
  for (i64 p = 1; p <= layout.total; ++p) {
    // Name left-aligned in 21 columns, a blank, the row number right-aligned in 2 (it grows),
    // ":" and one blank; then one 4-character field per parameter.
    row = layout.name(p);
    if (row.size() < 21) row.append(21 - row.size(), ' ');
    const std::string number = std::to_string(p);
    row += ' ';
    if (number.size() < 2) row += ' ';
    row += number;
    row += ": ";
    for (i64 q = 1; q <= layout.total; ++q) append_correlation(row, layout, p, q);
    write_line(out, row);
  }
  write_line(out, "}");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const bool arguments_ok = (argc == 4 || argc == 5) && parse_count(argv[1], 1, options.reflections) &&
                            parse_count(argv[2], 1, options.first_row) &&
                            (argc == 4 || parse_count(argv[4], 0, options.trailing));
  if (!arguments_ok) {
    std::cerr << "usage: generate_topas_output N R0 PATH [TRAILING]\n"
                 "  N         number of reflections (at least 1)\n"
                 "  R0        matrix row of the first intensity (at least 1; R0 - 1 parameters before it)\n"
                 "  PATH      output file (overwritten)\n"
                 "  TRAILING  parameters after the last intensity (default 0)\n";
    return 2;
  }
  options.path = argv[3];

  std::ofstream out(options.path, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::cerr << "generate_topas_output: cannot open " << options.path << " for writing\n";
    return 1;
  }
  const Cell cell = cell_for(options.reflections);
  const ParameterLayout layout{options.first_row, options.reflections,
                               options.first_row - 1 + options.reflections + options.trailing};
  write_header(out, options, cell);
  write_reflection_list(out, options, cell);
  write_matrix(out, layout);
  out.close();
  if (!out) {
    std::cerr << "generate_topas_output: writing " << options.path << " failed\n";
    return 1;
  }
  return 0;
}
