// The command line: the options taken out of the arguments, and the two
// operands (the dates that name the quote lists) that remain.
#pragma once

#include <span>
#include <vector>

namespace tollvane {

struct Options {
  enum class Action {
    kRun,      // compare the operands: two lists, or a series of them
    kHelp,     // --help: print the help and end with status 0
    kVersion,  // --version: print the version and end with status 0
    kUsage,    // a wrong command line: print the usage message, status 1
    kUnknownOption,  // an argument that begins with "--" and is no option
  };
  Action action = Action::kRun;
  // The -C / --directory values in the order given; each is entered
  // relative to the one before.
  std::vector<const char*> directories;
  // --page and --csv; null when not given. The last one given counts.
  const char* pagePath = nullptr;
  const char* csvPath = nullptr;
  // --check: the findings of both lists on standard error.
  bool check = false;
  // --no-reports: neither TOLLVANE.PRN nor tollvane.html is written.
  bool noReports = false;
  // --format: how the lists are read. By default a list named *.csv or
  // *.tsv is delimited, any other has fixed columns.
  enum class Format { kByName, kDelimited, kFixed };
  Format format = Format::kByName;
  // --decimal-comma: a fixed-column list's prices have a decimal comma.
  bool decimalComma = false;
  // Every argument that is not an option, in order. kRun needs two, or
  // more with --page or --csv: a series of dates.
  std::vector<const char*> operands;
  // The argument of kUnknownOption.
  const char* unknownOption = nullptr;
};

// Whether `path`, the value of --page or --csv, writes that output to
// standard output: "-".
inline bool isStandardOutputName(const char* path) { return path[0] == '-' && path[1] == '\0'; }
// Whether any output of `options` goes to standard output.
bool writesToStandardOutput(const Options& options);

// Whether the list `path` is read as delimited text: with --format=csv, or
// without --format when its last path component ends in ".csv" or ".tsv"
// in any case.
bool readsAsDelimited(const Options& options, const char* path);

// Sorts `arguments` (without the program name) into options and operands.
// An argument is an option only when it is exactly "-C", "--directory",
// "--page", "--csv" or "--format" (whose value is the next argument), begins
// with "--directory=", "--page=", "--csv=" or "--format=", or is exactly
// "--check", "--no-reports", "--decimal-comma", "--help", "-h", "--version"
// or "--" (after which every
// argument is an operand). Any other argument that begins with "--" and is
// longer than "--" gives kUnknownOption; everything else, "-5" and "-x"
// included, is an operand. The first --help, -h or --version before "--"
// wins over everything else, even where an option's value would stand.
// Otherwise the first unknown option or option without its value (or with
// an empty one) decides, that is kUnknownOption or kUsage; a count of
// operands other than two (or, with --page or --csv, fewer than two), or a
// --format other than "csv" or "fixed", gives kUsage.
Options parseOptions(std::span<const char* const> arguments);

}  // namespace tollvane
