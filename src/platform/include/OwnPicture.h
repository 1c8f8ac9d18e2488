#pragma once
// How a window takes a picture to show: only one that it made itself. A picture lives where its
// window keeps pictures (its display connection, its memory) and means nothing to another.

#include "Picture.h"
#include "RuntimeError.h"

namespace kov {

// The picture as the back end's own kind `Made`, whose Owner() names what made it; throws
// RuntimeError for one of another kind or made by another owner.
template <typename Made, typename Owner>
const Made& OwnPicture(const PictureRef& picture, const Owner* owner)
{
    const auto* made = dynamic_cast<const Made*>(picture.get());
    if (made == nullptr || made->Owner() != owner) {
        throw RuntimeError("a picture that this window did not make");
    }
    return *made;
}

} // namespace kov
