#pragma once

// Marks the factory functions a library exports; everything else stays hidden.
#define VELL_API __attribute__((visibility("default")))
