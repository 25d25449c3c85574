#pragma once
#include <string>

namespace plonder {

// A message for the user as the core decides it; the window shows it through the prompt service.
enum class PromptKind { Plain, Information, Warning, Error };
struct PromptText {
    std::string text;
    PromptKind kind = PromptKind::Plain;
    bool operator==(const PromptText&) const = default;
};

} // namespace plonder
