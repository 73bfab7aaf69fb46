#ifndef MARL_COMMON_VERSION_H
#define MARL_COMMON_VERSION_H

namespace marl {

// The framework's start-up banner, one constant text ending in a newline.
const char * copyright();

// The framework's version, "3.1.0".
const char * version();

}  // namespace marl

#endif
