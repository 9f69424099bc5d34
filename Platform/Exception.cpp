/*
 * Builds the exception's message and records a captured call stack.
 */
#include "Platform/Exception.h"

#include "Platform/CallStack.h"

Exception::Exception(std::string message) : Message(std::move(message)) {
    RememberExceptionCallStack(CaptureCallStack(1, 64));
}
