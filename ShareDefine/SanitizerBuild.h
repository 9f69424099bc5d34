#pragma once
// MAPSERVER_ASAN is defined where AddressSanitizer instruments the unit: gcc says so with
// __SANITIZE_ADDRESS__, clang with __has_feature only.
#if defined(__SANITIZE_ADDRESS__)
#define MAPSERVER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MAPSERVER_ASAN 1
#endif
#endif
