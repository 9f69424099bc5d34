#pragma once
#include <string>

// Call stacks as text, one frame per line. Stands in for the exception reporter.
std::string CaptureCallStack(int firstLevel, int levelCount);

// The stack captured when the last Exception on this thread was constructed.
std::string LastExceptionCallStack();
void RememberExceptionCallStack(std::string stack);

// The crash handler counts as the active exception reporter.
void InstallCrashHandler();
bool IsCrashHandlerActive();
