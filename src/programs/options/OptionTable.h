#pragma once

#include <functional>
#include <string>
#include <vector>

struct LaunchOptions;

// The runs that understand an option; a run of the other kind refuses it.
enum class OptionScope { Both, Headless, Window };

// What an option made of the value it was given.
enum class OptionValue {
  Taken,
  Refused,  // not one of the values it takes
  Missing,  // an empty name or path counts as no value
};

// One option of the command line, as parse(), --help, the refusals and the manual know it.
struct Option {
  std::string name;   // "--seconds"
  std::string value;  // what --help calls its value ("N"); empty for a flag
  OptionScope scope = OptionScope::Both;
  std::string help;  // what it does, a line break where --help wraps it
  // Sets the option from its value (empty for a flag).
  std::function<OptionValue(LaunchOptions&, const std::string& value)> set;
  std::string takes = {};  // what a refusal says it takes ("a whole number from 0 to 4294967295")
  std::string alias = {};  // another name it answers to ("-h"); empty for none
  // Why a headless run refuses a window option, after the option's name.
  std::string headlessRefusal = {};

  // "--seconds N"
  std::string synopsis() const;
  // Its help, saying first which run understands it ("headless: ...").
  std::string description() const;
};

// Every option, in the order --help lists them; --lang takes one of `languages`.
std::vector<Option> optionTable(const std::vector<std::string>& languages);

// The option named `name` (or its alias) in `table`; nothing for an unknown option.
const Option* findOption(const std::vector<Option>& table, const std::string& name);
