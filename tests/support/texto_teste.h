// Helpers for comparing what the program wrote.
#pragma once

#include <string>

namespace horarios::teste {

// Each fatal-error report ("Runtime error N at 0x" + 8 hex digits, the same
// location again as the first "  0x" line, up to nine caller lines, an empty
// line) reduced to "Runtime error N" CR LF, as its digits depend on the build.
// Anything malformed is kept as it is.
std::string SemLocais(const std::string& s);

}  // namespace horarios::teste
