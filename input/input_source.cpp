/*
 * Holds the source set for new devices; without one, the platform's source is used.
 */
#include "input/input_source.h"

namespace vell {
namespace {
InputSource* g_source = nullptr;
}  // namespace

InputSource& CurrentInputSource() { return g_source ? *g_source : PlatformInputSource(); }

void SetInputSource(InputSource* source) { g_source = source; }

}  // namespace vell
