#pragma once

#include <string>

namespace kalvon {

// The styles of a message box that the program uses: MB_OK and MB_ICONERROR.
enum class MessageStyle { Ok, IconError };

// The one way of telling the user something: a modal message box with the application
// title as caption. The front ends provide it; tests record what was shown.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual void ShowMessageBox(const std::u16string& text, MessageStyle style) = 0;
};

}  // namespace kalvon
