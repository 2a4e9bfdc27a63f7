#include "limits.h"

#include "gc.h"

namespace sq {

HeapGauge& Heap() {
  static HeapGauge gauge;
  return gauge;
}

namespace {

bool Fits(const HeapGauge& h, size_t count, size_t size) {
  return h.used <= h.limit && count <= (h.limit - h.used) / size;
}

}  // namespace

bool HeapFits(size_t count, size_t size) {
  HeapGauge& h = Heap();
  if (Fits(h, count, size)) return true;
  // Unreachable cycles may be what fills the heap. After a collection that
  // still left too little room, a script going on at the ceiling (catching
  // "out of memory") would pay another at every turn, so the next one waits
  // until an eighth of the ceiling has been allocated anew.
  if (h.lastCollectionFutile && h.charged - h.chargedAtFutileCollection <= h.limit / 8) return false;
  CollectGarbage();
  h.lastCollectionFutile = !Fits(h, count, size);
  h.chargedAtFutileCollection = h.charged;
  return !h.lastCollectionFutile;
}

}  // namespace sq
