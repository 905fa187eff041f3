// Parsing the command line into options and the two operands.
#include "run/options.h"

#include <cstring>
#include <string_view>

namespace tollvane {
namespace {

// Where an option's value goes.
enum class Target { kDirectory, kPage, kCsv };

struct ValueOption {
  std::string_view name;  // the option alone; "name=VALUE" also takes a value
  Target target;
};

constexpr ValueOption kValueOptions[] = {
    {"-C", Target::kDirectory},
    {"--directory", Target::kDirectory},
    {"--page", Target::kPage},
    {"--csv", Target::kCsv},
};

void store(Options& options, Target target, const char* value) {
  switch (target) {
    case Target::kDirectory:
      options.directories.push_back(value);
      return;
    case Target::kPage:
      options.pagePath = value;
      return;
    case Target::kCsv:
      options.csvPath = value;
      return;
  }
}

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

}  // namespace

Options parseOptions(std::span<const char* const> arguments) {
  Options options;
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
    if (std::strcmp(argument, "--help") == 0) {
      options.action = Options::Action::kHelp;
      return options;
    }
    if (std::strcmp(argument, "--version") == 0) {
      options.action = Options::Action::kVersion;
      return options;
    }
    if (std::strcmp(argument, "--check") == 0) {
      options.check = true;
      continue;
    }
    const char* value = nullptr;
    const ValueOption* option = findValueOption(argument, value);
    if (option == nullptr) {
      options.operands.push_back(argument);
      continue;
    }
    if (value == nullptr) {
      if (i + 1 == arguments.size()) {
        options.action = Options::Action::kUsage;
        return options;
      }
      value = arguments[++i];
    }
    if (*value == '\0') {
      options.action = Options::Action::kUsage;
      return options;
    }
    store(options, option->target, value);
  }
  if (options.operands.size() != 2) options.action = Options::Action::kUsage;
  return options;
}

}  // namespace tollvane
