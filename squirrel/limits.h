#pragma once
// What a script may take: the bytes its values hold, counted where they
// grow, against a ceiling the host can set. A run past the ceiling gets the
// script error "out of memory" at its next backward jump or call, which
// every endless run passes; sizes asked for in one go are checked before
// the allocation.

#include <cstddef>
#include <cstdint>

namespace sq {

struct HeapGauge {
  size_t used = 0;
  size_t limit = size_t(256) << 20;
  // Bytes ever charged, and their count when a collection last left too
  // little room: another waits until enough has been allocated since.
  size_t charged = 0;
  size_t chargedAtFutileCollection = 0;
  bool lastCollectionFutile = false;
};

// One gauge for the process, like the list of collectable objects.
HeapGauge& Heap();

inline void Charge(size_t bytes) {
  HeapGauge& h = Heap();
  h.used += bytes;
  h.charged += bytes;
}
inline void Refund(size_t bytes) { Heap().used -= bytes; }
inline bool HeapExceeded() { return Heap().used > Heap().limit; }
// True if `count` more items of `size` bytes stay within the ceiling, after
// collecting unreachable cycles if they would not.
bool HeapFits(size_t count, size_t size);

// The bytes an object's own storage holds against the ceiling: brought in
// line with the storage after it grows, given back when the object goes.
class ChargedBytes {
 public:
  ChargedBytes() = default;
  ChargedBytes(const ChargedBytes&) = delete;
  ChargedBytes& operator=(const ChargedBytes&) = delete;
  ~ChargedBytes() { Refund(bytes_); }
  // Only growth counts as newly allocated.
  void Set(size_t now) {
    if (now > bytes_) Charge(now - bytes_);
    else Refund(bytes_ - now);
    bytes_ = now;
  }

 private:
  size_t bytes_ = 0;
};

// Fixed share charged for every counted object besides its own storage.
constexpr size_t kObjectCharge = 64;

}  // namespace sq
