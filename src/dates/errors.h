#pragma once

#include <exception>
#include <string>

namespace kalvon {

// Base of every error the program reports by its message text. The text is kept in UTF-16,
// exactly as the user will see it; what() gives a UTF-8 copy for logs and test output.
class Exception : public std::exception {
public:
    explicit Exception(std::u16string message);

    const std::u16string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::u16string message_;
    std::string utf8_;
};

// A value that cannot be converted: invalid calendar components, unreadable date text.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Integer division by zero; raised where the calendar arithmetic would divide by zero.
class EDivByZero : public Exception {
public:
    EDivByZero();
};

}  // namespace kalvon
