// Feeds arbitrary bytes to the checks of callers' GEA2LIST and FEA2LIST. A list that
// passes must come out of the layer's own FEA2LIST writer unchanged, in exactly the
// size it reports.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dos/ea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that any read past it is caught.
  std::vector<uint8_t> input(data, data + size);
  const void* list = input.empty() ? nullptr : input.data();
  ULONG oError = 0;

  std::vector<std::string> names;
  if (os2::ParseGea2List(list, input.size(), names, &oError) == NO_ERROR)
    for (const auto& name : names)
      if (!os2::IsValidEaName(name)) std::abort();

  std::vector<os2::Ea> eas;
  if (os2::ParseFea2List(list, input.size(), eas, &oError) != NO_ERROR) {
    if (!eas.empty() || (oError != 0 && oError >= input.size())) std::abort();
    return 0;
  }
  const size_t needed = os2::Fea2ListSize(eas);
  std::vector<uint8_t> out(needed);
  if (os2::BuildFea2List(eas, out.data(), out.size()) != NO_ERROR) std::abort();
  if (os2::BuildFea2List(eas, out.data(), out.size() - 1) != ERROR_BUFFER_OVERFLOW) std::abort();
  std::vector<os2::Ea> again;
  if (os2::ParseFea2List(out.data(), out.size(), again, &oError) != NO_ERROR ||
      again.size() != eas.size())
    std::abort();
  for (size_t i = 0; i < eas.size(); ++i)
    if (again[i].name != eas[i].name || again[i].value != eas[i].value) std::abort();
  return 0;
}
