// Parsing the command line into options and the two operands.
#include "run/options.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace tollvane {
namespace {

struct ValueOption {
  std::string_view name;  // the option alone; "name=VALUE" also takes a value
  // The path the value goes to; null for a directory, which is added to
  // those to enter.
  const char* Options::*path;
};

constexpr ValueOption kValueOptions[] = {
    {"-C", nullptr},
    {"--directory", nullptr},
    {"--page", &Options::pagePath},
    {"--csv", &Options::csvPath},
    {"--format", nullptr},
};

// The option `argument` is or begins with, when it takes a value: its value
// is the next argument (`attached` null) or the text behind "=".
const ValueOption* findValueOption(const char* argument, const char*& attached) {
  const std::string_view text(argument);
  for (const ValueOption& option : kValueOptions) {
    attached = nullptr;
    if (text == option.name) return &option;
    // "-C" takes no attached value: "-Cdir" and "-C=dir" are operands.
    if (option.name.starts_with("--") && text.size() > option.name.size() &&
        text.starts_with(option.name) && text[option.name.size()] == '=') {
      attached = argument + option.name.size() + 1;
      return &option;
    }
  }
  return nullptr;
}

// The action of --help (or -h) or --version; nullopt for any other argument.
std::optional<Options::Action> informationAction(const char* argument) {
  if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) return Options::Action::kHelp;
  if (std::strcmp(argument, "--version") == 0) return Options::Action::kVersion;
  return std::nullopt;
}

}  // namespace

bool writesToStandardOutput(const Options& options) {
  return (options.pagePath != nullptr && isStandardOutputName(options.pagePath)) ||
         (options.csvPath != nullptr && isStandardOutputName(options.csvPath));
}

bool readsAsDelimited(const Options& options, const char* path) {
  if (options.format != Options::Format::kByName) return options.format == Options::Format::kDelimited;
  const char* slash = std::strrchr(path, '/');
  const std::string_view name(slash != nullptr ? slash + 1 : path);
  if (name.size() < 4) return false;
  std::string_view suffix = name.substr(name.size() - 4);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const char ending[] = {lower(suffix[0]), lower(suffix[1]), lower(suffix[2]), lower(suffix[3])};
  const std::string_view extension(ending, 4);
  return extension == ".csv" || extension == ".tsv";
}

Options parseOptions(std::span<const char* const> arguments) {
  Options options;
  // The first wrong argument, which decides unless --help or --version
  // follows.
  Options::Action wrong = Options::Action::kRun;
  const auto noteWrong = [&](Options::Action action, const char* argument) {
    if (wrong != Options::Action::kRun) return;
    wrong = action;
    if (action == Options::Action::kUnknownOption) options.unknownOption = argument;
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const char* argument = arguments[i];
    if (optionsEnded) {
      options.operands.push_back(argument);
      continue;
    }
    if (std::strcmp(argument, "--") == 0) {
      optionsEnded = true;
      continue;
    }
    if (const std::optional<Options::Action> action = informationAction(argument)) {
      options.action = *action;
      return options;
    }
    if (std::strcmp(argument, "--check") == 0) {
      options.check = true;
      continue;
    }
    if (std::strcmp(argument, "--no-reports") == 0) {
      options.noReports = true;
      continue;
    }
    if (std::strcmp(argument, "--decimal-comma") == 0) {
      options.decimalComma = true;
      continue;
    }
    const char* value = nullptr;
    const ValueOption* option = findValueOption(argument, value);
    if (option == nullptr) {
      if (std::string_view(argument).starts_with("--")) {
        noteWrong(Options::Action::kUnknownOption, argument);
      } else {
        options.operands.push_back(argument);
      }
      continue;
    }
    if (value == nullptr) {
      if (i + 1 == arguments.size()) {
        noteWrong(Options::Action::kUsage, argument);
        continue;
      }
      value = arguments[++i];
      if (const std::optional<Options::Action> action = informationAction(value)) {
        options.action = *action;
        return options;
      }
    }
    if (*value == '\0') {
      noteWrong(Options::Action::kUsage, argument);
      continue;
    }
    if (option->name == "--format") {
      const std::string_view format(value);
      if (format == "csv") {
        options.format = Options::Format::kDelimited;
      } else if (format == "fixed") {
        options.format = Options::Format::kFixed;
      } else {
        noteWrong(Options::Action::kUsage, argument);
      }
    } else if (option->path == nullptr) {
      options.directories.push_back(value);
    } else {
      options.*option->path = value;
    }
  }
  if (wrong != Options::Action::kRun) {
    options.action = wrong;
  } else if (options.operands.size() < 2 ||
             (options.operands.size() > 2 && options.pagePath == nullptr && options.csvPath == nullptr)) {
    options.action = Options::Action::kUsage;
  }
  return options;
}

}  // namespace tollvane
