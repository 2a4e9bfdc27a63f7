#pragma once
// State shared by a VM and the threads created from it.

#include "object.h"
#include "sqstring.h"

namespace sq {

enum DelegateKind { DD_TABLE, DD_ARRAY, DD_STRING, DD_NUMBER, DD_FUNCTION, DD_GENERATOR,
                    DD_THREAD, DD_CLASS, DD_INSTANCE, DD_WEAKREF, DD_COUNT };

struct VM;

struct SharedState {
  StringTable strings;
  Value consttable;
  Value registry;
  Value delegates[DD_COUNT];
  Value metanames[MT_COUNT];
  Value s_constructor;
  SQPRINTFUNCTION print = nullptr;
  SQCOMPILERERROR compilererror = nullptr;
  bool debuginfo = false;
  bool notifyall = false;
  std::u16string scratch;
  VM* mainvm = nullptr;
};

}  // namespace sq
