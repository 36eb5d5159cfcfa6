#pragma once
// Name lookups over the shared view-flow code list, so the content source
// names everything the way the game's code does.
#include <optional>
#include <string_view>

namespace contentc {

std::optional<int> viewCode(std::string_view name);
std::optional<int> operationCode(std::string_view name);
std::optional<int> predicateCode(std::string_view name);  // without negation
std::optional<int> commandCode(std::string_view name);
std::optional<int> eventTriggerCode(std::string_view name);  // incl. CEvents::
std::optional<int> specialTargetCode(std::string_view name);
std::optional<int> commandSlotCode(std::string_view name);
std::optional<int> tableCode(std::string_view name);

// Names for messages; "?" when the code has no name.
const char* viewName(int code);
const char* operationName(int code);
const char* commandName(int code);
const char* triggerName(int code);  // commands and event triggers
const char* tableName(int code);

}  // namespace contentc
