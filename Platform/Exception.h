#pragma once
#include <exception>
#include <string>

// The class library's exception: a message text. Its construction records the call stack,
// which the crash and error logs read back as the last exception's stack.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};
