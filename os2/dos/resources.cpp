// Resources by module, type and id. The program's tables are registered by its
// generated resource source at static initialisation; a resource library exports its
// table through a C function found with DosQueryProcAddr. DosGetResource hands out
// copies, so a resource stays readable after its module is freed.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "dos/modules.h"
#include "os2.h"
#include "os2/host.h"
#include "os2/resources.h"

namespace os2 {
namespace {

struct ResourceState {
  std::mutex mutex;
  std::vector<const Os2ResourceTable*> programTables;
  std::map<const void*, std::unique_ptr<BYTE[]>> copies;

  static ResourceState& Instance() {
    static auto* state = new ResourceState;  // never destroyed: usable until exit
    return *state;
  }
};

const Os2Resource* FindIn(const Os2ResourceTable* table, ULONG type, ULONG id) {
  if (!table || table->magic != OS2_RESOURCE_TABLE_MAGIC || !table->resources) return nullptr;
  for (ULONG i = 0; i < table->count; ++i) {
    const Os2Resource& r = table->resources[i];
    if (r.type == type && r.id == id) return &r;
  }
  return nullptr;
}

// The resource, or an error: ERROR_INVALID_HANDLE for a module that is not loaded,
// ERROR_INVALID_PARAMETER for a type and id the module does not hold.
APIRET Find(HMODULE hmod, ULONG type, ULONG id, const Os2Resource** found) {
  *found = nullptr;
  if (hmod == 0 || hmod == ProgramModule()) {
    ResourceState& state = ResourceState::Instance();
    std::lock_guard lock(state.mutex);
    for (const Os2ResourceTable* table : state.programTables) {
      if ((*found = FindIn(table, type, id))) return NO_ERROR;
    }
    return ERROR_INVALID_PARAMETER;
  }
  PFN fn = nullptr;
  APIRET rc = DosQueryProcAddr(hmod, 0, OS2_RESOURCE_TABLE_SYMBOL, &fn);
  if (rc == ERROR_PROC_NOT_FOUND) return ERROR_INVALID_PARAMETER;  // a module without resources
  if (rc != NO_ERROR) return ERROR_INVALID_HANDLE;
  auto tableOf = reinterpret_cast<PFNOS2RESOURCETABLE>(reinterpret_cast<void (*)()>(fn));
  *found = FindIn(tableOf(), type, id);
  return *found ? NO_ERROR : ERROR_INVALID_PARAMETER;
}

}  // namespace
}  // namespace os2

void Os2RegisterResources(const Os2ResourceTable* table) {
  if (!table) return;
  os2::ResourceState& state = os2::ResourceState::Instance();
  std::lock_guard lock(state.mutex);
  state.programTables.push_back(table);
}

APIRET DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb) {
  if (!ppb) return ERROR_INVALID_PARAMETER;
  *ppb = nullptr;
  const Os2Resource* resource = nullptr;
  if (APIRET rc = os2::Find(hmod, idType, idName, &resource)) return rc;
  std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[resource->cb ? resource->cb : 1]);
  if (!copy) return ERROR_NOT_ENOUGH_MEMORY;
  if (resource->cb) std::memcpy(copy.get(), resource->data, resource->cb);
  os2::ResourceState& state = os2::ResourceState::Instance();
  std::lock_guard lock(state.mutex);
  try {
    void* address = copy.get();
    state.copies.emplace(address, std::move(copy));
    *ppb = address;
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  return NO_ERROR;
}

APIRET DosQueryResourceSize(HMODULE hmod, ULONG idType, ULONG idName, PULONG pcb) {
  if (!pcb) return ERROR_INVALID_PARAMETER;
  const Os2Resource* resource = nullptr;
  if (APIRET rc = os2::Find(hmod, idType, idName, &resource)) return rc;
  *pcb = resource->cb;
  return NO_ERROR;
}

APIRET DosFreeResource(PVOID pb) {
  os2::ResourceState& state = os2::ResourceState::Instance();
  std::unique_ptr<BYTE[]> copy;
  {
    std::lock_guard lock(state.mutex);
    auto it = state.copies.find(pb);
    if (it == state.copies.end()) return ERROR_INVALID_ADDRESS;
    copy = std::move(it->second);
    state.copies.erase(it);
  }
  return NO_ERROR;
}
