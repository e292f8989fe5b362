// Drag information and transfer blocks: every block the layer hands out is registered
// with its count of uses, so a stale or foreign pointer is refused instead of read, and
// a block goes only when the last party that had access frees it.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "os2/pmdrag.h"
#include "pm/kernel.h"

namespace os2pm {
namespace {

struct InfoBlock {
  std::unique_ptr<std::byte[]> storage;
  size_t size = 0;
  int uses = 1;
};

struct TransferBlock {
  std::unique_ptr<DRAGTRANSFER[]> transfers;
  ULONG count = 0;
  int uses = 1;
  std::set<HWND> parties;        // windows given access so far
  PDRAGINFO heldInfo = nullptr;  // the block its items live in, kept while it lives
};

struct Blocks {
  std::mutex mutex;
  std::map<PDRAGINFO, InfoBlock> infos;
  std::map<PDRAGTRANSFER, TransferBlock> transfers;
};

Blocks& B() {
  static auto* blocks = new Blocks;
  return *blocks;
}

// With B().mutex held: the information block that holds an address, or nullptr.
PDRAGINFO InfoHoldingLocked(const void* p) {
  auto& infos = B().infos;
  auto it = infos.upper_bound(reinterpret_cast<PDRAGINFO>(const_cast<void*>(p)));
  if (it == infos.begin()) return nullptr;
  --it;
  const auto* base = reinterpret_cast<const std::byte*>(it->first);
  const auto* at = static_cast<const std::byte*>(p);
  return at >= base && at < base + it->second.size ? it->first : nullptr;
}

// With B().mutex held: takes a use of an information block away.
void ReleaseInfoLocked(PDRAGINFO pdinfo) {
  auto it = B().infos.find(pdinfo);
  if (it != B().infos.end() && --it->second.uses <= 0) B().infos.erase(it);
}

bool ValidInfoLocked(PDRAGINFO pdinfo) {
  if (pdinfo && B().infos.count(pdinfo)) return true;
  SetLastError(PMERR_INVALID_DRAGINFO);
  return false;
}

// With B().mutex held: the transfer block that holds an element, or end().
std::map<PDRAGTRANSFER, TransferBlock>::iterator TransferHoldingLocked(const DRAGTRANSFER* p) {
  auto& transfers = B().transfers;
  auto it = transfers.upper_bound(const_cast<PDRAGTRANSFER>(p));
  if (it == transfers.begin()) return transfers.end();
  --it;
  return p >= it->first && p < it->first + it->second.count ? it : transfers.end();
}

// Gives the window access to the transfer block of pdxfer (once per window): the block
// then needs one more DrgFreeDragtransfer.
bool GiveTransferAccess(const DRAGTRANSFER* pdxfer, HWND hwnd) {
  std::lock_guard lock(B().mutex);
  auto it = TransferHoldingLocked(pdxfer);
  if (it == B().transfers.end()) return false;
  TransferBlock& block = it->second;
  if (block.parties.empty()) {
    block.parties.insert(pdxfer->hwndClient);  // the target that made it
    if (PDRAGINFO info = InfoHoldingLocked(pdxfer->pditem)) {
      ++B().infos[info].uses;
      block.heldInfo = info;
    }
  }
  if (block.parties.insert(RealHandle(hwnd)).second) ++block.uses;
  return true;
}

}  // namespace

// The drag loop keeps the block alive while it runs.
bool HoldDraginfo(PDRAGINFO pdinfo) {
  std::lock_guard lock(B().mutex);
  if (!ValidInfoLocked(pdinfo)) return false;
  ++B().infos[pdinfo].uses;
  return true;
}

}  // namespace os2pm

using namespace os2pm;

PDRAGINFO DrgAllocDraginfo(ULONG cditem) {
  if (cditem == 0 || cditem > 0xFFFF) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return nullptr;
  }
  InfoBlock block;
  block.size = sizeof(DRAGINFO) + size_t(cditem) * sizeof(DRAGITEM);
  block.storage = std::make_unique<std::byte[]>(block.size);  // zeroed
  auto* info = reinterpret_cast<PDRAGINFO>(block.storage.get());
  info->cbDraginfo = ULONG(block.size);
  info->cbDragitem = sizeof(DRAGITEM);
  info->usOperation = DO_DEFAULT;
  info->cditem = USHORT(cditem);
  std::lock_guard lock(B().mutex);
  B().infos.emplace(info, std::move(block));
  return info;
}

BOOL DrgAccessDraginfo(PDRAGINFO pdinfo) { return HoldDraginfo(pdinfo); }

BOOL DrgFreeDraginfo(PDRAGINFO pdinfo) {
  std::lock_guard lock(B().mutex);
  if (!ValidInfoLocked(pdinfo)) return FALSE;
  ReleaseInfoLocked(pdinfo);
  return TRUE;
}

ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo) {
  std::lock_guard lock(B().mutex);
  return ValidInfoLocked(pdinfo) ? pdinfo->cditem : 0;
}

PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG i) {
  std::lock_guard lock(B().mutex);
  if (!ValidInfoLocked(pdinfo)) return nullptr;
  if (i >= pdinfo->cditem) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return nullptr;
  }
  return reinterpret_cast<PDRAGITEM>(pdinfo + 1) + i;
}

BOOL DrgQueryDragitem(PDRAGINFO pdinfo, ULONG cbBuffer, PDRAGITEM pditem, ULONG iItem) {
  PDRAGITEM item = DrgQueryDragitemPtr(pdinfo, iItem);
  if (!item) return FALSE;
  if (!pditem || cbBuffer == 0) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memcpy(pditem, item, std::min<size_t>(cbBuffer, sizeof(DRAGITEM)));
  return TRUE;
}

BOOL DrgSetDragitem(PDRAGINFO pdinfo, PDRAGITEM pditem, ULONG cbBuffer, ULONG iItem) {
  PDRAGITEM item = DrgQueryDragitemPtr(pdinfo, iItem);
  if (!item) return FALSE;
  if (!pditem || cbBuffer < sizeof(DRAGITEM)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  *item = *pditem;
  return TRUE;
}

BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO pdinfo) {
  const ULONG count = DrgQueryDragitemCount(pdinfo);
  if (count == 0) return FALSE;
  for (ULONG i = 0; i < count; ++i) {
    PDRAGITEM item = DrgQueryDragitemPtr(pdinfo, i);
    for (HSTR* h : {&item->hstrType, &item->hstrRMF, &item->hstrContainerName,
                    &item->hstrSourceName, &item->hstrTargetName}) {
      if (*h) DrgDeleteStrHandle(*h);
      *h = NULLHANDLE;
    }
  }
  return TRUE;
}

PDRAGTRANSFER DrgAllocDragtransfer(ULONG cdxfer) {
  if (cdxfer == 0 || cdxfer > 0xFFFF) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return nullptr;
  }
  TransferBlock block;
  block.transfers = std::make_unique<DRAGTRANSFER[]>(cdxfer);
  block.count = cdxfer;
  for (ULONG i = 0; i < cdxfer; ++i) block.transfers[i].cb = sizeof(DRAGTRANSFER);
  PDRAGTRANSFER first = block.transfers.get();
  std::lock_guard lock(B().mutex);
  B().transfers.emplace(first, std::move(block));
  return first;
}

BOOL DrgFreeDragtransfer(PDRAGTRANSFER pdxfer) {
  std::lock_guard lock(B().mutex);
  auto it = pdxfer ? TransferHoldingLocked(pdxfer) : B().transfers.end();
  if (it == B().transfers.end()) {
    SetLastError(PMERR_INVALID_DRAGTRANSFER);
    return FALSE;
  }
  if (--it->second.uses <= 0) {
    if (it->second.heldInfo) ReleaseInfoLocked(it->second.heldInfo);
    B().transfers.erase(it);
  }
  return TRUE;
}

MRESULT DrgSendTransferMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  GiveTransferAccess(static_cast<const DRAGTRANSFER*>(mp1), hwnd);
  return WinSendMsg(hwnd, msg, mp1, mp2);
}

BOOL DrgPostTransferMsg(HWND hwnd, ULONG msg, PDRAGTRANSFER pdxfer, ULONG fl, ULONG, BOOL) {
  if (!pdxfer || !GiveTransferAccess(pdxfer, hwnd)) {
    SetLastError(PMERR_INVALID_DRAGTRANSFER);
    return FALSE;
  }
  return WinPostMsg(hwnd, msg, MPFROMP(pdxfer), MPFROMLONG(fl));
}
