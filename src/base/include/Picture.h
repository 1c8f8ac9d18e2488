#pragma once
// A decoded picture: made by the window that shows it, opaque to everyone else, who only hands
// it back to be shown.

#include <memory>

namespace kov {

class Picture {
public:
    virtual ~Picture() = default;
};
using PictureRef = std::shared_ptr<const Picture>;

} // namespace kov
