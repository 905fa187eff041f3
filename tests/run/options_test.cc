// The command-line parser: which arguments are options, their values, and
// when the command line is wrong.
#include "run/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tollvane {
namespace {

using Action = Options::Action;

struct Case {
  std::vector<const char*> arguments;
  Action action;
  std::vector<std::string> operands;
  std::vector<std::string> directories;
  const char* page;
  const char* csv;
  // The argument that kUnknownOption names.
  const char* unknown = nullptr;
  bool check = false;
  bool noReports = false;
};

std::vector<std::string> strings(const std::vector<const char*>& texts) { return {texts.begin(), texts.end()}; }

std::string orNull(const char* text) { return text ? text : "(null)"; }

TEST(Options, SortsArgumentsIntoOptionsAndOperands) {
  const Case cases[] = {
      // Without options the arguments are the operands, whatever they look like.
      {{"20240301", "20240315"}, Action::kRun, {"20240301", "20240315"}, {}, nullptr, nullptr},
      {{"-5", "+7"}, Action::kRun, {"-5", "+7"}, {}, nullptr, nullptr},
      {{"-x", "-"}, Action::kRun, {"-x", "-"}, {}, nullptr, nullptr},
      {{"%s", "-help"}, Action::kRun, {"%s", "-help"}, {}, nullptr, nullptr},
      {{"-Cdir", "-C=dir"}, Action::kRun, {"-Cdir", "-C=dir"}, {}, nullptr, nullptr},
      // Options anywhere among the operands; values as the next argument or behind "=".
      {{"-C", "q", "1", "--page=p.html", "2", "--csv", "c.csv"}, Action::kRun, {"1", "2"}, {"q"}, "p.html", "c.csv"},
      {{"--directory=a", "--directory", "b", "-C", "../c", "1", "2"}, Action::kRun, {"1", "2"}, {"a", "b", "../c"},
       nullptr, nullptr},
      {{"--page", "-C", "1", "2"}, Action::kRun, {"1", "2"}, {}, "-C", nullptr},
      {{"--directory", "--Page=x", "1", "2"}, Action::kRun, {"1", "2"}, {"--Page=x"}, nullptr, nullptr},
      {{"--csv=--help", "1", "2"}, Action::kRun, {"1", "2"}, {}, nullptr, "--help"},
      {{"--page=a=b", "1", "2"}, Action::kRun, {"1", "2"}, {}, "a=b", nullptr},
      // The last of a repeated --page or --csv wins.
      {{"--page=a", "--csv=x", "--page=b", "--csv", "y", "1", "2"}, Action::kRun, {"1", "2"}, {}, "b", "y"},
      // "--" ends the options; a second "--" is an operand.
      {{"--", "--page=p", "-C"}, Action::kRun, {"--page=p", "-C"}, {}, nullptr, nullptr},
      {{"1", "--", "--"}, Action::kRun, {"1", "--"}, {}, nullptr, nullptr},
      // Not two operands once the options are out.
      {{"--page=p", "1"}, Action::kUsage, {}, {}, nullptr, nullptr},
      {{"-C", "d", "1", "2", "3"}, Action::kUsage, {}, {}, nullptr, nullptr},
      {{}, Action::kUsage, {}, {}, nullptr, nullptr},
      {{"--"}, Action::kUsage, {}, {}, nullptr, nullptr},
      // An option without its value, or with an empty one.
      {{"1", "2", "-C"}, Action::kUsage, {}, {}, nullptr, nullptr},
      {{"1", "2", "--csv"}, Action::kUsage, {}, {}, nullptr, nullptr},
      {{"1", "2", "--page="}, Action::kUsage, {}, {}, nullptr, nullptr},
      {{"1", "2", "--directory="}, Action::kUsage, {}, {}, nullptr, nullptr},
      {{"1", "2", "-C", ""}, Action::kUsage, {}, {}, nullptr, nullptr},
      // --help and --version win over the operands; the first of them given wins.
      {{"--help"}, Action::kHelp, {}, {}, nullptr, nullptr},
      {{"a", "b", "c", "--version"}, Action::kVersion, {}, {}, nullptr, nullptr},
      {{"--version", "--help"}, Action::kVersion, {}, {}, nullptr, nullptr},
      {{"--help", "--version"}, Action::kHelp, {}, {}, nullptr, nullptr},
      {{"--help", "-C"}, Action::kHelp, {}, {}, nullptr, nullptr},
      // ... and over wrong options before them, even where a value would stand,
      // but not behind "--".
      {{"--page=", "--help"}, Action::kHelp, {}, {}, nullptr, nullptr},
      {{"-C", "--help"}, Action::kHelp, {}, {}, nullptr, nullptr},
      {{"--page", "--version", "1", "2"}, Action::kVersion, {}, {}, nullptr, nullptr},
      {{"--foo", "1", "--help"}, Action::kHelp, {}, {}, nullptr, nullptr},
      {{"-C", "--", "--version"}, Action::kVersion, {}, {}, nullptr, nullptr},
      {{"--", "--help", "--version"}, Action::kRun, {"--help", "--version"}, {}, nullptr, nullptr},
      // Any other argument that begins with "--" is an unknown option, also
      // beside two operands; the first wrong argument decides.
      {{"--pgae=x", "1", "2"}, Action::kUnknownOption, {}, {}, nullptr, nullptr, "--pgae=x"},
      {{"1", "2", "--foo"}, Action::kUnknownOption, {}, {}, nullptr, nullptr, "--foo"},
      {{"--hel"}, Action::kUnknownOption, {}, {}, nullptr, nullptr, "--hel"},
      {{"--dir=q", "1", "2"}, Action::kUnknownOption, {}, {}, nullptr, nullptr, "--dir=q"},
      {{"--helpx", "--versions"}, Action::kUnknownOption, {}, {}, nullptr, nullptr, "--helpx"},
      {{"---", "1", "2"}, Action::kUnknownOption, {}, {}, nullptr, nullptr, "---"},
      {{"--C", "q", "1", "2"}, Action::kUnknownOption, {}, {}, nullptr, nullptr, "--C"},
      {{"--foo", "--page="}, Action::kUnknownOption, {}, {}, nullptr, nullptr, "--foo"},
      {{"--page=", "--foo"}, Action::kUsage, {}, {}, nullptr, nullptr},
      // A value is never an option, and "--" ends the options.
      {{"--page", "--pgae", "1", "2"}, Action::kRun, {"1", "2"}, {}, "--pgae", nullptr},
      {{"--", "--foo", "x"}, Action::kRun, {"--foo", "x"}, {}, nullptr, nullptr},
      // --check takes no value, anywhere, repeated or not; only the exact word is one.
      {{"--check", "1", "2"}, Action::kRun, {"1", "2"}, {}, nullptr, nullptr, nullptr, true},
      {{"1", "--check", "2", "--check"}, Action::kRun, {"1", "2"}, {}, nullptr, nullptr, nullptr, true},
      {{"--page", "--check", "1", "2"}, Action::kRun, {"1", "2"}, {}, "--check", nullptr},
      {{"-check", "-x"}, Action::kRun, {"-check", "-x"}, {}, nullptr, nullptr},
      {{"--check=yes", "1", "2"}, Action::kUnknownOption, {}, {}, nullptr, nullptr, "--check=yes"},
      {{"--", "--check", "1"}, Action::kRun, {"--check", "1"}, {}, nullptr, nullptr},
      {{"--check", "1"}, Action::kUsage, {}, {}, nullptr, nullptr},
      // --no-reports likewise; "-" is a value like any other.
      {{"--no-reports", "1", "2", "--csv=-"}, Action::kRun, {"1", "2"}, {}, nullptr, "-", nullptr, false, true},
      {{"--page", "-", "1", "2"}, Action::kRun, {"1", "2"}, {}, "-", nullptr},
      {{"--no-reports=x", "1", "2"}, Action::kUnknownOption, {}, {}, nullptr, nullptr, "--no-reports=x"},
      {{"--page", "--no-reports", "1", "2"}, Action::kRun, {"1", "2"}, {}, "--no-reports", nullptr},
      // -h is --help, wherever --help would be; "-help" and "-H" stay operands.
      {{"1", "2", "-h"}, Action::kHelp, {}, {}, nullptr, nullptr},
      {{"--page", "-h", "1", "2"}, Action::kHelp, {}, {}, nullptr, nullptr},
      {{"--", "-h", "2"}, Action::kRun, {"-h", "2"}, {}, nullptr, nullptr},
      {{"-H", "-help"}, Action::kRun, {"-H", "-help"}, {}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const char* argument : c.arguments) trace += std::string("[") + argument + "] ";
    SCOPED_TRACE(trace);
    const Options options = parseOptions(c.arguments);
    EXPECT_EQ(options.action, c.action);
    if (c.action == Action::kUnknownOption) {
      EXPECT_STREQ(options.unknownOption, c.unknown);
    }
    if (c.action != Action::kRun) continue;
    EXPECT_EQ(strings(options.operands), c.operands);
    EXPECT_EQ(strings(options.directories), c.directories);
    EXPECT_EQ(orNull(options.pagePath), orNull(c.page));
    EXPECT_EQ(orNull(options.csvPath), orNull(c.csv));
    EXPECT_EQ(options.check, c.check);
    EXPECT_EQ(options.noReports, c.noReports);
  }
}

}  // namespace
}  // namespace tollvane
