// Writing a file that replaces an earlier one.
#pragma once

#include <string>
#include <string_view>

// Writes bytes to a temporary file (name + ".tmp") in the same directory and renames it over
// name, so that a crash or a full disk never leaves half a file. On failure
// the old file stays, one line naming the file and the reason goes to standard
// error, and false is returned.
bool korvaaTiedosto(const std::string& name, std::string_view bytes);
