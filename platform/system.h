// Process, files and system checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

std::string homeFolder();
std::vector<std::string> arguments();  // the program path first
std::int32_t pid();
std::uint32_t uid();

// Writes the bytes to standard error in one write.
void writeStderr(std::string_view utf8);

bool fileExists(const std::string& path);
bool createFolder(const std::string& path);  // with intermediate folders
bool removeFile(const std::string& path);
// Writes to a temporary file beside the target, then renames it over the target.
bool writeFileAtomic(const std::string& path, std::string_view contents);
std::optional<std::string> readFile(const std::string& path);

std::string mainExecutablePath();

// The user's preferred languages, most preferred first, as language tags ("fr-FR").
std::vector<std::string> preferredLanguages();

// Whether this process may post input events (never prompts).
bool isProcessTrusted();

[[noreturn]] void exitProcess(int status);

}  // namespace sys
