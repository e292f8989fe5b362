// The C++ source that carries compiled resources into a program or a resource library.
#pragma once
#include <string>
#include <vector>

#include "resource_set.h"
#include "os2/host.h"

namespace rc {

// For a program the source registers its table at static initialisation (module 0);
// for a library it exports the table through OS2_RESOURCE_TABLE_SYMBOL.
std::string EmitSource(const std::vector<Resource>& resources, bool library,
                       const std::string& scriptName);

}  // namespace rc
