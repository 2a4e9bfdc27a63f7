#include "limits.h"

namespace sq {

HeapGauge& Heap() {
  static HeapGauge gauge;
  return gauge;
}

}  // namespace sq
